// SDL2_mixer linked into the program: a browser loads no libraries at run time.
#include "platform/sdl/mixer_api.h"
#include "platform/sdl/sdl_handles.h"

namespace platform {

const MixerApi* Mixer(std::string* /*why*/) {
  static const MixerApi api{
      Mix_OpenAudio, Mix_CloseAudio,   Mix_QuerySpec,   Mix_AllocateChannels, Mix_QuickLoad_RAW, Mix_LoadWAV_RW,
      Mix_FreeChunk, Mix_LoadMUS_RW,   Mix_FreeMusic,   Mix_PlayChannel,      Mix_HaltChannel,   Mix_Playing,
      Mix_Paused,    Mix_Pause,        Mix_Resume,      Mix_Volume,           Mix_GetChunk,      Mix_PlayMusic,
      Mix_HaltMusic, Mix_PlayingMusic, Mix_PausedMusic, Mix_PauseMusic,       Mix_ResumeMusic,   Mix_VolumeMusic,
  };
  return &api;
}

void SdlDeleter::operator()(Mix_Chunk* p) const {
  if (p) Mix_FreeChunk(p);
}

void SdlDeleter::operator()(Mix_Music* p) const {
  if (p) Mix_FreeMusic(p);
}

}  // namespace platform
