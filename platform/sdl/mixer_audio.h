// The SDL2_mixer audio device: clips decoded once, 32 effect channels, voices checked by generation.
#pragma once

#include <memory>
#include <string>

#include "platform/backend.h"

namespace platform {

// Opens the sound card (44.1 kHz stereo). Null with the mixer's reason in `why` if there is no sound;
// the caller then carries on with a silent device.
std::unique_ptr<AudioDevice> OpenMixerAudio(std::string* why);
// The mixer, or, when it cannot open, a device that plays nothing, with one warning: the game
// runs silent rather than not at all.
std::unique_ptr<AudioDevice> OpenMixerAudioOrSilence();

}  // namespace platform
