// The synthesiser of each clip of the catalogue; audio_catalogue.cpp routes names to them.
#pragma once

#include "art/audio.h"

namespace art::audio {

Pcm SynthYuenangu();  // night theme loop
Pcm SynthGame();      // day theme loop

Pcm SynthItem();
Pcm SynthCombo();
Pcm SynthNice();
Pcm SynthHurray();
Pcm SynthWow();

Pcm SynthGlass(int variant);  // 1 … 4
Pcm SynthFall();

Pcm SynthKill(int count);  // 1, 2, 3, or 4 for "many"

}  // namespace art::audio
