// Any bytes as store.db, opened through the engine's store: never a crash or a leak. A file it cannot
// use is set aside (kept, byte for byte) and the store starts anew; the values it gives survive a write
// and a reopen, and the file of every store it made opens again without damage.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/log.h"
#include "engine/store.h"
#include "fuzz/check.h"

namespace fs = std::filesystem;

namespace {

// On the heap and never freed: the exit handler that removes the folder runs after static destructors.
const std::string& Dir() {
  static const std::string* dir = [] {
    const char* base = fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    auto* d = new std::string(std::string(base) + "/frostpop-store-fuzz-" + std::to_string(::getpid()));
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(Dir(), ec);
    });
    engine::Log::SetEcho(false);
    return d;
  }();
  return *dir;
}

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = Dir();
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  const fs::path file = fs::path(dir) / engine::Store::kFileName;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::ofstream(file, std::ios::binary) << bytes;

  std::vector<std::string> keys;
  {
    auto store = engine::Store::Open(dir);
    FUZZ_CHECK(store->Persistent());  // the folder is ours: a damaged file is moved away, never the store lost
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().rfind("store.db.damaged-", 0) == 0) FUZZ_CHECK(Read(e.path()) == bytes);
    keys = store->Keys();
    for (const auto& key : keys) {
      FUZZ_CHECK(store->HasKey(key));
      const float f = store->GetFloat(key, 0.f);
      FUZZ_CHECK(!std::isnan(f));
      (void)store->GetInt(key, 0);
      (void)store->GetString(key, "");
    }
    store->SetInt("fuzz.int", 7);
    store->SetString("fuzz.string", "冰");
  }
  const auto asideFiles = [&] {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir))
      n += e.path().filename().string().rfind("store.db.damaged-", 0) == 0;
    return n;
  };
  const int aside = asideFiles();
  auto again = engine::Store::Open(dir);
  FUZZ_CHECK(again->Persistent() && asideFiles() == aside);  // what the store wrote, it reads
  FUZZ_CHECK(again->GetInt("fuzz.int", 0) == 7 && again->GetString("fuzz.string", "") == "冰");
  for (const auto& key : keys) FUZZ_CHECK(again->HasKey(key) || key == "fuzz.int" || key == "fuzz.string");
  engine::Log::TakeRecorded();
  return 0;
}
