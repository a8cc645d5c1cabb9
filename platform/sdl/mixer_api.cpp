// Loading SDL2_mixer by name on first use.
#include "platform/sdl/mixer_api.h"

#include <dlfcn.h>

#include "platform/sdl/sdl_handles.h"

namespace platform {

namespace {

// Opens SDL2_mixer at run time and looks up each function by name into one table, which the rest
// of the program calls through. The result is all or nothing: one missing function makes Mixer
// return null, so callers need not test single entries. The deleters for chunks and music use the
// same table.
struct Loaded {
  MixerApi api{};
  std::string error;
  bool ok = false;
};

// F is deduced from the table field, so the untyped address from dlsym gets exactly the signature
// declared in the header. Only the first missing name is kept as the error.
template <class F>
bool Bind(void* lib, const char* name, F* fn, std::string* error) {
  *fn = reinterpret_cast<F>(dlsym(lib, name));
  if (!*fn && error->empty()) *error = std::string("SDL2_mixer has no ") + name;
  return *fn != nullptr;
}

Loaded Load() {
  Loaded l;
  // The run-time name of the library the build was made against (libsdl2-mixer-2.0-0 on Debian).
  void* lib = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    const char* why = dlerror();
    l.error = std::string("cannot load SDL2_mixer: ") + (why ? why : "not found");
    return l;
  }
  MixerApi& a = l.api;
  std::string& e = l.error;
  bool ok = Bind(lib, "Mix_OpenAudio", &a.OpenAudio, &e);
  // Unlike &&, the &= still runs each lookup after a failure, so every field is assigned.
  ok &= Bind(lib, "Mix_CloseAudio", &a.CloseAudio, &e);
  ok &= Bind(lib, "Mix_QuerySpec", &a.QuerySpec, &e);
  ok &= Bind(lib, "Mix_AllocateChannels", &a.AllocateChannels, &e);
  ok &= Bind(lib, "Mix_QuickLoad_RAW", &a.QuickLoad_RAW, &e);
  ok &= Bind(lib, "Mix_LoadWAV_RW", &a.LoadWAV_RW, &e);
  ok &= Bind(lib, "Mix_FreeChunk", &a.FreeChunk, &e);
  ok &= Bind(lib, "Mix_LoadMUS_RW", &a.LoadMUS_RW, &e);
  ok &= Bind(lib, "Mix_FreeMusic", &a.FreeMusic, &e);
  ok &= Bind(lib, "Mix_PlayChannel", &a.PlayChannel, &e);
  ok &= Bind(lib, "Mix_HaltChannel", &a.HaltChannel, &e);
  ok &= Bind(lib, "Mix_Playing", &a.Playing, &e);
  ok &= Bind(lib, "Mix_Paused", &a.Paused, &e);
  ok &= Bind(lib, "Mix_Pause", &a.Pause, &e);
  ok &= Bind(lib, "Mix_Resume", &a.Resume, &e);
  ok &= Bind(lib, "Mix_Volume", &a.Volume, &e);
  ok &= Bind(lib, "Mix_GetChunk", &a.GetChunk, &e);
  ok &= Bind(lib, "Mix_PlayMusic", &a.PlayMusic, &e);
  ok &= Bind(lib, "Mix_HaltMusic", &a.HaltMusic, &e);
  ok &= Bind(lib, "Mix_PlayingMusic", &a.PlayingMusic, &e);
  ok &= Bind(lib, "Mix_PausedMusic", &a.PausedMusic, &e);
  ok &= Bind(lib, "Mix_PauseMusic", &a.PauseMusic, &e);
  ok &= Bind(lib, "Mix_ResumeMusic", &a.ResumeMusic, &e);
  ok &= Bind(lib, "Mix_VolumeMusic", &a.VolumeMusic, &e);
  ok &= Bind(lib, "Mix_RegisterEffect", &a.RegisterEffect, &e);
  ok &= Bind(lib, "Mix_SetPostMix", &a.SetPostMix, &e);
  l.ok = ok;
  return l;  // the library stays loaded: chunks and music made with it live as long as the process may
}

}  // namespace

const MixerApi* Mixer(std::string* why) {
  // Initialised once, even if several threads arrive together. A failure is kept as well: later
  // calls return the same reason without trying to load again.
  static const Loaded loaded = Load();
  if (!loaded.ok) {
    if (why) *why = loaded.error;
    return nullptr;
  }
  return &loaded.api;
}

// Frees through the table, as the function is known only by its looked-up address. Without a
// loaded library there is nothing to call, and no chunk can have come from it.
void SdlDeleter::operator()(Mix_Chunk* p) const {
  if (const MixerApi* mix = Mixer(); p && mix) mix->FreeChunk(p);
}

// SDL2_mixer stops this music first if it is still playing, so dropping the handle can end the
// sound.
void SdlDeleter::operator()(Mix_Music* p) const {
  if (const MixerApi* mix = Mixer(); p && mix) mix->FreeMusic(p);
}

}  // namespace platform
