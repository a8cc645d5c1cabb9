// The cache folder: round trips, damaged and foreign entries, the byte budget, unwritable folders.
#include "platform/disk_cache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <random>
#include <set>

namespace platform {
namespace {

namespace fs = std::filesystem;

// Runs the cache against a real temporary folder, storing entries with Put and reading them back
// through Get, GetInto and Locate. Many tests go behind its back between the two: they find an
// entry's file with PathOf or Locate, change its bytes or its time, and check what the next call
// makes of it. Payloads come from a fixed pattern, where Bytes(3, 5) gives 5, 12, 19 and values
// wrap at 256, so different seeds differ at every position and a mix-up between entries shows.
std::vector<uint8_t> Bytes(size_t n, uint8_t seed) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed + i * 7);
  return v;
}

std::vector<uint8_t> ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  // A file that cannot be opened gives an empty vector and no error.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& p, const std::vector<uint8_t>& bytes) {
  // Truncating matters for the damage that shortens a file, as the old tail would otherwise
  // survive. The stream closes on return, so the cache sees the full contents.
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class DiskCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random number keeps test runs at the same time apart, and the test name does so within
    // one run.
    dir_ = fs::temp_directory_path() / ("frostpop-cache-test-" + std::to_string(std::random_device{}()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The folder is removed but not created, so a first Put has to create it. Tests that place
    // files there beforehand create it themselves.
    fs::remove_all(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(DiskCacheTest, ReturnsWhatWasStoredAndNothingForOtherKeys) {
  DiskCache cache(dir_, 1 << 20);
  const auto payload = Bytes(1000, 3);
  // The folder does not exist yet, and reading from it must simply find nothing.
  EXPECT_FALSE(cache.Get("raster/a"));
  ASSERT_TRUE(cache.Put("raster/a", payload));
  EXPECT_EQ(cache.Get("raster/a"), payload);
  EXPECT_FALSE(cache.Get("raster/b"));

  std::vector<uint8_t> into(payload.size());
  EXPECT_TRUE(cache.GetInto("raster/a", into.data(), into.size()));
  EXPECT_EQ(into, payload);
  // A caller that expects another size (another picture size, say) gets nothing.
  std::vector<uint8_t> wrong(payload.size() - 1);
  EXPECT_FALSE(cache.GetInto("raster/a", wrong.data(), wrong.size()));

  // A second process (here: a second object) reads the same folder.
  DiskCache again(dir_, 1 << 20);
  EXPECT_EQ(again.Get("raster/a"), payload);
}

TEST_F(DiskCacheTest, LocatesACheckedPayloadInItsFileAndRejectsADamagedOne) {
  DiskCache cache(dir_, 4 << 20);
  // Longer than the pieces it is checked in, and not a whole number of hash blocks.
  const auto payload = Bytes((600 << 10) + 13, 4);
  ASSERT_TRUE(cache.Put("clip/music", payload));
  auto where = cache.Locate("clip/music");
  ASSERT_TRUE(where);
  EXPECT_EQ(where->size, payload.size());
  const auto file = ReadAll(where->path);
  // The payload is the last thing in the file, so a reader can take everything from the offset to
  // the end.
  ASSERT_EQ(file.size(), where->offset + where->size);
  EXPECT_TRUE(std::equal(payload.begin(), payload.end(), file.begin() + static_cast<std::ptrdiff_t>(where->offset)));
  EXPECT_FALSE(cache.Locate("clip/other"));

  auto damaged = file;
  // The middle of a file this large lies well inside the payload, so the change has to be found by
  // checking the contents and not the header.
  damaged[damaged.size() / 2] ^= 8;
  WriteAll(where->path, damaged);
  EXPECT_FALSE(cache.Locate("clip/music"));
  EXPECT_FALSE(fs::exists(where->path));
}

TEST_F(DiskCacheTest, ReplacingAnEntryKeepsOnlyTheNewPayload) {
  DiskCache cache(dir_, 1 << 20);
  ASSERT_TRUE(cache.Put("clip/x", Bytes(500, 1)));
  ASSERT_TRUE(cache.Put("clip/x", Bytes(300, 2)));
  EXPECT_EQ(cache.Get("clip/x"), Bytes(300, 2));
  // The running total must give back the size of the replaced entry. Adding the second without
  // subtracting the first would count both.
  EXPECT_EQ(cache.bytes(), fs::file_size(cache.PathOf("clip/x")));
}

struct Damage {
  const char* name;
  std::function<void(std::vector<uint8_t>&)> apply;
};

TEST_F(DiskCacheTest, ADamagedEntryReadsAsAbsentIsRemovedAndCanBeStoredAgain) {
  // The fixed offsets follow the file layout: magic at 0, version at 4, stored size at 16 and a
  // key byte at 33. A new layout needs new offsets here, or a case would damage something other
  // than its name says.
  const Damage damages[] = {
      {"cut short", [](auto& f) { f.resize(f.size() - 10); }},
      {"payload byte flipped", [](auto& f) { f[f.size() - 5] ^= 0x40; }},
      {"last payload bit flipped", [](auto& f) { f.back() ^= 1; }},
      {"magic altered", [](auto& f) { f[0] = 'X'; }},
      {"another format version", [](auto& f) { f[4] = static_cast<uint8_t>(DiskCache::kFormatVersion + 1); }},
      {"stored size altered", [](auto& f) { f[16] ^= 1; }},
      {"key byte altered", [](auto& f) { f[33] ^= 1; }},
      {"bytes appended", [](auto& f) { f.push_back(0); }},
      {"empty file", [](auto& f) { f.clear(); }},
      {"header only", [](auto& f) { f.resize(20); }},
  };
  const std::string key = "raster/v1/logo/560x354";
  const auto payload = Bytes(4096, 9);
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    DiskCache cache(dir_, 1 << 20);
    ASSERT_TRUE(cache.Put(key, payload));
    const fs::path file = cache.PathOf(key);
    auto bytes = ReadAll(file);
    d.apply(bytes);
    WriteAll(file, bytes);

    std::vector<uint8_t> into(payload.size());
    EXPECT_FALSE(cache.GetInto(key, into.data(), into.size()));
    EXPECT_FALSE(fs::exists(file));
    // The failed GetInto deleted the file, so the same damage is written again to put Get through
    // its own check.
    WriteAll(file, bytes);
    EXPECT_FALSE(cache.Get(key));
    EXPECT_FALSE(fs::exists(file));

    ASSERT_TRUE(cache.Put(key, payload));
    EXPECT_EQ(cache.Get(key), payload);
  }
}

TEST_F(DiskCacheTest, AnEntryFiledUnderAnotherKeysNameIsNotTakenForIt) {
  DiskCache cache(dir_, 1 << 20);
  ASSERT_TRUE(cache.Put("clip/a", Bytes(64, 1)));
  // The copy is intact in itself, so only the key stored inside it can show that it does not
  // belong under this name.
  fs::copy_file(cache.PathOf("clip/a"), cache.PathOf("clip/b"));
  EXPECT_FALSE(cache.Get("clip/b"));
  EXPECT_EQ(cache.Get("clip/a"), Bytes(64, 1));
}

TEST_F(DiskCacheTest, StaysWithinItsBudgetAndDropsTheEntriesUsedLongestAgo) {
  constexpr size_t kPayload = 1000;
  // Room for four entries (payload, key and header each), not five.
  DiskCache cache(dir_, 4 * (kPayload + 64) + 100);
  const auto start = fs::file_time_type::clock::now() - std::chrono::hours(1);
  for (int i = 0; i < 4; ++i) {
    const std::string key = "e" + std::to_string(i);
    ASSERT_TRUE(cache.Put(key, Bytes(kPayload, static_cast<uint8_t>(i))));
    // Times are set by hand a minute apart, since files written this quickly could share a time
    // stamp and leave the order open. They lie in the past, so a later use counts as newer.
    fs::last_write_time(cache.PathOf(key), start + std::chrono::minutes(i));  // e0 oldest
  }
  // Reading the oldest makes it the most recently used.
  ASSERT_TRUE(cache.Get("e0"));
  ASSERT_TRUE(cache.Put("e4", Bytes(kPayload, 4)));

  EXPECT_LE(cache.bytes(), cache.budget());
  std::set<std::string> kept;
  for (int i = 0; i <= 4; ++i)
    if (cache.Get("e" + std::to_string(i))) kept.insert("e" + std::to_string(i));
  EXPECT_TRUE(kept.contains("e0"));
  EXPECT_TRUE(kept.contains("e4"));
  EXPECT_FALSE(kept.contains("e1"));  // the oldest unused entry went first
  EXPECT_LT(kept.size(), 5u);

  // Compares the running total with the real folder, which also shows that evicted files are gone
  // from disk and not just from the count.
  uint64_t onDisk = 0;
  for (const auto& e : fs::directory_iterator(dir_)) onDisk += e.file_size();
  EXPECT_EQ(onDisk, cache.bytes());
}

TEST_F(DiskCacheTest, CountsWhatEarlierRunsLeftBeforeDecidingWhatToEvict) {
  constexpr size_t kPayload = 1000;
  const uint64_t budget = 3 * (kPayload + 64);
  {
    // The inner scope ends this object, so the next one can learn about the old entries only from
    // the folder.
    DiskCache earlier(dir_, budget);
    ASSERT_TRUE(earlier.Put("old1", Bytes(kPayload, 1)));
    ASSERT_TRUE(earlier.Put("old2", Bytes(kPayload, 2)));
  }
  DiskCache cache(dir_, budget);
  ASSERT_TRUE(cache.Put("new1", Bytes(kPayload, 3)));
  ASSERT_TRUE(cache.Put("new2", Bytes(kPayload, 4)));
  // Four payloads take at least 4000 bytes against a budget of 3192. A cache counting just its own
  // two entries would see no need to evict.
  EXPECT_LE(cache.bytes(), budget);
  EXPECT_TRUE(cache.Get("new2"));
}

TEST_F(DiskCacheTest, RefusesWhatCannotBeWrittenWithoutFailingReads) {
  fs::create_directories(dir_);
  WriteAll(dir_ / "file", Bytes(4, 0));
  DiskCache blocked(dir_ / "file" / "cache", 1 << 20);  // a folder inside a regular file
  EXPECT_FALSE(blocked.Put("k", Bytes(10, 0)));
  EXPECT_FALSE(blocked.Get("k"));

  DiskCache small(dir_ / "small", 100);
  EXPECT_FALSE(small.Put("k", Bytes(200, 0)));  // larger than the whole budget

  DiskCache none({}, 1 << 20);  // no cache folder at all
  // Without a folder, storing reports false and reading finds nothing, so callers need no separate
  // case for it.
  EXPECT_FALSE(none.Put("k", Bytes(10, 0)));
  EXPECT_FALSE(none.Get("k"));
}

// Once the start is over the cache only reads: nothing new lands in the folder, nothing is
// replaced, and what is there still reads.
TEST_F(DiskCacheTest, WithWritingOffReadsOnAndStoresNothing) {
  DiskCache cache(dir_, 1 << 20);
  ASSERT_TRUE(cache.Put("start/a", Bytes(100, 1)));
  cache.SetWritable(false);
  EXPECT_FALSE(cache.Put("play/b", Bytes(100, 2)));
  // Refusing a replacement must leave the old entry whole, which the next read confirms.
  EXPECT_FALSE(cache.Put("start/a", Bytes(100, 3)));
  EXPECT_EQ(cache.Get("start/a"), Bytes(100, 1));
  EXPECT_FALSE(cache.Get("play/b"));
  size_t files = 0;
  for (const auto& e : fs::directory_iterator(dir_)) files += e.is_regular_file();
  EXPECT_EQ(files, 1u);
  cache.SetWritable(true);
  EXPECT_TRUE(cache.Put("play/b", Bytes(100, 2)));
}

TEST_F(DiskCacheTest, RemovesTemporaryFilesThatADeadWriterLeft) {
  fs::create_directories(dir_);
  const fs::path stale = dir_ / "0123.fpc.tmp99-1", fresh = dir_ / "4567.fpc.tmp99-2";
  WriteAll(stale, Bytes(10, 0));
  WriteAll(fresh, Bytes(10, 0));
  // The two names have the same form, so age is what tells an abandoned file from one still being
  // written.
  fs::last_write_time(stale, fs::file_time_type::clock::now() - std::chrono::hours(2));
  DiskCache cache(dir_, 1 << 20);
  // By the end of the first Put the clean-up must have run.
  ASSERT_TRUE(cache.Put("k", Bytes(10, 0)));
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(fresh));  // may belong to another game writing right now
}

TEST(Hash64Test, EveryByteAndBitOfTheInputCounts) {
  // Lengths around the 32-byte block and 8-byte word boundaries, where a hash most easily drops input.
  for (size_t n : {0u, 1u, 7u, 8u, 9u, 31u, 32u, 33u, 63u, 64u, 100u}) {
    std::vector<uint8_t> data = Bytes(n, 5);
    const uint64_t base = Hash64(data.data(), data.size());
    // The third argument must change the result too, with the input left the same.
    EXPECT_NE(base, Hash64(data.data(), data.size(), 1)) << n;
    std::vector<uint8_t> longer = data;
    // An added zero byte is the easiest one to lose, as padding a last block with zeros would look
    // the same. The length itself has to count, even going from 0 to 1.
    longer.push_back(0);
    EXPECT_NE(base, Hash64(longer.data(), longer.size())) << n;
    for (size_t i = 0; i < n; ++i) {
      for (int bit = 0; bit < 8; ++bit) {
        data[i] ^= static_cast<uint8_t>(1 << bit);
        EXPECT_NE(base, Hash64(data.data(), data.size())) << "length " << n << " byte " << i << " bit " << bit;
        // Flipping the same bit again restores the input, so each comparison differs from the base
        // in exactly one bit.
        data[i] ^= static_cast<uint8_t>(1 << bit);
      }
    }
  }
}

}  // namespace
}  // namespace platform
