// Synthesised clips kept on disk: a second run reads them, a damaged entry is made again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/resources.h"
#include "platform/build_identity.h"
#include "platform/disk_cache.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The tests compare what LoadClip returns for one clip with the bytes a disk cache holds under
// that clip's key. Cache() opens a new DiskCache on the same random temporary directory at each
// call, so bytes seen through two of them must have passed through the disk. Where a known
// recording is needed first, a Resources with no clip cache set supplies it, and altered bytes are
// then put under the key. Without a build identity these tests are skipped, while the key test
// runs and expects an empty key.
class ClipCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp, so dir_ stays an empty path; TearDown still runs and then has
    // nothing to delete.
    if (platform::BuildIdentity().empty()) GTEST_SKIP() << "this build cannot be identified, so no clip is cached";
    dir_ = fs::temp_directory_path() / ("frostpop-clip-test-" + std::to_string(std::random_device{}()));
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::shared_ptr<platform::DiskCache> Cache() { return std::make_shared<platform::DiskCache>(dir_, 64 << 20); }

  fs::path dir_;
};

TEST_F(ClipCacheTest, ASecondRunPlaysTheSynthesisedBytesOfTheFirst) {
  Resources first(FROSTPOP_DATA_DIR);
  first.SetClipCache(Cache());
  auto made = first.LoadClip("Audio/glass1");
  ASSERT_TRUE(made);
  const std::string key = Resources::ClipCacheKey("glass1");
  ASSERT_FALSE(key.empty());
  EXPECT_EQ(Cache()->Get(key), made->wav);

  Resources second(FROSTPOP_DATA_DIR);
  second.SetClipCache(Cache());
  auto read = second.LoadClip("Audio/glass1");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->wav, made->wav);
  // The entry holds only the WAV bytes, so the second run has to work the length out from them.
  EXPECT_FLOAT_EQ(read->seconds, made->seconds);
}

TEST_F(ClipCacheTest, WhatTheCacheHoldsIsWhatPlays) {
  // A stand-in recording under the clip's key proves the cache is read rather than the synthesiser.
  Resources plain(FROSTPOP_DATA_DIR);
  auto real = plain.LoadClip("Audio/glass1");
  ASSERT_TRUE(real);
  std::vector<uint8_t> planted = real->wav;
  // XOR with a non-zero mask is certain to change the byte, while the header and the size stay as
  // they were.
  planted.back() ^= 0x55;
  ASSERT_TRUE(Cache()->Put(Resources::ClipCacheKey("glass1"), planted));

  Resources cached(FROSTPOP_DATA_DIR);
  cached.SetClipCache(Cache());
  EXPECT_EQ(cached.LoadClip("Audio/glass1")->wav, planted);
}

TEST_F(ClipCacheTest, ALongClipIsLeftInItsFileToBeStreamed) {
  // A short clip's header over eight seconds of 44.1 kHz stereo's worth of bytes: megabytes, like music.
  Resources plain(FROSTPOP_DATA_DIR);
  auto real = plain.LoadClip("Audio/glass1");
  ASSERT_TRUE(real);
  std::vector<uint8_t> longWav(real->wav.begin(), real->wav.begin() + 44);
  const uint32_t dataBytes = 8 * 44100 * 4;
  // WAV fields are little-endian. The top byte is widened before its shift because a promoted int
  // could overflow into the sign bit.
  const uint32_t byteRate = longWav[28] | longWav[29] << 8 | longWav[30] << 16 | uint32_t(longWav[31]) << 24;
  // 8 * 44100 * 4 is 1,411,200, or 0x158880, so bytes 40 to 43 become 80 88 15 00.
  for (int i = 0; i < 4; ++i) longWav[40 + i] = uint8_t(dataBytes >> (8 * i));
  longWav.resize(44 + dataBytes, 0);
  ASSERT_TRUE(Cache()->Put(Resources::ClipCacheKey("glass1"), longWav));

  Resources cached(FROSTPOP_DATA_DIR);
  cached.SetClipCache(Cache());
  auto clip = cached.LoadClip("Audio/glass1");
  ASSERT_TRUE(clip);
  EXPECT_TRUE(clip->wav.empty());
  ASSERT_FALSE(clip->file.empty());
  EXPECT_EQ(clip->fileBytes, longWav.size());
  EXPECT_FLOAT_EQ(clip->seconds, static_cast<float>(double(dataBytes) / byteRate));
  std::ifstream in(clip->file, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(clip->fileOffset));
  char riff[4] = {};
  in.read(riff, 4);
  // Finding the tag here shows that fileOffset leads to the start of the WAV inside the cache's
  // own file.
  EXPECT_EQ(std::string(riff, 4), "RIFF");
}

TEST_F(ClipCacheTest, ADamagedOrUnreadableEntryIsSynthesisedAgainAndReplaced) {
  Resources plain(FROSTPOP_DATA_DIR);
  auto real = plain.LoadClip("Audio/glass1");
  ASSERT_TRUE(real);
  auto cache = Cache();
  const std::string key = Resources::ClipCacheKey("glass1");
  // Stored intact by the cache but no WAV inside: not playable, so made afresh.
  ASSERT_TRUE(cache->Put(key, std::vector<uint8_t>{'n', 'o', 'p', 'e'}));
  Resources one(FROSTPOP_DATA_DIR);
  one.SetClipCache(cache);
  EXPECT_EQ(one.LoadClip("Audio/glass1")->wav, real->wav);
  EXPECT_EQ(cache->Get(key), real->wav);

  // Damaged on disk: the cache drops it and the clip is made again.
  {
    std::fstream f(cache->PathOf(key), std::ios::in | std::ios::out | std::ios::binary);
    // Opening for both reading and writing keeps the contents, so this overwrites the third byte
    // from the end in place. The enclosing block closes the stream, which flushes the damage
    // before the next load.
    f.seekp(-3, std::ios::end);
    f.put('\x11');
  }
  Resources two(FROSTPOP_DATA_DIR);
  two.SetClipCache(cache);
  EXPECT_EQ(two.LoadClip("Audio/glass1")->wav, real->wav);
  EXPECT_EQ(cache->Get(key), real->wav);
}

TEST(ClipCacheKeyTest, NamesTheClipAndTheBuild) {
  const std::string a = Resources::ClipCacheKey("glass1"), b = Resources::ClipCacheKey("glass2");
  if (platform::BuildIdentity().empty()) {
    EXPECT_TRUE(a.empty());
    return;
  }
  EXPECT_NE(a, b);
  EXPECT_NE(a.find(platform::BuildIdentity()), std::string::npos);
}

}  // namespace
}  // namespace engine
