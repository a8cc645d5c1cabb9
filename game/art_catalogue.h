// The game's own art, drawn and synthesised in code, offered to the engine as its catalogue.
// Header-only so that a harness linking the engine and the art without the game can register it too.
#pragma once

#include "art/audio.h"
#include "art/sprites.h"
#include "engine/resources.h"

namespace game {

inline engine::ArtCatalogue BuiltInArt() {
  engine::ArtCatalogue c;
  c.spriteNames = [](std::string_view atlas) { return art::SpriteNames(atlas); };
  c.buildSprite = [](std::string_view atlas,
                     std::string_view sprite) -> std::optional<engine::ArtCatalogue::SpriteSource> {
    auto built = art::BuildSprite(atlas, sprite);
    if (!built) return std::nullopt;
    return engine::ArtCatalogue::SpriteSource{std::move(built->svg), static_cast<float>(built->width),
                                              static_cast<float>(built->height)};
  };
  c.synthesizeClip = [](std::string_view name) -> std::optional<engine::ArtCatalogue::ClipSource> {
    auto pcm = art::SynthesizeClip(name);
    if (!pcm) return std::nullopt;
    engine::ArtCatalogue::ClipSource clip;
    clip.seconds = static_cast<float>(pcm->samples.size()) / static_cast<float>(pcm->channels * pcm->sampleRate);
    clip.wav = art::EncodeWav(*pcm);
    return clip;  // the samples leave with pcm: only the WAV is held while the cache is written
  };
  return c;
}

}  // namespace game
