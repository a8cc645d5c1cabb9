// SDL2_mixer, loaded when the sound device is opened rather than with the program. It brings some
// forty libraries with it (a synthesiser with its own toolkit, trackers, decoders), whose loading and
// start-up code would otherwise hold back the first picture by several milliseconds.
#pragma once

#include <SDL_mixer.h>

#include <string>

namespace platform {

// The functions the sound device uses; the type of each is taken from SDL_mixer.h.
struct MixerApi {
  decltype(&Mix_OpenAudio) OpenAudio;
  decltype(&Mix_CloseAudio) CloseAudio;
  decltype(&Mix_QuerySpec) QuerySpec;
  decltype(&Mix_AllocateChannels) AllocateChannels;
  decltype(&Mix_QuickLoad_RAW) QuickLoad_RAW;
  decltype(&Mix_LoadWAV_RW) LoadWAV_RW;
  decltype(&Mix_FreeChunk) FreeChunk;
  decltype(&Mix_LoadMUS_RW) LoadMUS_RW;
  decltype(&Mix_FreeMusic) FreeMusic;
  decltype(&Mix_PlayChannel) PlayChannel;
  decltype(&Mix_HaltChannel) HaltChannel;
  decltype(&Mix_Playing) Playing;
  decltype(&Mix_Paused) Paused;
  decltype(&Mix_Pause) Pause;
  decltype(&Mix_Resume) Resume;
  decltype(&Mix_Volume) Volume;
  decltype(&Mix_GetChunk) GetChunk;
  decltype(&Mix_PlayMusic) PlayMusic;
  decltype(&Mix_HaltMusic) HaltMusic;
  decltype(&Mix_PlayingMusic) PlayingMusic;
  decltype(&Mix_PausedMusic) PausedMusic;
  decltype(&Mix_PauseMusic) PauseMusic;
  decltype(&Mix_ResumeMusic) ResumeMusic;
  decltype(&Mix_VolumeMusic) VolumeMusic;
  decltype(&Mix_RegisterEffect) RegisterEffect;
  decltype(&Mix_SetPostMix) SetPostMix;
};

// The library, loaded on the first call and kept for the life of the process; null with the reason
// in `why` when it or one of its functions cannot be found.
const MixerApi* Mixer(std::string* why = nullptr);

}  // namespace platform
