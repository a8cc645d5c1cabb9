// The SDL2_mixer audio device.
#include "platform/sdl/mixer_audio.h"

#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <optional>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/mix_bus.h"
#include "platform/recording_audio.h"
#include "platform/sdl/mixer_api.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/voice_table.h"

namespace platform {

namespace {

// Only used once OpenMixerAudio has loaded the library.
const MixerApi& Api() {
  return *Mixer();
}

// Decoded sound is 176 kB a second; this keeps a few minutes of effects and music resident.
constexpr size_t kChunkBudgetBytes = 64u << 20;

// The PCM samples of a WAV file when they are already in the device's format (the synthesiser
// writes 44.1 kHz 16-bit stereo, what the device is opened with), so the mixer can play them in
// place instead of keeping a decoded copy as large as the file.
std::optional<std::span<const uint8_t>> SamplesInDeviceFormat(const std::vector<uint8_t>& wav) {
  int rate = 0, channels = 0;
  Uint16 format = 0;
  if (!Api().QuerySpec(&rate, &format, &channels) || format != AUDIO_S16LSB) return std::nullopt;
  auto u16 = [&](size_t at) { return uint32_t{wav[at]} | uint32_t{wav[at + 1]} << 8; };
  auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  auto tag = [&](size_t at, const char* t) { return std::memcmp(wav.data() + at, t, 4) == 0; };
  if (wav.size() < 12 || !tag(0, "RIFF") || !tag(8, "WAVE")) return std::nullopt;
  bool formatMatches = false;
  for (size_t at = 12; at + 8 <= wav.size();) {
    const uint32_t size = u32(at + 4);
    const size_t body = at + 8;
    if (tag(at, "fmt ") && size >= 16 && body + 16 <= wav.size()) {
      formatMatches =
          u16(body) == 1 && int(u16(body + 2)) == channels && int(u32(body + 4)) == rate && u16(body + 14) == 16;
    } else if (tag(at, "data")) {
      if (!formatMatches || size > wav.size() - body) return std::nullopt;
      const size_t frame = size_t(channels) * 2;
      return std::span<const uint8_t>(wav.data() + body, size - size % frame);
    }
    at = body + size + (size & 1);
  }
  return std::nullopt;
}

// The file-backed WAV of a clip, positioned at its first byte; null if the file cannot be opened.
SDL_RWops* OpenClipFile(const ClipData& clip) {
  SDL_RWops* rw = SDL_RWFromFile(clip.file.c_str(), "rb");
  if (rw && SDL_RWseek(rw, static_cast<Sint64>(clip.fileOffset), RW_SEEK_SET) < 0) {
    SDL_RWclose(rw);
    return nullptr;
  }
  return rw;
}

// SDL2_mixer keeps the id of the device it opened to itself. It is the one open output device of
// the process, and ids of open devices are small numbers from 2 (1 is SDL's legacy device).
SDL_AudioDeviceID MixerDevice() {
  for (SDL_AudioDeviceID id = 1; id < 64; ++id)
    if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) return id;
  return 0;
}

int ToMixVolume(float volume) {
  return static_cast<int>(std::lround(ClampVolume(volume) * MIX_MAX_VOLUME));
}

// SDL2_mixer adds its channels as 16-bit samples with saturation, so a loud burst would already be
// clipped when a post-mix stage saw it. Instead each channel's samples are taken, at the voice's bus
// gain, onto a float bus of our own (the channel then adds silence), and the post-mix stage adds the
// music the mixer put into the stream, limits the sum and writes it back.
struct MasterStage {
  std::array<std::atomic<float>, kVoiceChannels> gain{};
  // Audio thread only: samples of the current buffer each channel has delivered. SDL2_mixer hands a
  // channel's part of one buffer over in order, from its start, before it moves to the next channel.
  std::array<size_t, kVoiceChannels> at{};
  std::vector<float> sum = std::vector<float>(size_t{1} << 16, 0.0f);  // far beyond the 2048-frame buffer
  MasterLimiter limiter;

  static void SDLCALL FromChannel(int channel, void* stream, int len, void* self) {
    auto& m = *static_cast<MasterStage*>(self);
    if (channel < 0 || channel >= kVoiceChannels) return;
    auto* samples = static_cast<int16_t*>(stream);
    const size_t n = static_cast<size_t>(len) / 2, from = m.at[static_cast<size_t>(channel)];
    const float g = m.gain[static_cast<size_t>(channel)].load(std::memory_order_relaxed) / 32768.0f;
    for (size_t i = 0; i < n && from + i < m.sum.size(); ++i) m.sum[from + i] += samples[i] * g;
    std::memset(stream, 0, static_cast<size_t>(len));
    m.at[static_cast<size_t>(channel)] = from + n;
  }

  static void SDLCALL PostMix(void* self, Uint8* stream, int len) {
    auto& m = *static_cast<MasterStage*>(self);
    auto* out = reinterpret_cast<int16_t*>(stream);
    const size_t n = std::min(static_cast<size_t>(len) / 2, m.sum.size()) & ~size_t{1};
    for (size_t i = 0; i < n; ++i) m.sum[i] += out[i] / 32768.0f;  // the music
    m.limiter.Process(m.sum.data(), out, static_cast<int>(n / 2));
    std::fill(m.sum.begin(), m.sum.begin() + static_cast<std::ptrdiff_t>(n), 0.0f);
    m.at.fill(0);
  }
};

// The master stage needs the stream in the format it was written for.
bool StreamIsStereo16() {
  int rate = 0, channels = 0;
  Uint16 format = 0;
  return Api().QuerySpec(&rate, &format, &channels) && format == AUDIO_S16SYS && channels == 2;
}

class MixerAudio final : public AudioDevice {
 public:
  MixerAudio() : device_(MixerDevice()) {
    Api().AllocateChannels(kVoiceChannels);
    if (StreamIsStereo16()) {
      master_ = std::make_unique<MasterStage>();
      Api().SetPostMix(&MasterStage::PostMix, master_.get());
    } else {
      SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "audio: the device is not 16-bit stereo; sound is mixed unlimited");
    }
  }

  ~MixerAudio() override {
    Api().HaltChannel(-1);
    Api().HaltMusic();
    Api().SetPostMix(nullptr, nullptr);
    music_.reset();
    chunks_.Clear();
    Api().CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  VoiceId Play(const std::shared_ptr<const ClipData>& clip, float volume, bool loop,
               const std::string& source) override {
    WakeDevice();
    if (!clip) {
      SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "audio: Play(%s) without a clip; nothing played", source.c_str());
      return 0;
    }
    // Long music lives in a file: looped on SDL2_mixer's music stream it takes a few kilobytes of
    // memory instead of its megabytes of samples. The stream is single, so a second one at the same
    // time is loaded into memory like any clip.
    if (loop && clip->wav.empty() && !clip->file.empty() && !Api().PlayingMusic() && !broken_.contains(clip->id)) {
      if (VoiceId id = PlayStreamed(clip, volume, source)) return id;
    }
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return 0;
    const auto start = voices_.Begin(loop, [](int ch) { return Api().Playing(ch) != 0; });
    if (start.channel < 0) {
      SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "audio: all %d channels hold loops; '%s' not played",
                  voices_.channels(), clip->name.c_str());
      return 0;
    }
    Api().Volume(start.channel, ToMixVolume(volume));
    const auto ch = static_cast<size_t>(start.channel);
    trim_[ch] = BusGain(source, 1.0f);
    if (master_) master_->gain[ch].store(trim_[ch] * ClampVolume(volume), std::memory_order_relaxed);
    // Locked, so that no buffer is mixed between the start and the channel's route to the bus.
    if (device_ != 0) SDL_LockAudioDevice(device_);
    const bool started = Api().PlayChannel(start.channel, chunk, loop ? -1 : 0) >= 0;
    // A channel forgets its effects when its sound ends, so the route is set with every start.
    if (started && master_ &&
        Api().RegisterEffect(start.channel, &MasterStage::FromChannel, nullptr, master_.get()) == 0)
      SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "audio: '%s' bypasses the limiter: %s", clip->name.c_str(),
                  SDL_GetError());
    if (device_ != 0) SDL_UnlockAudioDevice(device_);
    if (!started) {
      SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "audio: cannot play '%s': %s", clip->name.c_str(), SDL_GetError());
      voices_.End(start.id);
      return 0;
    }
    // While the game is paused nothing may sound, not even a clip started in the meantime.
    if (paused_) Api().Pause(start.channel);
    played_.push_back({clip->name, source, ClampVolume(volume), loop});
    return start.id;
  }

  void Stop(VoiceId voice) override {
    if (voice != 0 && voice == musicVoice_) {
      Api().HaltMusic();
      music_.reset();
      musicVoice_ = 0;
      return;
    }
    const int ch = voices_.ChannelOf(voice);
    if (ch < 0) return;
    Api().HaltChannel(ch);
    voices_.End(voice);
  }

  void SetVolume(VoiceId voice, float volume) override {
    WakeDevice();
    if (voice != 0 && voice == musicVoice_) {
      Api().VolumeMusic(ToMixVolume(BusGain("bgm", volume)));
      return;
    }
    const int ch = voices_.ChannelOf(voice);
    if (ch < 0) return;
    Api().Volume(ch, ToMixVolume(volume));
    if (master_)
      master_->gain[static_cast<size_t>(ch)].store(trim_[static_cast<size_t>(ch)] * ClampVolume(volume),
                                                   std::memory_order_relaxed);
  }

  bool IsPlaying(VoiceId voice) const override {
    if (voice != 0 && voice == musicVoice_) return Api().PlayingMusic() != 0;
    const int ch = voices_.ChannelOf(voice);
    return ch >= 0 && Api().Playing(ch) != 0;  // a paused channel still counts as playing
  }

  void PauseAll(bool paused) override {
    paused_ = paused;
    if (paused) {
      Api().Pause(-1);
      Api().PauseMusic();
    } else {
      WakeDevice();
      Api().Resume(-1);
      Api().ResumeMusic();
    }
  }

  // A device with nothing to say is put to sleep: the mixer thread would otherwise wake forty
  // times a second to mix silence (with the music switched off, or the game paused).
  void Advance(double /*seconds*/) override {
    const bool audible = Audible();
    if (device_ == 0 || audible == deviceAwake_) return;
    deviceAwake_ = audible;
    SDL_PauseAudioDevice(device_, audible ? 0 : 1);
  }

  std::vector<Played> TakePlayed() override {
    std::vector<Played> out;
    out.swap(played_);
    return out;
  }

 private:
  static bool Audible() {
    if (Api().PlayingMusic() && !Api().PausedMusic() && Api().VolumeMusic(-1) > 0) return true;
    for (int ch = 0; ch < kVoiceChannels; ++ch)
      if (Api().Playing(ch) && !Api().Paused(ch) && Api().Volume(ch, -1) > 0) return true;
    return false;
  }

  // Anything that may make a sound wakes the device at once, not at the next frame.
  void WakeDevice() {
    if (device_ == 0 || deviceAwake_) return;
    deviceAwake_ = true;
    SDL_PauseAudioDevice(device_, 0);
  }

  VoiceId PlayStreamed(const std::shared_ptr<const ClipData>& clip, float volume, const std::string& source) {
    SDL_RWops* rw = OpenClipFile(*clip);
    MusicPtr music(rw ? Api().LoadMUS_RW(rw, 1) : nullptr);  // the music owns and closes the file
    if (!music) {
      SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "audio: cannot stream '%s' from %s: %s", clip->name.c_str(),
                  clip->file.c_str(), rw ? SDL_GetError() : SDL_GetError());
      return 0;
    }
    Api().HaltMusic();
    // The stream is mixed by SDL2_mixer before the master stage, at the music's bus gain.
    Api().VolumeMusic(ToMixVolume(BusGain("bgm", volume)));
    if (Api().PlayMusic(music.get(), -1) != 0) {
      SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "audio: cannot play '%s': %s", clip->name.c_str(), SDL_GetError());
      return 0;
    }
    if (paused_) Api().PauseMusic();
    music_ = std::move(music);
    musicVoice_ = -(++musicSerial_);  // the channel table's ids are positive
    played_.push_back({clip->name, source, ClampVolume(volume), true});
    return musicVoice_;
  }

  Mix_Chunk* ChunkFor(const std::shared_ptr<const ClipData>& shared) {
    const ClipData& clip = *shared;
    if (ChunkPtr* hit = chunks_.Find(clip.id)) return hit->get();
    if (broken_.contains(clip.id)) return nullptr;
    if (auto samples = SamplesInDeviceFormat(clip.wav)) {
      // The chunk points into the clip's bytes; the entry keeps the clip alive as long as the chunk.
      ChunkPtr chunk(Api().QuickLoad_RAW(const_cast<Uint8*>(samples->data()), static_cast<Uint32>(samples->size())));
      if (chunk) {
        Mix_Chunk* raw = chunk.get();
        chunks_.Insert(clip.id, std::move(chunk), 0, shared);
        return raw;
      }
    }
    SDL_RWops* rw = clip.wav.empty() && !clip.file.empty()
                        ? OpenClipFile(clip)
                        : SDL_RWFromConstMem(clip.wav.data(), static_cast<int>(clip.wav.size()));
    // Closed here rather than by the mixer: SDL2_mixer 2.6 leaks the stream of data it cannot decode.
    ChunkPtr chunk(rw ? Api().LoadWAV_RW(rw, 0) : nullptr);
    if (rw) SDL_RWclose(rw);
    if (!chunk) {
      SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "audio: clip '%s' is not a playable WAV (%s); it stays silent",
                  clip.name.c_str(), SDL_GetError());
      broken_.insert(clip.id);
      return nullptr;
    }
    Mix_Chunk* raw = chunk.get();
    chunks_.Insert(clip.id, std::move(chunk), raw->alen, nullptr);
    return raw;
  }

  // Freeing a chunk halts the channels playing it, so a sounding chunk is kept even past the budget.
  struct Chunks {
    explicit Chunks(size_t budget) : budget(budget) {}
    ChunkPtr* Find(uint64_t id) {
      auto it = map.find(id);
      if (it == map.end()) return nullptr;
      it->second.lastUse = ++clock;
      return &it->second.chunk;
    }
    // `size`: bytes the chunk holds of its own; one playing from `source` in place holds none.
    void Insert(uint64_t id, ChunkPtr chunk, size_t size, std::shared_ptr<const ClipData> source) {
      bytes += size;
      map[id] = Entry{std::move(source), std::move(chunk), size, ++clock};
      while (bytes > budget && EvictOneIdle(id)) {
      }
    }
    bool EvictOneIdle(uint64_t keep) {
      auto victim = map.end();
      for (auto it = map.begin(); it != map.end(); ++it) {
        if (it->first == keep || Sounding(it->second.chunk.get())) continue;
        if (victim == map.end() || it->second.lastUse < victim->second.lastUse) victim = it;
      }
      if (victim == map.end()) return false;
      bytes -= victim->second.bytes;
      map.erase(victim);
      return true;
    }
    static bool Sounding(Mix_Chunk* chunk) {
      for (int ch = 0; ch < kVoiceChannels; ++ch) {
        if (Api().Playing(ch) && Api().GetChunk(ch) == chunk) return true;
      }
      return false;
    }
    void Clear() {
      map.clear();
      bytes = 0;
    }
    struct Entry {
      std::shared_ptr<const ClipData> source;  // declared first, so the chunk goes before its samples
      ChunkPtr chunk;
      size_t bytes = 0;
      uint64_t lastUse = 0;
    };
    std::unordered_map<uint64_t, Entry> map;
    size_t budget;
    size_t bytes = 0;
    uint64_t clock = 0;
  };

  std::unique_ptr<MasterStage> master_;       // null: the stream has a format it cannot handle
  std::array<float, kVoiceChannels> trim_{};  // bus gain at full volume of each channel's voice
  Chunks chunks_{kChunkBudgetBytes};
  MusicPtr music_;
  VoiceId musicVoice_ = 0;
  int64_t musicSerial_ = 0;
  std::unordered_set<uint64_t> broken_;  // clips that failed to decode, so the warning comes once
  VoiceTable voices_;
  std::vector<Played> played_;
  bool paused_ = false;
  SDL_AudioDeviceID device_;  // 0: not known, so never put to sleep
  bool deviceAwake_ = true;   // Mix_OpenAudio leaves the device running
};

}  // namespace

std::unique_ptr<AudioDevice> OpenMixerAudio(std::string* why) {
  if (!Mixer(why)) return nullptr;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (why) *why = SDL_GetError();
    return nullptr;
  }
  // 2048 frames (46 ms): the mixer thread wakes half as often as with 1024, which is most of what
  // an idle game spends while its music plays, and a tap's sound still follows the tap closely.
  if (Api().OpenAudio(44100, AUDIO_S16SYS, 2, 2048) != 0) {
    if (why) *why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  return std::make_unique<MixerAudio>();
}

std::unique_ptr<AudioDevice> OpenMixerAudioOrSilence() {
  std::string why;
  if (auto mixer = OpenMixerAudio(&why)) return mixer;
  SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "audio: no sound (%s); the game runs silent", why.c_str());
  return std::make_unique<RecordingAudio>();
}

}  // namespace platform
