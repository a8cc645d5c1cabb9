// Opening, validating, setting aside and writing the SQLite file behind the key-value store.
#include "engine/store.h"

#include <fmt/format.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "engine/log.h"
#include "platform/page.h"

namespace engine {

namespace {

// Marks the file as ours in the SQLite header ("FPST"), so another program's database is never mistaken
// for a store; user_version is the layout of the table below.
constexpr int kApplicationId = 0x46505354;
constexpr int kFormat = 1;

enum ValueType : int { kInt = 1, kFloat = 2, kString = 3 };

struct Closer {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Db = std::unique_ptr<sqlite3, Closer>;

struct Finalizer {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, Finalizer>;

// What a failed statement says about the file: its contents are bad, or we merely cannot use it now.
// Our statements are fixed and valid, so a plain SQLITE_ERROR comes from what the file holds: a header
// whose schema format is out of range reads as "unsupported file format" with that code, and a file
// that says so at every start would otherwise keep the game from ever saving again.
bool MeansDamaged(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT || primary == SQLITE_ERROR;
}

struct Failure {
  bool damaged = false;
  std::string reason;
};

// SQLite's integrity report spans lines; the store promises one line per problem.
std::string OneLine(std::string s) {
  for (char& c : s)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  return s;
}

Failure FailureOf(sqlite3* db, int rc) {
  return {MeansDamaged(rc), sqlite3_errmsg(db)};
}

Stmt Prepare(sqlite3* db, const char* sql, int* rc) {
  sqlite3_stmt* s = nullptr;
  *rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
  return Stmt(s);
}

// Runs a statement that yields at most one row and reads its first column as an int or a string.
bool QueryInt(sqlite3* db, const char* sql, int* out, Failure* f) {
  int rc = 0;
  Stmt s = Prepare(db, sql, &rc);
  if (rc == SQLITE_OK) rc = sqlite3_step(s.get());
  if (rc == SQLITE_ROW) {
    *out = sqlite3_column_int(s.get(), 0);
    return true;
  }
  *f = FailureOf(db, rc);
  return false;
}

bool Exec(sqlite3* db, const char* sql, Failure* f) {
  char* msg = nullptr;
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
  if (rc == SQLITE_OK) return true;
  *f = {MeansDamaged(rc), msg ? msg : sqlite3_errstr(rc)};
  sqlite3_free(msg);
  return false;
}

std::string Text(sqlite3_stmt* s, int col) {
  auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
  return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(s, col))) : std::string();
}

// Binds a view as text; a default-constructed view has no data pointer, which SQLite would store as NULL.
void BindText(sqlite3_stmt* s, int index, std::string_view v) {
  sqlite3_bind_text(s, index, v.empty() ? "" : v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
}

// Creates each missing folder of `dir` private to the user, as SDL does for its pref path.
bool MakeDirs(const std::string& dir, std::string* error) {
  std::string prefix;
  std::size_t pos = 0;
  while (pos != std::string::npos) {
    pos = dir.find('/', pos + 1);
    prefix = dir.substr(0, pos);
    if (prefix.empty() || prefix == "/") continue;
    if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
      *error = std::strerror(errno);
      return false;
    }
  }
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) {
    *error = "not a folder";
    return false;
  }
  return true;
}

bool IsFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

bool IsEmptyFile(const std::string& path) {
  std::error_code ec;
  return IsFile(path) && std::filesystem::file_size(path, ec) == 0 && !ec;
}

bool JustMade(const std::string& path) {
  constexpr std::time_t kMoment = 5;  // seconds
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  const std::time_t now = std::time(nullptr);
  return st.st_mtime <= now && now - st.st_mtime < kMoment;
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

std::string UtcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

// Renames the file and its SQLite companions out of the way. A journal or WAL left behind would be
// replayed into the fresh store, so if one of them cannot be moved the whole move counts as failed.
bool MoveAside(const std::string& path, std::string* aside, std::string* error) {
  std::string base = path + ".damaged-" + UtcStamp();
  *aside = base;
  for (int n = 2; Exists(*aside) && n < 1000; ++n) *aside = fmt::format("{}-{}", base, n);
  if (std::rename(path.c_str(), aside->c_str()) != 0) {
    *error = std::strerror(errno);
    return false;
  }
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    std::string companion = path + suffix;
    if (!Exists(companion)) continue;
    if (std::rename(companion.c_str(), (*aside + suffix).c_str()) != 0) {
      *error = fmt::format("{} stayed behind: {}", companion, std::strerror(errno));
      return false;
    }
  }
  return true;
}

const char* const kCreate =
    "BEGIN IMMEDIATE;"
    "PRAGMA application_id = 1179669332;"  // kApplicationId
    "PRAGMA user_version = 1;"             // kFormat
    // IF NOT EXISTS: two copies of the game started together may both find the file new.
    "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY, type INTEGER NOT NULL, value);"
    "COMMIT;";
static_assert(kApplicationId == 1179669332 && kFormat == 1, "keep kCreate in step with the constants");

}  // namespace

// Everything Open does before the Store exists, kept here so the class's header stays small.
struct StoreOpener {
  // Unwritable: SQLite opened a file that we, and its folder, may write as read-only, which only its
  // header can cause.
  enum class Result { Ok, ReadOnly, Unwritable, Failed };
  // Immutable: read without the journal's index or any lock, for a folder or disk that takes no
  // new file (only ever tried after a clean read-only open failed).
  enum class Access { ReadWrite, ReadOnly, Immutable };

  // Opens `path`, proving it is our store (or an empty file, which becomes one) before writing anything
  // to it: a foreign database is set aside exactly as it was found.
  static Result OpenFile(const std::string& path, Store& store, Failure* f, Access access = Access::ReadWrite) {
    sqlite3* raw = nullptr;
    int rc = 0;
    if (access == Access::Immutable)
      rc = sqlite3_open_v2(ImmutableUri(path).c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    else
      rc = sqlite3_open_v2(
          path.c_str(), &raw,
          access == Access::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Db db(raw);
    if (rc != SQLITE_OK) {
      *f = {false, raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)};
      return Result::Failed;
    }
    sqlite3_extended_result_codes(db.get(), 1);
    // Another running copy of the game may hold a write lock for a moment.
    sqlite3_busy_timeout(db.get(), 2000);

    // The header first: a file that is not SQLite fails here, another program's database right after,
    // before a full integrity scan of something that is not ours anyway.
    int appId = 0, format = 0, objects = 0;
    if (!QueryInt(db.get(), "PRAGMA application_id", &appId, f)) return Result::Failed;
    if (!QueryInt(db.get(), "SELECT count(*) FROM sqlite_master", &objects, f)) return Result::Failed;
    if (!QueryInt(db.get(), "PRAGMA user_version", &format, f)) return Result::Failed;
    bool fresh = appId == 0 && objects == 0;
    if (!fresh && appId != kApplicationId) {
      *f = {true, "not a Frostpop store"};
      return Result::Failed;
    }
    if (!CheckIntegrity(db.get(), f)) return Result::Failed;
    if (!fresh) {
      if (format != kFormat) {
        *f = {true, fmt::format("store format {}, this build reads format {}", format, kFormat)};
        return Result::Failed;
      }
      if (!CheckTable(db.get(), f)) return Result::Failed;
    }

    if (sqlite3_db_readonly(db.get(), "main") == 1) {
      if (fresh) {
        *f = {false, "the file is read-only"};
        return Result::Failed;
      }
      if (!Load(db.get(), store, f)) return Result::Failed;
      const std::string folder = std::filesystem::path(path).parent_path().string();
      const bool writable = access == Access::ReadWrite && ::access(path.c_str(), W_OK) == 0 &&
                            ::access(folder.empty() ? "." : folder.c_str(), W_OK) == 0;
      return writable ? Result::Unwritable : Result::ReadOnly;
    }

    // WAL with synchronous=FULL syncs the log once per commit, so each write is durable when it
    // returns at the cost of one fsync (the rollback journal needs several, plus a folder sync).
    std::string mode;
    {
      int prc = 0;
      Stmt s = Prepare(db.get(), "PRAGMA journal_mode = WAL", &prc);
      if (prc == SQLITE_OK) prc = sqlite3_step(s.get());
      if (prc != SQLITE_ROW) {
        *f = FailureOf(db.get(), prc);
        return Result::Failed;
      }
      mode = Text(s.get(), 0);
    }
    // Where WAL is impossible, EXTRA also syncs the folder after the journal is deleted.
    if (!Exec(db.get(), mode == "wal" ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = EXTRA", f))
      return Result::Failed;
    if (fresh && !Exec(db.get(), kCreate, f)) return Result::Failed;
    if (!Load(db.get(), store, f)) return Result::Failed;

    int prc = 0;
    store.put_ = Prepare(db.get(), "INSERT OR REPLACE INTO kv (key, type, value) VALUES (?1, ?2, ?3)", &prc).release();
    if (prc == SQLITE_OK) store.delete_ = Prepare(db.get(), "DELETE FROM kv WHERE key = ?1", &prc).release();
    if (prc == SQLITE_OK) store.deleteAll_ = Prepare(db.get(), "DELETE FROM kv", &prc).release();
    if (prc != SQLITE_OK) {
      *f = FailureOf(db.get(), prc);
      store.FinalizeStatements();
      return Result::Failed;
    }
    store.db_ = db.release();
    store.path_ = path;
    return Result::Ok;
  }

  static std::string ImmutableUri(const std::string& path) {
    std::string uri = "file:";
    for (unsigned char c : path) {
      if (c == '%' || c == '?' || c == '#' || c < 0x20)
        uri += fmt::format("%{:02X}", c);
      else
        uri += static_cast<char>(c);
    }
    return uri + "?immutable=1";
  }

  // What can still be read of a store that cannot be written.
  static bool LoadReadOnly(const std::string& path, Store& store) {
    Failure ignored;
    for (Access a : {Access::ReadOnly, Access::Immutable})
      if (OpenFile(path, store, &ignored, a) == Result::ReadOnly) return true;
    store.values_.clear();
    return false;
  }

  static bool CheckIntegrity(sqlite3* db, Failure* f) {
    int rc = 0;
    Stmt s = Prepare(db, "PRAGMA integrity_check(1)", &rc);
    if (rc == SQLITE_OK) rc = sqlite3_step(s.get());
    if (rc != SQLITE_ROW) {
      *f = FailureOf(db, rc);
      return false;
    }
    std::string verdict = Text(s.get(), 0);
    if (verdict == "ok") return true;
    *f = {true, "integrity check failed: " + OneLine(verdict)};
    return false;
  }

  static bool CheckTable(sqlite3* db, Failure* f) {
    int rc = 0;
    Stmt s = Prepare(db, "SELECT name FROM pragma_table_info('kv') ORDER BY cid", &rc);
    std::vector<std::string> columns;
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
      rc = sqlite3_step(s.get());
      if (rc == SQLITE_ROW) columns.push_back(Text(s.get(), 0));
    }
    if (rc != SQLITE_DONE) {
      *f = FailureOf(db, rc);
      return false;
    }
    if (columns == std::vector<std::string>{"key", "type", "value"}) return true;
    *f = {true, "its key-value table is missing or has other columns"};
    return false;
  }

  // Rows that do not hold what their type says (edited by hand, say) are skipped: they read as absent.
  static bool Load(sqlite3* db, Store& store, Failure* f) {
    int rc = 0;
    Stmt s = Prepare(db, "SELECT key, type, value FROM kv", &rc);
    store.values_.clear();
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
      rc = sqlite3_step(s.get());
      if (rc != SQLITE_ROW) break;
      if (sqlite3_column_type(s.get(), 0) != SQLITE_TEXT) continue;
      std::string key = Text(s.get(), 0);
      int storage = sqlite3_column_type(s.get(), 2);
      switch (sqlite3_column_int(s.get(), 1)) {
        case kInt: {
          sqlite3_int64 v = sqlite3_column_int64(s.get(), 2);
          if (storage == SQLITE_INTEGER && v >= INT_MIN && v <= INT_MAX)
            store.values_.insert_or_assign(std::move(key), static_cast<int>(v));
          break;
        }
        case kFloat: {
          // A value no float holds (edited in, or infinite) is no value.
          const double v = sqlite3_column_double(s.get(), 2);
          if ((storage == SQLITE_FLOAT || storage == SQLITE_INTEGER) && std::abs(v) <= FLT_MAX)
            store.values_.insert_or_assign(std::move(key), static_cast<float>(v));
          break;
        }
        case kString:
          if (storage == SQLITE_TEXT) store.values_.insert_or_assign(std::move(key), Text(s.get(), 2));
          break;
        default:
          break;
      }
    }
    if (rc == SQLITE_DONE) return true;
    *f = FailureOf(db, rc);
    return false;
  }
};

std::unique_ptr<Store> Store::InMemory() {
  return std::unique_ptr<Store>(new Store());
}

std::unique_ptr<Store> Store::Open(const std::string& dir) {
  auto store = InMemory();
  constexpr std::string_view kNoSave = "the game runs without saving";
  if (dir.empty()) {
    Log::Error(
        fmt::format("no folder for the key-value store (neither XDG_DATA_HOME nor HOME is set; "
                    "pass --data-dir); {}",
                    kNoSave));
    return store;
  }
  std::string error;
  if (!MakeDirs(dir, &error)) {
    Log::Error(fmt::format("cannot create the store folder {} ({}); {}", dir, error, kNoSave));
    return store;
  }
  std::string path = dir;
  if (path.back() != '/') path += '/';
  path += kFileName;

  Failure f;
  StoreOpener::Result result = StoreOpener::Result::Failed;
  // This start writes its table into any file it creates before anything else, so a file of no
  // bytes was cut short or put there by something else; unless its journal holds the store, or a
  // copy of the game started beside this one made it a moment ago and is writing its table now.
  if (IsEmptyFile(path) && !(IsFile(path + "-wal") && !IsEmptyFile(path + "-wal")) && !JustMade(path))
    f = {true, "the file is empty, 0 bytes"};
  else
    result = StoreOpener::OpenFile(path, *store, &f);
  if (result == StoreOpener::Result::Ok) return store;
  if (result == StoreOpener::Result::ReadOnly) {
    Log::Error(fmt::format("store {} is read-only: its values are loaded, but changes will not be saved", path));
    return store;
  }
  // What the unwritable file held goes on in a new one; the file itself is set aside as it was.
  std::map<std::string, Value, std::less<>> salvaged;
  if (result == StoreOpener::Result::Unwritable) {
    salvaged = std::move(store->values_);
    f = {true, "its header forbids writing"};
  }
  if (!f.damaged) {
    if (Exists(path) && StoreOpener::LoadReadOnly(path, *store)) {
      Log::Error(fmt::format("store {} cannot be written ({}): its values are loaded, but changes will not be kept",
                             path, f.reason));
      return store;
    }
    Log::Error(fmt::format("cannot use the store {} ({}); {}", path, f.reason, kNoSave));
    store->values_.clear();
    return store;
  }

  std::string aside;
  if (!MoveAside(path, &aside, &error)) {
    Log::Error(fmt::format("store {} is unreadable ({}) and could not be moved aside ({}); {}", path, f.reason, error,
                           kNoSave));
    store->values_.clear();
    return store;
  }
  std::string damaged = f.reason;
  store = InMemory();
  if (StoreOpener::OpenFile(path, *store, &f) != StoreOpener::Result::Ok) {
    Log::Error(
        fmt::format("store {} was unreadable ({}) and was moved to {}, but a new one cannot be created "
                    "({}); {}",
                    path, damaged, aside, f.reason, kNoSave));
    store->values_.clear();
    return store;
  }
  if (!salvaged.empty()) {
    for (auto& [key, value] : salvaged) store->Put(key, std::move(value));
    Log::Error(fmt::format("store {} was unusable ({}); moved it to {} and kept its {} values in a new store", path,
                           damaged, aside, salvaged.size()));
    return store;
  }
  Log::Error(fmt::format("store {} was unreadable ({}); moved it to {} and started with an empty store", path, damaged,
                         aside));
  return store;
}

void Store::FinalizeStatements() {
  for (sqlite3_stmt** s : {&put_, &delete_, &deleteAll_}) {
    sqlite3_finalize(*s);
    *s = nullptr;
  }
}

Store::~Store() {
  FinalizeStatements();
  sqlite3_close(db_);
}

template <class T>
const T* Store::Find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : std::get_if<T>(&it->second);
}

int Store::GetInt(std::string_view key, int def) const {
  const int* v = Find<int>(key);
  return v ? *v : def;
}

float Store::GetFloat(std::string_view key, float def) const {
  const float* v = Find<float>(key);
  return v ? *v : def;
}

std::string Store::GetString(std::string_view key, std::string_view def) const {
  const std::string* v = Find<std::string>(key);
  return v ? *v : std::string(def);
}

bool Store::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void Store::SetInt(std::string_view key, int v) {
  Put(key, v);
}

void Store::SetFloat(std::string_view key, float v) {
  if (!std::isfinite(v)) {
    Log::Error(fmt::format("store: refusing to save {} for '{}'; the old value stays", v, key));
    return;
  }
  Put(key, v);
}

void Store::SetString(std::string_view key, std::string_view v) {
  Put(key, std::string(v));
}

void Store::Put(std::string_view key, Value v) {
  if (db_) {
    BindText(put_, 1, key);
    if (const int* i = std::get_if<int>(&v)) {
      sqlite3_bind_int(put_, 2, kInt);
      sqlite3_bind_int64(put_, 3, *i);
    } else if (const float* fl = std::get_if<float>(&v)) {
      sqlite3_bind_int(put_, 2, kFloat);
      sqlite3_bind_double(put_, 3, static_cast<double>(*fl));
    } else {
      sqlite3_bind_int(put_, 2, kString);
      BindText(put_, 3, std::get<std::string>(v));
    }
    Commit(put_, "save", key);
  }
  // The session keeps the value even if the disk refused it, so the game stays consistent until exit.
  if (auto it = values_.find(key); it != values_.end())
    it->second = std::move(v);
  else
    values_.emplace(std::string(key), std::move(v));
}

void Store::DeleteKey(std::string_view key) {
  if (db_) {
    BindText(delete_, 1, key);
    Commit(delete_, "delete", key);
  }
  if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
}

void Store::DeleteAll() {
  if (db_) Commit(deleteAll_, "delete all keys", {});
  values_.clear();
}

void Store::Commit(sqlite3_stmt* stmt, std::string_view action, std::string_view key) {
  int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  if (rc == SQLITE_DONE) {
    if (writesFailing_) Log::Info(fmt::format("store {}: saving works again", path_));
    writesFailing_ = false;
    platform::SavedFilesChanged();
    return;
  }
  // A full disk fails every write; one line says so until a write succeeds again.
  if (!writesFailing_) {
    std::string what = key.data() ? fmt::format("{} '{}'", action, key) : std::string(action);
    Log::Error(fmt::format("store {}: could not {} ({}); the change holds for this session only", path_, what,
                           sqlite3_errmsg(db_)));
  }
  writesFailing_ = true;
}

std::vector<std::string> Store::Keys() const {
  std::vector<std::string> out;
  out.reserve(values_.size());
  for (const auto& [k, v] : values_) out.push_back(k);
  return out;
}

const std::string& Store::Path() const {
  return path_;
}

namespace {
std::unique_ptr<Store>& PrefsSlot() {
  static std::unique_ptr<Store> s;
  return s;
}
}  // namespace

Store& Prefs() {
  auto& s = PrefsSlot();
  if (!s) s = Store::InMemory();
  return *s;
}

void SetPrefs(std::unique_ptr<Store> s) {
  PrefsSlot() = std::move(s);
}

}  // namespace engine
