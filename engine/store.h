// The persistent key-value store: ints, floats and strings with defaults, one SQLite file per user.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Every Set/Delete is its own SQLite transaction, committed and synced before it returns, so a crash or
// a kill right after it loses nothing. Reads come from a copy in memory loaded at Open, so a second Store
// on the same file does not see later writes of the first until it is opened again. Main thread only.
class Store {
 public:
  static constexpr const char* kFileName = "store.db";

  // Opens (creating if needed) "<dir>/store.db". A damaged or foreign file (an empty one too) is
  // renamed to "store.db.damaged-<UTC time>", one error line names both paths, and the store starts
  // empty (or, for a file that reads whole but whose header forbids writing, with the values it held).
  // A file that can be read but not written (a read-only file or folder, a full disk) gives its values,
  // with one line saying that changes will not be kept. If no file can be used at all (folder not
  // creatable, file locked or unreadable), the store keeps values in memory only, again with one error
  // line. Never throws, never fails.
  static std::unique_ptr<Store> Open(const std::string& dir);
  // A store that saves nothing (tests, tools, and the fallback of Open).
  static std::unique_ptr<Store> InMemory();

  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // A key last written with another type reads as absent: the default comes back.
  int GetInt(std::string_view key, int def = 0) const;
  float GetFloat(std::string_view key, float def = 0.f) const;
  std::string GetString(std::string_view key, std::string_view def = "") const;
  void SetInt(std::string_view key, int v);
  // NaN and infinities are refused with an error line (SQLite would store NaN as NULL, and no
  // number that is not finite is a setting).
  void SetFloat(std::string_view key, float v);
  void SetString(std::string_view key, std::string_view v);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();
  // Sorted by bytes.
  std::vector<std::string> Keys() const;

  // The file behind the store; empty for a store that lives in memory only.
  const std::string& Path() const;
  bool Persistent() const { return db_ != nullptr; }

 private:
  using Value = std::variant<int, float, std::string>;
  Store() = default;
  void Put(std::string_view key, Value v);
  void FinalizeStatements();
  // Runs a prepared write and reports the first of a series of failures.
  void Commit(sqlite3_stmt* stmt, std::string_view action, std::string_view key);
  template <class T>
  const T* Find(std::string_view key) const;

  sqlite3* db_ = nullptr;
  sqlite3_stmt* put_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  std::string path_;
  std::map<std::string, Value, std::less<>> values_;
  bool writesFailing_ = false;

  friend struct StoreOpener;
};

// The store the running game uses, set once at start-up by the app; tests may set their own.
// Without one, an in-memory store is made on first use.
Store& Prefs();
void SetPrefs(std::unique_ptr<Store> s);

}  // namespace engine
