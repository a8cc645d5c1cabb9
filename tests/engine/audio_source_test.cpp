// Audio sources against a fake device: main voice, one-shots, volume and mute, clips named in
// templates, play-once at a point, teardown, and a world without sound.
#include "engine/audio_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/register.h"
#include "engine/resources.h"
#include "engine/template.h"
#include "engine/world.h"
#include "platform/backend.h"

using namespace engine;
using nlohmann::json;
using platform::VoiceId;

namespace {

// Keeps every voice it was asked for; a voice sounds until stopped or until the test ends its clip.
struct FakeAudio : platform::AudioDevice {
  // Member order matters: Play fills a voice from a braced list of clip, source, volume and loop,
  // and leaves playing at its default of true.
  struct Voice {
    std::string clip, source;
    float volume = 0;
    bool loop = false, playing = true;
  };
  // Entries are never erased, so a stopped voice can still be inspected. Ids only grow, so the
  // last key is the newest voice.
  std::map<VoiceId, Voice> voices;
  std::vector<Played> played;
  // Starts at 1 because 0 is what Play returns when nothing was started.
  VoiceId next = 1;

  VoiceId Play(const std::shared_ptr<const platform::ClipData>& clip, float volume, bool loop,
               const std::string& source) override {
    if (!clip) return 0;
    voices[next] = {clip->name, source, volume, loop};
    played.push_back({clip->name, source, volume, loop});
    return next++;
  }
  void Stop(VoiceId v) override {
    // An unknown id is ignored; a known voice is only marked as stopped.
    if (auto it = voices.find(v); it != voices.end()) it->second.playing = false;
  }
  void SetVolume(VoiceId v, float volume) override {
    if (auto it = voices.find(v); it != voices.end()) it->second.volume = volume;
  }
  bool IsPlaying(VoiceId v) const override {
    auto it = voices.find(v);
    return it != voices.end() && it->second.playing;
  }
  void PauseAll(bool) override {}
  // Hands over the log and leaves it empty, so each call reports only the starts since the
  // previous one.
  std::vector<Played> TakePlayed() override { return std::exchange(played, {}); }

  int Sounding() const {
    int n = 0;
    for (auto& [id, v] : voices) n += v.playing;
    return n;
  }
  // Needs at least one voice. It goes by start order, so a voice that has already stopped still
  // counts.
  const Voice& Last() const { return voices.rbegin()->second; }
  VoiceId LastId() const { return voices.rbegin()->first; }
};

std::shared_ptr<const platform::ClipData> Clip(const char* name) {
  auto c = std::make_shared<platform::ClipData>();
  c->name = name;
  c->seconds = 1;
  return c;
}

struct AudioSourceTest : ::testing::Test {
  void SetUp() override { world.SetAudio(&audio); }
  AudioSource* Make(const char* name = "as_sfx") { return world.CreateObject(name)->AddComponent<AudioSource>(); }
  // Declared before the world and so destroyed after it: the device pointer given in SetUp stays
  // valid while the world is torn down.
  FakeAudio audio;
  World world;
};

TEST_F(AudioSourceTest, PlayRestartsTheMainVoiceWhileOneShotsOverlap) {
  auto* as = Make("as_bgm");
  as->SetClip(Clip("game"));
  as->loop = true;
  as->source = "bgm";
  as->SetVolume(0.5f);
  as->Play();
  // Taken before the second Play, after which LastId names the replacement.
  VoiceId first = audio.LastId();
  EXPECT_TRUE(as->isPlaying());
  as->Play();
  EXPECT_FALSE(audio.IsPlaying(first));
  EXPECT_EQ(audio.Sounding(), 1);

  // The factor multiplies the source's volume: 0.5 * 0.5 gives the 0.25 expected below. Without a
  // factor the one-shot plays at the source's 0.5.
  as->PlayOneShot(Clip("glass1"), 0.5f);
  as->PlayOneShot(Clip("glass2"));
  EXPECT_EQ(audio.Sounding(), 3);
  as->Stop();
  EXPECT_FALSE(as->isPlaying());
  EXPECT_EQ(audio.Sounding(), 2);  // one-shots are not the main voice's to stop
  as->Play();
  EXPECT_EQ(audio.Sounding(), 3);

  auto played = audio.TakePlayed();
  ASSERT_EQ(played.size(), 5u);
  // The five starts in order. One-shots do not loop even though the source does, but they carry
  // its source label.
  struct Want {
    const char* clip;
    float volume;
    bool loop;
  } want[] = {{"game", 0.5f, true},
              {"game", 0.5f, true},
              {"glass1", 0.25f, false},
              {"glass2", 0.5f, false},
              {"game", 0.5f, true}};
  for (size_t i = 0; i < played.size(); ++i) {
    EXPECT_EQ(played[i].clip, want[i].clip) << i;
    EXPECT_EQ(played[i].source, "bgm") << i;
    EXPECT_FLOAT_EQ(played[i].volume, want[i].volume) << i;
    EXPECT_EQ(played[i].loop, want[i].loop) << i;
  }
}

TEST_F(AudioSourceTest, VolumeAndMuteReachTheVoicesThatSound) {
  auto* as = Make();
  as->SetClip(Clip("item"));
  as->Play();
  VoiceId main = audio.LastId();
  as->PlayOneShot(Clip("combo"), 0.5f);
  VoiceId shot = audio.LastId();
  // Volumes are clamped to 0..1 and NaN becomes 0. The one-shot keeps its factor of 0.5 on top of
  // the clamped value: setting 2.0 gives 1.0 and 0.5. After two cases at zero, 0.4 must bring it
  // back to 0.2, so the factor cannot be derived from the voice's current volume. The last case
  // also leaves the 0.4 that unmuting restores.
  struct Case {
    float set, stored;
  } cases[] = {{0.8f, 0.8f}, {2.0f, 1.0f}, {-1.0f, 0.0f}, {std::nanf(""), 0.0f}, {0.4f, 0.4f}};
  for (const Case& c : cases) {
    as->SetVolume(c.set);
    EXPECT_FLOAT_EQ(as->volume(), c.stored) << c.set;
    EXPECT_FLOAT_EQ(audio.voices[main].volume, c.stored) << c.set;
    EXPECT_FLOAT_EQ(audio.voices[shot].volume, c.stored * 0.5f) << c.set;
  }
  as->SetMute(true);
  EXPECT_FLOAT_EQ(audio.voices[main].volume, 0);
  as->SetMute(false);
  EXPECT_FLOAT_EQ(audio.voices[main].volume, 0.4f);
  // The main voice ends by itself: isPlaying asks the device.
  audio.voices[main].playing = false;
  EXPECT_FALSE(as->isPlaying());
}

TEST_F(AudioSourceTest, PlayClipAtPointPlaysOnceAtItsOwnVolume) {
  auto* as = Make();
  as->SetVolume(0.1f);  // no source's volume applies
  VoiceId v = AudioSource::PlayClipAtPoint(world, Clip("wow"), {0, 0, -10}, 1.0f);
  ASSERT_NE(v, 0);
  // Also empties the log, so the check after the null clip sees only what that call started.
  auto played = audio.TakePlayed();
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0].clip, "wow");
  EXPECT_EQ(played[0].source, "oneshot");
  EXPECT_FLOAT_EQ(played[0].volume, 1.0f);
  EXPECT_FALSE(played[0].loop);
  EXPECT_EQ(AudioSource::PlayClipAtPoint(world, nullptr, {}, 1.0f), 0);  // a missing clip: silence
  EXPECT_TRUE(audio.TakePlayed().empty());
}

TEST_F(AudioSourceTest, DestroyingTheSourceStopsItsVoices) {
  auto* as = Make();
  as->SetClip(Clip("fall"));
  as->loop = true;
  as->Play();
  as->PlayOneShot(Clip("glass3"));
  AudioSource::PlayClipAtPoint(world, Clip("hurray"), {}, 1);
  as->object().Destroy();
  EXPECT_EQ(audio.Sounding(), 3);  // alive until the end of the frame
  // The end of this frame carries out the destruction, which stops both the looping main voice and
  // the one-shot.
  world.Step(0.1f);
  EXPECT_EQ(audio.Sounding(), 1);  // the play-once voice belongs to no source
  EXPECT_EQ(audio.Last().clip, "hurray");
}

TEST_F(AudioSourceTest, TemplateClipIsLoadedWhenFirstPlayed) {
  RegisterEngineComponents();
  Resources res(FROSTPOP_DATA_DIR);
  world.SetResources(&res);
  Object* o = InstantiateJson(json::parse(R"({"name": "as_ui", "components": [{"type": "AudioSource",
      "clip": "Audio/glass1", "volume": 0.5, "loop": false, "playOnAwake": true, "source": "ui"}]})"),
                              nullptr, &res, "test");
  ASSERT_NE(o, nullptr);
  // No frame has run yet: playOnAwake starts the clip during instantiation.
  auto played = audio.TakePlayed();
  ASSERT_EQ(played.size(), 1u);
  auto clip = res.LoadClip("Audio/glass1");
  ASSERT_TRUE(clip);
  EXPECT_EQ(played[0].clip, clip->name);
  EXPECT_EQ(played[0].source, "ui");
  EXPECT_FLOAT_EQ(played[0].volume, 0.5f);
  // Compares pointers, so loading the same path twice must yield the same shared clip.
  EXPECT_EQ(o->GetComponent<AudioSource>()->clip(), clip);

  Log::SetEcho(false);
  // Drops earlier lines, so the count below covers only the missing clip's load and its two plays.
  Log::TakeRecorded();
  auto* missing = Make("as_missing");
  TemplateContext ctx(&missing->object(), &res, "test");
  missing->Load(json::parse(R"({"clip": "Audio/no_such_clip"})"), ctx);
  missing->Play();
  missing->Play();
  EXPECT_TRUE(audio.TakePlayed().empty());
  EXPECT_EQ(Log::TakeRecorded().size(), 1u);  // reported once, not on every play
  Log::SetEcho(true);
  // The resources are local to this test and die before the fixture's world, so the world must let
  // go of them first.
  world.SetResources(nullptr);
}

TEST_F(AudioSourceTest, WithoutADeviceEverythingIsSilent) {
  // Replaces the fake set in SetUp, which stays around to show at the end that no voice reached
  // it.
  world.SetAudio(nullptr);
  auto* as = Make();
  as->SetClip(Clip("item"));
  as->Play();
  as->PlayOneShot(Clip("combo"), 1);
  as->SetVolume(0.3f);
  EXPECT_FLOAT_EQ(as->volume(), 0.3f);
  EXPECT_FALSE(as->isPlaying());
  as->Stop();
  EXPECT_EQ(AudioSource::PlayClipAtPoint(world, Clip("wow"), {}, 1), 0);
  as->object().Destroy();
  world.Step(0.1f);
  EXPECT_TRUE(audio.voices.empty());
}

}  // namespace
