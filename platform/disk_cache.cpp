// The cache folder: one checked file per entry, atomic replacement, eviction by last use.
#include "platform/disk_cache.h"

#include <SDL_log.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(_WIN32)
#include <process.h>
// Stores byte payloads under string keys, one file each, and checks a file before handing out its
// data. Get, GetInto and Locate share OpenEntry, which checks the header, key and file size; they
// then hash the payload and, on success, renew the file's modification time, which EvictLocked
// sorts by. Files that fail an integrity check go to Discard. Put writes a temporary file, renames
// it over the entry, then updates bytes_ under mutex_ and evicts when the total passes the budget.
// CountLocked and EvictLocked expect the caller to hold that mutex.
#define FROSTPOP_GETPID _getpid
#else
#include <unistd.h>
#define FROSTPOP_GETPID getpid
#endif

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr uint64_t kGolden = 0x9E3779B97F4A7C15ull;
constexpr uint64_t kMulA = 0xBF58476D1CE4E5B9ull;
constexpr uint64_t kMulB = 0x94D049BB133111EBull;
constexpr uint64_t kMulC = 0xD6E8FEB86659FD93ull;

// r must lie between 1 and 63, because shifting a 64-bit value by 64 is undefined.
uint64_t Rotl(uint64_t x, int r) {
  return (x << r) | (x >> (64 - r));
}

uint64_t Load64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

uint64_t Finish(uint64_t h) {
  h ^= h >> 30;
  h *= kMulA;
  h ^= h >> 27;
  h *= kMulB;
  h ^= h >> 31;
  return h;
}

// Four independent lanes keep the multiplier busy: a 4 MB raster hashes in well under a millisecond.
uint64_t Lane(uint64_t acc, uint64_t word) {
  return Rotl(acc + word * kMulC, 31) * kGolden;
}

constexpr char kMagic[4] = {'F', 'P', 'C', 'E'};
constexpr const char* kSuffix = ".fpc";
constexpr uint32_t kMaxKeyBytes = 4096;
// A temporary file this old belongs to a writer that died; younger ones may still be in use.
constexpr auto kStaleTemp = std::chrono::minutes(10);

struct Header {
  char magic[4];
  uint32_t version;
  uint32_t keySize;
  uint32_t headerCheck;  // over the fields above and the key, so a damaged header is caught too
  uint64_t payloadSize;
  uint64_t payloadHash;
};
// The struct is hashed and written as raw bytes, so it must have no padding: four 4-byte fields
// and two 8-byte ones make exactly 32.
static_assert(sizeof(Header) == 32);

// The check field is zeroed in a copy because Put calls this before the field is filled and
// OpenEntry after; both must hash the same bytes. The hash of the fields then seeds the hash of
// the key.
uint32_t HeaderCheck(const Header& h, std::string_view key) {
  Header copy = h;
  copy.headerCheck = 0;
  const uint64_t fields = Hash64(&copy, sizeof copy, 0x51);
  return static_cast<uint32_t>(Hash64(key, fields));
}

bool IsTemp(const fs::path& p) {
  return p.filename().string().find(".tmp") != std::string::npos;
}

// The hash fed in pieces, for payloads checked while they stream from disk.
class Hasher {
 public:
  explicit Hasher(uint64_t seed) : a_(seed + kGolden), b_(seed ^ kMulA), c_(seed - kGolden), d_(~seed * kMulB) {}

  // The result does not depend on how the input is cut up. After 20 bytes, another 20 give 12 to
  // complete the 32-byte buffer, which is mixed in, and the last 8 wait in the buffer, just as
  // after one call with 40.
  void Update(const void* data, size_t size) {
    if (size == 0) return;  // `data` may then be null, which memcpy must never see
    const auto* p = static_cast<const uint8_t*>(data);
    total_ += size;
    if (fill_ > 0) {
      const size_t take = std::min(size, 32 - fill_);
      std::memcpy(buffer_ + fill_, p, take);
      fill_ += take, p += take, size -= take;
      if (fill_ < 32) return;
      Block(buffer_);
      fill_ = 0;
    }
    for (; size >= 32; p += 32, size -= 32) Block(p);
    std::memcpy(buffer_, p, size);
    fill_ = size;
  }

  uint64_t Final() const {
    uint64_t h = Rotl(a_, 1) + Rotl(b_, 7) + Rotl(c_, 12) + Rotl(d_, 18) + total_ * kGolden;
    const uint8_t* p = buffer_;
    size_t size = fill_;
    for (; size >= 8; p += 8, size -= 8) h = Finish(h ^ Load64(p));
    uint64_t tail = 0;
    for (size_t i = 0; i < size; ++i) tail |= uint64_t(p[i]) << (8 * i);
    // At most 7 bytes remain, so tail fills the low 56 bits and the count sits above them from bit
    // 59, without overlap.
    return Finish(h ^ tail ^ (uint64_t(size) << 59));
  }

 private:
  void Block(const uint8_t* p) {
    a_ = Lane(a_, Load64(p));
    b_ = Lane(b_, Load64(p + 8));
    c_ = Lane(c_, Load64(p + 16));
    d_ = Lane(d_, Load64(p + 24));
  }

  uint64_t a_, b_, c_, d_;
  uint64_t total_ = 0;
  uint8_t buffer_[32] = {};
  size_t fill_ = 0;
};

}  // namespace

uint64_t Hash64(const void* data, size_t size, uint64_t seed) {
  Hasher h(seed);
  h.Update(data, size);
  return h.Final();
}

struct DiskCache::Entry {
  Header header;
  fs::path path;
};

DiskCache::DiskCache(fs::path dir, uint64_t budgetBytes) : dir_(std::move(dir)), budget_(budgetBytes) {}

fs::path DiskCache::DefaultDir() {
#if defined(_WIN32)
  if (const char* local = std::getenv("LOCALAPPDATA"); local && *local) return fs::path(local) / "frostpop" / "cache";
  return {};
#else
  // A relative XDG_CACHE_HOME is passed over in favour of HOME. If neither serves, the empty path
  // makes reads miss and Put return false.
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/') return fs::path(xdg) / "frostpop";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".cache" / "frostpop";
  return {};
#endif
}

// Two hashes with different seeds give a name of 32 hex digits. The name alone does not prove the
// key, so OpenEntry also compares the key stored in the file.
fs::path DiskCache::PathOf(std::string_view key) const {
  return dir_ / fmt::format("{:016x}{:016x}{}", Hash64(key, 1), Hash64(key, 2), kSuffix);
}

// Takes mutex_ itself, so it must not be called with the lock held. Before the first count there
// is nothing to subtract, since the later scan will not see the removed file.
void DiskCache::Discard(const fs::path& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (!fs::remove(path, ec)) return;
  std::lock_guard lock(mutex_);
  if (counted_ && !ec) bytes_ -= std::min<uint64_t>(bytes_, size);
}

// Opens and checks everything but the payload hash; `*file` is left at the payload's first byte.
std::optional<DiskCache::Entry> DiskCache::OpenEntry(std::string_view key, FILE** file) {
  *file = nullptr;
  if (dir_.empty()) return std::nullopt;
  Entry entry{Header{}, PathOf(key)};
  std::error_code ec;
  const uint64_t fileSize = fs::file_size(entry.path, ec);
  if (ec) return std::nullopt;  // simply not cached yet
  FILE* f = std::fopen(entry.path.string().c_str(), "rb");
  if (!f) return std::nullopt;
  Header& h = entry.header;
  std::string stored;
  // The order matters: keySize is matched to the key before it sizes a buffer, and payloadSize is
  // tied to the real file length before Get allocates that much. A 10-byte key with a 100-byte
  // payload needs a file of exactly 142 bytes.
  bool ok = std::fread(&h, sizeof h, 1, f) == 1 && std::memcmp(h.magic, kMagic, 4) == 0 &&
            h.version == kFormatVersion && h.keySize == key.size() && h.keySize <= kMaxKeyBytes &&
            fileSize == sizeof h + h.keySize + h.payloadSize;
  if (ok) {
    stored.resize(h.keySize);
    ok = std::fread(stored.data(), 1, stored.size(), f) == stored.size() && stored == key &&
         h.headerCheck == HeaderCheck(h, key);
  }
  if (!ok) {
    // Closed before Discard, because Windows does not delete a file that is still open this way.
    std::fclose(f);
    Discard(entry.path);
    return std::nullopt;
  }
  *file = f;
  return entry;
}

std::optional<std::vector<uint8_t>> DiskCache::Get(std::string_view key) {
  FILE* f = nullptr;
  auto entry = OpenEntry(key, &f);
  if (!entry) return std::nullopt;
  std::vector<uint8_t> payload(entry->header.payloadSize);
  const bool ok = std::fread(payload.data(), 1, payload.size(), f) == payload.size() &&
                  Hash64(payload.data(), payload.size()) == entry->header.payloadHash;
  std::fclose(f);
  if (!ok) {
    Discard(entry->path);
    return std::nullopt;
  }
  std::error_code ec;
  fs::last_write_time(entry->path, fs::file_time_type::clock::now(), ec);  // the eviction order is by use
  return payload;
}

bool DiskCache::GetInto(std::string_view key, void* dst, size_t size) {
  FILE* f = nullptr;
  auto entry = OpenEntry(key, &f);
  if (!entry) return false;
  // A different size is no damage, so the entry stays for a caller that expects that size.
  if (entry->header.payloadSize != size) {
    std::fclose(f);
    return false;
  }
  const bool ok = std::fread(dst, 1, size, f) == size && Hash64(dst, size) == entry->header.payloadHash;
  std::fclose(f);
  if (!ok) {
    Discard(entry->path);
    return false;
  }
  std::error_code ec;
  fs::last_write_time(entry->path, fs::file_time_type::clock::now(), ec);
  return true;
}

std::optional<DiskCache::Location> DiskCache::Locate(std::string_view key) {
  FILE* f = nullptr;
  auto entry = OpenEntry(key, &f);
  if (!entry) return std::nullopt;
  // The seed must equal the default one Put uses for payloadHash, or intact entries would be
  // discarded.
  Hasher hasher(0);
  std::vector<uint8_t> piece(256 << 10);
  uint64_t left = entry->header.payloadSize;
  while (left > 0) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(left, piece.size()));
    // A short read leaves left above 0, which counts as damage below. A 600 KiB payload is read as
    // 256, 256 and 88 KiB.
    if (std::fread(piece.data(), 1, want, f) != want) break;
    hasher.Update(piece.data(), want);
    left -= want;
  }
  std::fclose(f);
  if (left > 0 || hasher.Final() != entry->header.payloadHash) {
    Discard(entry->path);
    return std::nullopt;
  }
  std::error_code ec;
  fs::last_write_time(entry->path, fs::file_time_type::clock::now(), ec);
  return Location{entry->path, sizeof(Header) + entry->header.keySize, entry->header.payloadSize};
}

bool DiskCache::Put(std::string_view key, std::span<const uint8_t> payload) {
  if (dir_.empty() || !writable_ || key.size() > kMaxKeyBytes) return false;
  Header h{};
  std::memcpy(h.magic, kMagic, 4);
  h.version = kFormatVersion;
  h.keySize = static_cast<uint32_t>(key.size());
  h.payloadSize = payload.size();
  h.payloadHash = Hash64(payload.data(), payload.size());
  // Filled last, because it covers the other header fields.
  h.headerCheck = HeaderCheck(h, key);
  const uint64_t size = sizeof h + key.size() + payload.size();
  // EvictLocked spares the newest entry, so one larger than the budget would keep the folder over
  // it.
  if (size > budget_) return false;

  const fs::path path = PathOf(key);
  fs::path temp;
  {
    std::lock_guard lock(mutex_);
    temp = path;
    // The process id separates processes sharing the folder, and the serial, raised under the
    // lock, separates threads of this one.
    temp += fmt::format(".tmp{}-{}", FROSTPOP_GETPID(), ++tempSerial_);
  }
  std::error_code ec;
  fs::create_directories(dir_, ec);
  FILE* f = std::fopen(temp.string().c_str(), "wb");
  bool ok = f && std::fwrite(&h, sizeof h, 1, f) == 1 && std::fwrite(key.data(), 1, key.size(), f) == key.size() &&
            std::fwrite(payload.data(), 1, payload.size(), f) == payload.size();
  // Buffered data may reach the disk only here, so a full disk can show up as a failed close; the
  // entry must not be renamed into place then.
  if (f && std::fclose(f) != 0) ok = false;
  const uint64_t replaced = ok ? fs::file_size(path, ec) : 0;
  // Saved now because the rename overwrites ec.
  const bool hadOld = ok && !ec;
  if (ok) {
    fs::rename(temp, path, ec);
    ok = !ec;
  }
  if (!ok) {
    fs::remove(temp, ec);
    std::lock_guard lock(mutex_);
    if (!warnedWrite_) {
      SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "cache: cannot write in %s; every start remakes its pictures and sound",
                  dir_.string().c_str());
      warnedWrite_ = true;
    }
    return false;
  }
  std::lock_guard lock(mutex_);
  if (!counted_) {
    CountLocked();  // the scan already sees the new file
  } else {
    // Replacing a 300-byte file with one of 500 adds 500 and takes off 300, so the total grows by
    // 200.
    bytes_ += size;
    if (hadOld) bytes_ -= std::min(bytes_, replaced);
  }
  if (bytes_ > budget_) EvictLocked();
  return true;
}

uint64_t DiskCache::bytes() {
  std::lock_guard lock(mutex_);
  if (!counted_) CountLocked();
  return bytes_;
}

void DiskCache::CountLocked() {
  // Set even if the folder cannot be read; the total then starts at 0 and is not scanned for
  // again.
  counted_ = true;
  bytes_ = 0;
  std::error_code ec;
  const auto now = fs::file_time_type::clock::now();
  for (const auto& e : fs::directory_iterator(dir_, ec)) {
    std::error_code fileEc;
    if (!e.is_regular_file(fileEc)) continue;
    if (IsTemp(e.path())) {
      if (now - e.last_write_time(fileEc) > kStaleTemp) fs::remove(e.path(), fileEc);
      continue;
    }
    if (e.path().extension() == kSuffix) bytes_ += e.file_size(fileEc);
  }
}

// Down to three quarters of the budget, so that a full folder is not rescanned on every write.
void DiskCache::EvictLocked() {
  struct File {
    fs::file_time_type used;
    uint64_t size;
    fs::path path;
  };
  std::vector<File> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir_, ec)) {
    std::error_code fileEc;
    if (!e.is_regular_file(fileEc) || e.path().extension() != kSuffix || IsTemp(e.path())) continue;
    files.push_back({e.last_write_time(fileEc), e.file_size(fileEc), e.path()});
  }
  std::sort(files.begin(), files.end(), [](const File& x, const File& y) { return x.used < y.used; });
  // Summed afresh from the scan, which also picks up what other processes stored or removed.
  bytes_ = 0;
  for (const File& f : files) bytes_ += f.size;
  // With a budget of 1000 and files of 300, 400 and 350 bytes, oldest first, the total is 1050 and
  // the target 750; removing the first reaches 750 and the loop stops.
  const uint64_t target = budget_ / 4 * 3;
  // The newest entry is the one just written; it stays even if the rest must all go.
  for (size_t i = 0; i + 1 < files.size() && bytes_ > target; ++i) {
    std::error_code removeEc;
    if (fs::remove(files[i].path, removeEc)) bytes_ -= std::min(bytes_, files[i].size);
  }
}

}  // namespace platform
