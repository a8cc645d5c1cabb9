// A bounded folder of data the game can always remake (rasterised pictures, synthesised sound),
// kept between runs so that a warm start reads what a cold one computed.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A fast 64-bit hash of bytes for cache keys and payload checks; not for anything an attacker
// chooses to collide.
uint64_t Hash64(const void* data, size_t size, uint64_t seed = 0);
inline uint64_t Hash64(std::string_view text, uint64_t seed = 0) {
  return Hash64(text.data(), text.size(), seed);
}

// Every entry is one file: a header naming its key, its size and a hash of its payload, then the
// payload. A file that is cut short, altered, of another format version or of another key reads
// as absent and is removed, so the caller remakes the data and stores it again. Writes go to a
// temporary file that is renamed into place, so a reader sees the old entry, the new one or none.
// When the folder outgrows its budget the entries used longest ago go first. Safe to use from
// several threads, and from two game processes sharing the folder.
class DiskCache {
 public:
  // Bump when the entry layout changes; the entries of another version are then ignored.
  static constexpr uint32_t kFormatVersion = 1;

  DiskCache(std::filesystem::path dir, uint64_t budgetBytes);
  DiskCache(const DiskCache&) = delete;
  DiskCache& operator=(const DiskCache&) = delete;

  // $XDG_CACHE_HOME/frostpop, else ~/.cache/frostpop; empty when neither variable is set.
  static std::filesystem::path DefaultDir();

  std::optional<std::vector<uint8_t>> Get(std::string_view key);
  // Reads a payload of exactly `size` bytes straight into `dst` (a texture's pixels, say). False
  // when Get would give nothing or the stored payload has another size; `dst` may then hold junk.
  bool GetInto(std::string_view key, void* dst, size_t size);
  // Where a checked entry's payload lies in its file, for data read from the file itself while it
  // is used (music streamed as it plays) rather than held in memory. The payload is checked in
  // pieces, so checking costs no memory; nothing (and the file removed) as Get when it is damaged.
  struct Location {
    std::filesystem::path path;
    uint64_t offset = 0, size = 0;
  };
  std::optional<Location> Locate(std::string_view key);
  // False when the entry cannot be written (read-only folder, full disk, larger than the budget).
  bool Put(std::string_view key, std::span<const uint8_t> payload);

  // Off: Put stores nothing more and says so (reading goes on). For a cache that should keep only
  // what one phase of a run makes.
  void SetWritable(bool writable) { writable_ = writable; }
  bool writable() const { return writable_; }

  // Bytes of all entries in the folder as this process last counted them.
  uint64_t bytes();
  uint64_t budget() const { return budget_; }
  const std::filesystem::path& dir() const { return dir_; }
  std::filesystem::path PathOf(std::string_view key) const;

 private:
  struct Entry;
  std::optional<Entry> OpenEntry(std::string_view key, FILE** file);
  void Discard(const std::filesystem::path& path);
  void CountLocked();
  void EvictLocked();

  std::filesystem::path dir_;
  uint64_t budget_;
  std::mutex mutex_;      // guards the counts below
  bool counted_ = false;  // the folder is scanned once, at the first write
  uint64_t bytes_ = 0;
  uint64_t tempSerial_ = 0;
  bool warnedWrite_ = false;
  std::atomic<bool> writable_{true};
};

}  // namespace platform
