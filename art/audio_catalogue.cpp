// The clip catalogue: names the game plays, routed to their synthesisers, and the WAV export.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "art/audio.h"
#include "art/audio_clips.h"

namespace art {

// Each name here needs its branch in SynthesizeClip: RenderClipsToFolder walks this list, and a
// name without one counts as a failed file.
std::vector<std::string> ClipNames() {
  return {"yuenangu", "game",   "item",   "combo", "nice", "hurray", "wow",   "glass1",
          "glass2",   "glass3", "glass4", "fall",  "kill", "2kill",  "3kill", "nkill"};
}

// Matches the whole name, case included, and synthesises only the clip asked for.
std::optional<Pcm> SynthesizeClip(std::string_view name) {
  using namespace audio;
  if (name == "yuenangu") return SynthYuenangu();
  if (name == "game") return SynthGame();
  if (name == "item") return SynthItem();
  if (name == "combo") return SynthCombo();
  if (name == "nice") return SynthNice();
  if (name == "hurray") return SynthHurray();
  if (name == "wow") return SynthWow();
  if (name == "glass1") return SynthGlass(1);
  if (name == "glass2") return SynthGlass(2);
  if (name == "glass3") return SynthGlass(3);
  if (name == "glass4") return SynthGlass(4);
  if (name == "fall") return SynthFall();
  if (name == "kill") return SynthKill(1);
  if (name == "2kill") return SynthKill(2);
  if (name == "3kill") return SynthKill(3);
  // 4 stands for any larger count, not for exactly four.
  if (name == "nkill") return SynthKill(4);
  return std::nullopt;
}

// Returns 0 if the folder cannot be made. The caller compares the result with the size of
// ClipNames() to tell a full export from a partial one.
int RenderClipsToFolder(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // A folder that already exists is no error, so a repeated export goes on.
  if (ec) {
    std::fprintf(stderr, "audio: cannot create folder %s: %s\n", dir.c_str(), ec.message().c_str());
    return 0;
  }
  int written = 0;
  for (const std::string& name : ClipNames()) {
    const std::optional<Pcm> pcm = SynthesizeClip(name);
    const std::string path = (std::filesystem::path(dir) / (name + ".wav")).string();
    // The test for a missing clip comes first, so `*pcm` is read only when there is one. Either
    // failure skips this file alone and the rest are still written.
    if (!pcm || !WriteWav(*pcm, path)) {
      std::fprintf(stderr, "audio: cannot write %s (check that the folder is writable)\n", path.c_str());
      continue;
    }
    ++written;
  }
  return written;
}

}  // namespace art
