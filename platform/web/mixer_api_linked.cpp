// SDL2_mixer linked into the program: a browser loads no libraries at run time.
#include "platform/sdl/mixer_api.h"
#include "platform/sdl/sdl_handles.h"

namespace platform {

const MixerApi* Mixer(std::string* /*why*/) {
  static const MixerApi api{
      Mix_OpenAudio,      Mix_CloseAudio,   Mix_QuerySpec,   Mix_AllocateChannels, Mix_QuickLoad_RAW, Mix_LoadWAV_RW,
      Mix_FreeChunk,      Mix_LoadMUS_RW,   Mix_FreeMusic,   Mix_PlayChannel,      Mix_HaltChannel,   Mix_Playing,
      Mix_Paused,         Mix_Pause,        Mix_Resume,      Mix_Volume,           Mix_GetChunk,      Mix_PlayMusic,
      Mix_HaltMusic,      Mix_PlayingMusic, Mix_PausedMusic, Mix_PauseMusic,       Mix_ResumeMusic,   Mix_VolumeMusic,
      Mix_RegisterEffect, Mix_SetPostMix,
  };
  // Every entry filled: a function added to the table and left out here would be a null call the
  // first time the sound starts, which only a browser would show.
  static_assert(sizeof(MixerApi) == 26 * sizeof(void (*)()), "list every MixerApi function above");
  return &api;
}

void SdlDeleter::operator()(Mix_Chunk* p) const {
  if (p) Mix_FreeChunk(p);
}

void SdlDeleter::operator()(Mix_Music* p) const {
  if (p) Mix_FreeMusic(p);
}

}  // namespace platform
