// The key-value store: values on disk at once, typed reads, awkward keys, damaged files set aside, and
// the in-memory fallback.
#include "engine/store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/log.h"

namespace fs = std::filesystem;
using engine::Log;
using engine::Store;

namespace {

struct StoreTest : ::testing::Test {
  std::string dir;
  std::string file;

  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "frostpop-store-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    file = dir + "/store.db";
    Log::SetEnabled(false);
    Log::SetEcho(false);
    Log::TakeRecorded();
  }
  void TearDown() override {
    Log::SetEcho(true);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  static std::vector<std::string> Errors() {
    std::vector<std::string> out;
    for (auto& line : Log::TakeRecorded())
      if (line.rfind("error: ", 0) == 0) out.push_back(line);
    return out;
  }
  void Write(const std::string& path, const std::string& bytes) const {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::vector<std::string> AsideFiles() const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().rfind("store.db.damaged-", 0) == 0) out.push_back(e.path().string());
    return out;
  }
  // Runs SQL on a file of our own making, the way another program would.
  static void Sql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
};

TEST_F(StoreTest, ValuesAreOnDiskAsSoonAsSet) {
  auto first = Store::Open(dir);
  ASSERT_TRUE(first->Persistent());
  EXPECT_EQ(first->Path(), file);
  first->SetInt("level", -42);
  first->SetFloat("volume", 0.1f);
  first->SetString("name", "冰块玩家");
  first->SetString("blob", std::string("a\0b", 3));

  auto second = Store::Open(dir);  // the first is still open and was never flushed or closed
  EXPECT_EQ(second->GetInt("level"), -42);
  EXPECT_EQ(second->GetFloat("volume"), 0.1f);
  EXPECT_EQ(second->GetString("name"), "冰块玩家");
  EXPECT_EQ(second->GetString("blob"), std::string("a\0b", 3));
  EXPECT_EQ(second->Keys(), (std::vector<std::string>{"blob", "level", "name", "volume"}));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(StoreTest, AKillRightAfterSetLosesNothing) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto s = Store::Open(dir);
    s->SetInt("coins", 1234);
    s->SetString("record", "{\"level\":3}");
    raise(SIGKILL);  // no destructor, no close, no exit handlers
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  auto s = Store::Open(dir);
  EXPECT_EQ(s->GetInt("coins"), 1234);
  EXPECT_EQ(s->GetString("record"), "{\"level\":3}");
  EXPECT_TRUE(Errors().empty());
}

TEST_F(StoreTest, AbsentOrOtherTypedKeysReadAsDefaults) {
  auto s = Store::Open(dir);
  s->SetInt("i", 7);
  s->SetFloat("f", 2.5f);
  s->SetString("s", "text");
  s->SetInt("retyped", 1);
  s->SetString("retyped", "now a string");  // a value has the type it was last written with
  for (const auto& store : {std::move(s), Store::Open(dir)}) {
    EXPECT_EQ(store->GetInt("absent", 5), 5);
    EXPECT_EQ(store->GetFloat("absent", 1.5f), 1.5f);
    EXPECT_EQ(store->GetString("absent", "d"), "d");
    EXPECT_FALSE(store->HasKey("absent"));

    EXPECT_EQ(store->GetFloat("i", -1.f), -1.f);
    EXPECT_EQ(store->GetString("i", "d"), "d");
    EXPECT_EQ(store->GetInt("f", -1), -1);
    EXPECT_EQ(store->GetString("f", "d"), "d");
    EXPECT_EQ(store->GetInt("s", -1), -1);
    EXPECT_EQ(store->GetFloat("s", -1.f), -1.f);
    EXPECT_EQ(store->GetInt("retyped", -1), -1);
    EXPECT_EQ(store->GetString("retyped"), "now a string");
    EXPECT_TRUE(store->HasKey("i") && store->HasKey("f") && store->HasKey("s"));
  }
}

TEST_F(StoreTest, KeysAreDataNeverSql) {
  const std::vector<std::string> keys = {"'",  "\"", "'; DROP TABLE kv; --",  "%",       "_",  "a%",
                                         "\\", "",   std::string("n\0ul", 4), "空格 键", "?1", "kv"};
  {
    auto s = Store::Open(dir);
    for (std::size_t i = 0; i < keys.size(); ++i) s->SetInt(keys[i], static_cast<int>(i) + 100);
    s->DeleteKey("%");  // a LIKE pattern would take "a%" and friends with it
  }
  auto s = Store::Open(dir);
  EXPECT_EQ(s->Keys().size(), keys.size() - 1);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == "%")
      EXPECT_FALSE(s->HasKey(keys[i]));
    else
      EXPECT_EQ(s->GetInt(keys[i]), static_cast<int>(i) + 100) << keys[i];
  }
  EXPECT_TRUE(Errors().empty());
}

TEST_F(StoreTest, DeletesAreDurableToo) {
  {
    auto s = Store::Open(dir);
    s->SetInt("a", 1);
    s->SetInt("b", 2);
    s->DeleteKey("a");
    EXPECT_EQ(Store::Open(dir)->Keys(), (std::vector<std::string>{"b"}));
    s->DeleteAll();
    s->SetInt("c", 3);
  }
  EXPECT_EQ(Store::Open(dir)->Keys(), (std::vector<std::string>{"c"}));
}

TEST_F(StoreTest, NaNIsRefusedAndTheOldValueStays) {
  auto s = Store::Open(dir);
  s->SetFloat("speed", 1.25f);
  s->SetFloat("speed", std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Store::Open(dir)->GetFloat("speed"), 1.25f);
  EXPECT_EQ(s->GetFloat("speed"), 1.25f);
}

// A store.db of no bytes was not made by this start, which always writes its table first: a file
// cut short, or put there by something else. It is set aside with one line like any damaged file.
TEST_F(StoreTest, AnEmptyFileIsSetAsideWithOneLine) {
  Write(file, "");
  // A file made a moment ago may be another copy of the game, started together with this one,
  // about to write its table: that one is used as it is.
  EXPECT_TRUE(Store::Open(dir)->Persistent());
  EXPECT_TRUE(Errors().empty());
  EXPECT_TRUE(AsideFiles().empty());
  fs::remove(file);
  Write(file, "");
  fs::last_write_time(file, fs::last_write_time(file) - std::chrono::minutes(1));
  auto s = Store::Open(dir);
  auto errors = Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("empty"), std::string::npos) << errors[0];
  ASSERT_EQ(AsideFiles().size(), 1u);
  EXPECT_EQ(Read(AsideFiles()[0]), "");
  EXPECT_TRUE(s->Persistent());
  s->SetInt("x", 1);
  EXPECT_EQ(Store::Open(dir)->GetInt("x"), 1);
  EXPECT_TRUE(Errors().empty());
}

// Values that no float holds read as absent, and are never written.
TEST_F(StoreTest, NumbersThatAreNotFiniteAreNeitherReadNorWritten) {
  { Store::Open(dir)->SetFloat("ok", 2.5f); }
  Sql(file, "INSERT INTO kv VALUES ('huge', 2, 1e300), ('inf', 2, 9e999), ('minf', 2, -9e999)");
  auto s = Store::Open(dir);
  EXPECT_EQ(s->GetFloat("ok"), 2.5f);
  for (const char* key : {"huge", "inf", "minf"}) EXPECT_FALSE(s->HasKey(key)) << key;
  s->SetFloat("ok", std::numeric_limits<float>::infinity());
  s->SetFloat("ok", -std::numeric_limits<float>::infinity());
  EXPECT_EQ(Errors().size(), 2u);
  EXPECT_EQ(Store::Open(dir)->GetFloat("ok"), 2.5f);
}

// When the store cannot be written at start (a folder that takes no new file, a full disk), what it
// holds is still read, and one line says that changes will not be kept.
TEST_F(StoreTest, AStoreThatCannotBeWrittenIsStillRead) {
  {
    auto s = Store::Open(dir);
    s->SetInt("level", 12);
    s->SetString("name", "雪人");
  }
  // Its journal cannot be made: the name is taken by a folder.
  fs::create_directory(file + "-wal");
  {
    auto s = Store::Open(dir);
    auto errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("will not be kept"), std::string::npos) << errors[0];
    EXPECT_EQ(s->GetInt("level"), 12);
    EXPECT_EQ(s->GetString("name"), "雪人");
    EXPECT_FALSE(s->Persistent());
    s->SetInt("level", 13);  // for this session only, without a line per write
    EXPECT_EQ(s->GetInt("level"), 13);
    EXPECT_TRUE(Errors().empty());
  }
  fs::remove(file + "-wal");
  EXPECT_EQ(Store::Open(dir)->GetInt("level"), 12);
  EXPECT_TRUE(AsideFiles().empty());

  // A full disk: no file may grow, not even the journal's index.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit none{0, 0};
    setrlimit(RLIMIT_FSIZE, &none);
    auto s = Store::Open(dir);
    auto errors = Errors();
    const bool said = errors.size() == 1 && errors[0].find("will not be kept") != std::string::npos;
    _exit(said && s->GetInt("level") == 12 && s->GetString("name") == "雪人" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "with a full disk the saved values were not read";
  EXPECT_EQ(Store::Open(dir)->GetInt("level"), 12);
}

TEST_F(StoreTest, ForeignOrDamagedFilesAreSetAsideUntouched) {
  std::string random(8192, '\0');
  for (std::size_t i = 0; i < random.size(); ++i) random[i] = static_cast<char>((i * 2654435761u) >> 13);
  struct Case {
    const char* name;
    std::function<void(StoreTest&)> make;
    const char* reason;
  };
  const Case cases[] = {
      {"random bytes", [&](StoreTest& t) { t.Write(t.file, random); }, "not a database"},
      {"text file", [](StoreTest& t) { t.Write(t.file, "level=3\ncoins=10\n"); }, "not a database"},
      {"other program's database",
       [](StoreTest& t) { Sql(t.file, "CREATE TABLE kv (key TEXT PRIMARY KEY, type INTEGER, value);"); },
       "not a Frostpop store"},
      {"store of a newer format",
       [](StoreTest& t) {
         { Store::Open(t.dir)->SetInt("x", 1); }
         Sql(t.file, "PRAGMA user_version = 2;");
       },
       "format 2"},
      {"store with its table renamed",
       [](StoreTest& t) {
         { Store::Open(t.dir)->SetInt("x", 1); }
         Sql(t.file, "ALTER TABLE kv RENAME TO old;");
       },
       "key-value table"},
      {"store with a damaged header",
       [](StoreTest& t) {
         { Store::Open(t.dir)->SetInt("x", 1); }
         // The schema format number, bytes 44 to 47 of the header: SQLite calls the file's format
         // unsupported with a plain SQLITE_ERROR, neither corrupt nor "not a database".
         std::string bytes = Read(t.file);
         bytes.replace(44, 4, std::string("\x00\x73\x71\x6c", 4));
         t.Write(t.file, bytes);
       },
       "unsupported file format"},
      {"store with a damaged page",
       [](StoreTest& t) {
         {
           auto s = Store::Open(t.dir);
           for (int i = 0; i < 200; ++i) s->SetString("k" + std::to_string(i), std::string(100, 'v'));
         }
         std::string bytes = Read(t.file);
         ASSERT_GT(bytes.size(), 3 * 4096u);
         for (std::size_t i = 4096; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(0xA5);
         t.Write(t.file, bytes);
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    c.make(*this);
    Log::TakeRecorded();
    std::string before = Read(file);

    auto s = Store::Open(dir);
    auto errors = Errors();
    auto aside = AsideFiles();
    ASSERT_EQ(errors.size(), 1u);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_NE(errors[0].find(file), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(aside[0]), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
    EXPECT_EQ(errors[0].find('\n'), std::string::npos) << errors[0];
    EXPECT_EQ(Read(aside[0]), before);

    EXPECT_TRUE(s->Persistent());
    EXPECT_TRUE(s->Keys().empty());
    s->SetString("fresh", "yes");
    EXPECT_EQ(Store::Open(dir)->GetString("fresh"), "yes");
    EXPECT_TRUE(Errors().empty());
  }
}

// Byte 18 of the header is the format version SQLite needs to write the file; ours is 1 or 2, and above
// 2 SQLite opens the file read-only. A writable file that says so was damaged: read at every start and
// never saved again, the player's progress would stop for good. Its values go on in a new file.
TEST_F(StoreTest, AFileWhoseHeaderForbidsWritingIsReplacedKeepingItsValues) {
  {
    auto s = Store::Open(dir);
    s->SetInt("level", 12);
    s->SetString("name", "冰");
  }
  std::string bytes = Read(file);
  ASSERT_GT(bytes.size(), 100u);
  bytes[18] = 0x26;
  Write(file, bytes);
  Log::TakeRecorded();

  auto s = Store::Open(dir);
  auto errors = Errors();
  auto aside = AsideFiles();
  ASSERT_EQ(errors.size(), 1u);
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_NE(errors[0].find(aside[0]), std::string::npos) << errors[0];
  EXPECT_EQ(Read(aside[0]), bytes);
  EXPECT_TRUE(s->Persistent());
  EXPECT_EQ(s->GetInt("level"), 12);
  s->SetInt("level", 13);
  s.reset();
  auto again = Store::Open(dir);
  EXPECT_EQ(again->GetInt("level"), 13);
  EXPECT_EQ(again->GetString("name"), "冰");
  EXPECT_TRUE(Errors().empty());
}

TEST_F(StoreTest, RepeatedDamageNeverOverwritesAnEarlierCopy) {
  Write(file, "first broken file");
  Store::Open(dir);
  Write(file, "second broken file");
  Store::Open(dir);
  auto aside = AsideFiles();
  ASSERT_EQ(aside.size(), 2u);
  EXPECT_NE(Read(aside[0]), Read(aside[1]));
}

TEST_F(StoreTest, AnUnusableFolderFallsBackToMemory) {
  Write(dir + "/plain-file", "x");
  fs::create_directory(dir + "/dir-in-the-way");
  fs::create_directory(dir + "/dir-in-the-way/store.db");
  for (const std::string& where : {dir + "/plain-file/saves", dir + "/dir-in-the-way"}) {
    SCOPED_TRACE(where);
    auto s = Store::Open(where);
    EXPECT_EQ(Errors().size(), 1u);
    EXPECT_FALSE(s->Persistent());
    EXPECT_TRUE(s->Path().empty());
    s->SetInt("level", 9);
    s->SetString("name", "n");
    EXPECT_EQ(s->GetInt("level"), 9);
    EXPECT_EQ(s->Keys().size(), 2u);
    EXPECT_TRUE(Errors().empty());  // one line at open, not one per write
  }
  EXPECT_TRUE(fs::is_directory(dir + "/dir-in-the-way/store.db"));  // a folder is not "damaged"
}

TEST_F(StoreTest, CreatesMissingFoldersPrivateToTheUser) {
  std::string nested = dir + "/a/b";
  Store::Open(nested)->SetInt("x", 1);
  EXPECT_EQ(Store::Open(nested)->GetInt("x"), 1);
  EXPECT_EQ(fs::status(nested).permissions() & fs::perms::all, fs::perms::owner_all);
}

}  // namespace
