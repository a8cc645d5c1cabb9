// Audio: routes, stored volumes and the one-sound-per-frame queue.
#include "game/media/AudioManager.h"

#include <algorithm>

#include "engine/audio_source.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/store.h"
#include "engine/template.h"
#include "engine/world.h"
#include "game/media/IOManager.h"

namespace {

engine::Ref<AudioManager> g_instance;

constexpr const char* kKeyDefault = "default";
constexpr const char* kKeyBgm = "bgm";
constexpr const char* kKeySfx = "sfx";
constexpr float kFirstRunVolume = 0.5f;

engine::AudioSource* SourceOf(engine::Object& parent, const char* child) {
  engine::Object* o = parent.Find(child);
  return o ? o->GetComponent<engine::AudioSource>() : nullptr;
}

}  // namespace

AudioManager* AudioManager::Instance() {
  return g_instance.get();
}

void AudioManager::Load(const nlohmann::json& fields, engine::TemplateContext& ctx) {
  struct Field {
    const char* key;
    engine::Ref<engine::AudioSource>* slot;
  };
  for (Field f : {Field{"as_bgm", &as_bgm}, Field{"as_sfx", &as_sfx}, Field{"as_ui", &as_ui}}) {
    std::string path;
    if (!engine::ReadString(fields, f.key, &path)) continue;
    // The callback writes through a pointer into this component, so the component must still be
    // alive when the path is resolved. A path that leads to no object leaves the slot as it was.
    ctx.ResolveLater(path, [slot = f.slot](engine::Object* o) {
      if (o) *slot = o->GetComponent<engine::AudioSource>();
    });
  }
}

void AudioManager::Awake() {
  g_instance = this;
  engine::Object* root = &object();
  while (root->parent()) root = root->parent();
  root->SetDontDestroyOnLoad();
  // Slots that are still empty fall back to child objects with these fixed names.
  if (!as_ui) as_ui = SourceOf(object(), "as_ui");
  if (!as_bgm) as_bgm = SourceOf(object(), "as_bgm");
  if (!as_sfx) as_sfx = SourceOf(object(), "as_sfx");

  auto& prefs = engine::Prefs();
  float bgm = kFirstRunVolume, effects = kFirstRunVolume;
  // The marker key tells a first run from stored volumes. On a first run both volumes start at 0.5
  // and are saved; without the marker, keys not yet written would read as 0, which is silence.
  if (prefs.GetInt(kKeyDefault, 0) != 0) {
    bgm = prefs.GetFloat(kKeyBgm, 0);
    effects = prefs.GetFloat(kKeySfx, 0);
  } else {
    prefs.SetInt(kKeyDefault, 1);
    prefs.SetFloat(kKeyBgm, kFirstRunVolume);
    prefs.SetFloat(kKeySfx, kFirstRunVolume);
  }
  if (engine::AudioSource* s = as_bgm.get()) s->SetVolume(bgm);
  if (engine::AudioSource* s = as_sfx.get()) s->SetVolume(effects);
  if (engine::AudioSource* s = as_ui.get()) s->SetVolume(effects);
}

void AudioManager::OnDestroy() {
  // A newer component may have taken over the instance in its Awake, and the end of the older one
  // must not clear it.
  if (g_instance.get() == this) g_instance.reset();
}

void AudioManager::Update() {
  if (sfx.empty()) return;
  float dt = world().time().deltaTime;
  if (dt <= 0) return;  // game time stands still: the queue waits
  // A timer of 0 means that no wait has begun, so it is loaded from the head of the queue. With an
  // interval of 0.1 and frames of 0.04 seconds it goes to 0.06, 0.02 and -0.02, and the sound
  // plays in the third frame; an interval of 0 plays in this very frame. Overshoot is not carried
  // over to the next sound.
  if (timer == 0) timer = sfx.front().interval;
  timer -= dt;
  if (timer <= 0) {
    SFX head = std::move(sfx.front());
    sfx.pop_front();
    PlayOneShot(AudioType::SFX, head.name);
    timer = 0;
  }
  if (!sfx.empty()) world().WakeWithin(timer > 0 ? timer : sfx.front().interval);
}

void AudioManager::Play(AudioType audioType, std::string_view clipName) {
  auto clip = IOManager::Instance()->LoadAudioClip(clipName);
  switch (audioType) {
    case AudioType::BGM: {
      engine::AudioSource* s = as_bgm.get();
      if (!s) return;
      if (clip && s->clip() == clip && s->isPlaying()) return;
      s->SetClip(clip);
      s->Play();
      return;
    }
    case AudioType::SFX:
      if (engine::AudioSource* s = as_sfx.get()) s->PlayOneShot(clip);
      return;
    case AudioType::UI:
      if (engine::AudioSource* s = as_ui.get()) s->PlayOneShot(clip);
      return;
  }
}

// One-shots are effects like any other: the effects control sets their volume. Playing them at
// full volume whatever it says would leave a player who muted the effects with every break, cheer
// and landing still sounding.
void AudioManager::PlayOneShot(AudioType, std::string_view clipName) {
  const engine::AudioSource* effects = as_sfx.get();
  const float volume = !effects          ? engine::Prefs().GetFloat(kKeySfx, kFirstRunVolume)
                       : effects->mute() ? 0.0f
                                         : effects->volume();
  if (!(volume > 0)) return;
  auto clip = IOManager::Instance()->LoadAudioClip(clipName);
  if (!clip) return;
  // Voices that have ended are dropped before a new one is added, which keeps the list from
  // growing with every sound.
  std::erase_if(oneShots_, [this](int64_t v) { return !engine::AudioSource::IsVoicePlaying(world(), v); });
  if (auto voice = engine::AudioSource::PlayClipAtPoint(world(), clip, engine::Vec3{}, volume))
    oneShots_.push_back(voice);
}

void AudioManager::SetBgmVolume(float value) {
  engine::Prefs().SetFloat(kKeyBgm, value);
  engine::AudioSource* s = as_bgm.get();
  if (!s) return;
  s->SetVolume(value);
  // Setting the volume also restarts music that was stopped, so StopBGM and MuteBGM hold only
  // until the next call here or to Play.
  if (!s->isPlaying()) s->Play();
}

void AudioManager::SetSfxVolume(float value) {
  engine::Prefs().SetFloat(kKeySfx, value);
  engine::AudioSource* s = as_sfx.get();
  if (s) s->SetVolume(value);
  std::erase_if(oneShots_, [this](int64_t v) { return !engine::AudioSource::IsVoicePlaying(world(), v); });
  // The level is read back from the source, as PlayOneShot does, so that sounding and later
  // one-shots agree; with no source the given value is used.
  for (int64_t v : oneShots_) engine::AudioSource::SetVoiceVolume(world(), v, s ? s->volume() : value);
}

float AudioManager::GetBgmVolume() const {
  engine::AudioSource* s = as_bgm.get();
  return s ? s->volume() : 0;
}

float AudioManager::GetSfxVolume() const {
  engine::AudioSource* s = as_sfx.get();
  return s ? s->volume() : 0;
}

void AudioManager::StopBGM() {
  if (engine::AudioSource* s = as_bgm.get()) s->Stop();
}

void AudioManager::MuteBGM() {
  StopBGM();
}

void AudioManager::StopUI() {
  if (engine::AudioSource* s = as_ui.get()) s->Stop();
}

void AudioManager::StopSFX() {
  // This also stores 0 as the effects volume and turns down the one-shots still sounding, which
  // play on voices of their own.
  SetSfxVolume(0);
  if (engine::AudioSource* s = as_sfx.get()) s->Stop();
}

void AudioManager::PlayBreakSfx() {
  // The result is used as an index unchecked, so this relies on Range leaving out its upper bound:
  // four names, indices 0 to 3.
  int i = engine::Random::Range(0, static_cast<int>(str_glasses.size()));
  PlayOneShot(AudioType::SFX, str_glasses[static_cast<size_t>(i)]);
}

void AudioManager::PlayFallSfx(float interval) {
  sfx.push_back(SFX{str_fall, interval});
}

void AudioManager::PlayKill(int num, float interval) {
  if (num <= 0) return;
  // Counts from 4 up share the last name: 1 gives index 0, "kill", while 7 gives min(6, 3) = 3,
  // "nkill". The test above keeps num - 1 from going negative before the cast to an unsigned type.
  size_t i = static_cast<size_t>(std::min(num - 1, 3));
  sfx.push_back(SFX{str_kill[i], interval});
}
