// The running build: the GNU build-id note of the executable, or its size and time.
#include "platform/build_identity.h"

#include <fmt/format.h>

#include <cstdint>
#include <cstring>
#include <filesystem>

#if defined(__linux__)
#include <elf.h>
#include <link.h>
#endif

namespace platform {

namespace {

#if defined(__linux__)
// The first object dl_iterate_phdr reports is the executable itself.
int FindBuildId(dl_phdr_info* info, size_t, void* out) {
  auto* id = static_cast<std::string*>(out);
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_NOTE) continue;
    // Segment addresses in the header are relative to where the program was loaded, so the load
    // base is added.
    const auto* p = reinterpret_cast<const uint8_t*>(info->dlpi_addr + ph.p_vaddr);
    const uint8_t* end = p + ph.p_memsz;
    while (p + sizeof(ElfW(Nhdr)) <= end) {
      ElfW(Nhdr) note;
      std::memcpy(&note, p, sizeof note);
      const uint8_t* name = p + sizeof note;
      // Name and descriptor are padded to 4 bytes: a size of 5 takes 8, a size of 4 stays 4.
      const uint8_t* desc = name + ((note.n_namesz + 3) & ~3u);
      if (desc + note.n_descsz > end) break;
      // The length 4 counts the terminating zero of "GNU", which memcmp compares too.
      if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
        for (uint32_t b = 0; b < note.n_descsz; ++b) *id += fmt::format("{:02x}", desc[b]);
        // A nonzero return ends dl_iterate_phdr's walk.
        return 1;
      }
      p = desc + ((note.n_descsz + 3) & ~3u);
    }
  }
  return 1;  // only the executable is of interest
}
#endif

std::string Find() {
  std::string id;
#if defined(__linux__)
  dl_iterate_phdr(FindBuildId, &id);
  if (!id.empty()) return "build-" + id;
  // With an error code these calls report failure instead of throwing, and any failure gives an
  // empty identity.
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const auto size = std::filesystem::file_size(exe, ec);
  if (ec) return {};
  const auto time = std::filesystem::last_write_time(exe, ec);
  if (ec) return {};
  return fmt::format("exe-{}-{}", size, time.time_since_epoch().count());
#else
  return id;
#endif
}

}  // namespace

const std::string& BuildIdentity() {
  // Worked out on the first call and kept, so later calls return the same string without searching
  // again.
  static const std::string id = Find();
  return id;
}

}  // namespace platform
