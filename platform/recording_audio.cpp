// The audio device of headless runs and of machines without sound.
#include "platform/recording_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "platform/wav_info.h"

namespace platform {

namespace {

// Keeps the account of what a player would hear, without a sound card. Play claims a channel from
// the voice table and fills the Voice at the same index; Advance is the only clock, ageing every
// voice and, during a capture, first mixing the frames that the elapsed time is worth. Mix sums
// the decoded clips on a float bus and appends the limited result to the captured samples, which
// MixCapture measures and can write as a WAV. BeginMixCapture has to come first, or nothing is
// mixed and MixCapture returns no report.
uint32_t Le(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

// The stereo 16-bit frames of a PCM WAV at the mix rate (mono is doubled); empty for any other
// format, which then stays silent in the software mix.
std::vector<int16_t> DecodeWav(const std::vector<uint8_t>& wav, const std::string& name) {
  std::vector<int16_t> out;
  if (wav.size() < 12 || std::memcmp(wav.data(), "RIFF", 4) != 0 || std::memcmp(wav.data() + 8, "WAVE", 4) != 0) {
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "audio: clip '%s' is not a WAV file; silent in the mix", name.c_str());
    return out;
  }
  int channels = 0;
  bool usable = false;
  for (size_t at = 12; at + 8 <= wav.size();) {
    const uint32_t size = Le(&wav[at + 4], 4);
    const size_t body = at + 8;
    if (std::memcmp(&wav[at], "fmt ", 4) == 0 && size >= 16 && body + 16 <= wav.size()) {
      channels = static_cast<int>(Le(&wav[body + 2], 2));
      usable = Le(&wav[body], 2) == 1 && Le(&wav[body + 4], 4) == kMixRate && Le(&wav[body + 14], 2) == 16 &&
               (channels == 1 || channels == 2);
    } else if (std::memcmp(&wav[at], "data", 4) == 0 && usable) {
      // A data chunk that claims more bytes than the file holds is cut to what is there, and an
      // odd remainder is dropped: 11 bytes of mono make 5 frames, so 10 output samples.
      const size_t bytes = std::min<size_t>(size, wav.size() - body);
      const size_t frames = bytes / (2 * static_cast<size_t>(channels));
      out.resize(frames * 2);
      for (size_t f = 0; f < frames; ++f) {
        for (int c = 0; c < 2; ++c) {
          // The modulo makes mono serve both sides: frame 3 reads byte 6 of the body twice, while
          // in stereo it reads bytes 12 and 14.
          const size_t from = body + 2 * (f * static_cast<size_t>(channels) + static_cast<size_t>(c % channels));
          out[2 * f + static_cast<size_t>(c)] = static_cast<int16_t>(Le(&wav[from], 2));
        }
      }
      return out;
    }
    // RIFF pads chunks to an even length without counting the pad byte, so a chunk of size 5 moves
    // on by 8 + 5 + 1 = 14 bytes. A data chunk met before a usable format is passed over here too.
    at = body + size + (size & 1);
  }
  SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "audio: clip '%s' is not 16-bit PCM at %d Hz; silent in the mix",
              name.c_str(), kMixRate);
  return out;
}

// Returns the bytes actually read: fewer than asked for if the file ends early, none if it cannot
// be opened. DecodeWav then reports the empty result as not being a WAV.
std::vector<uint8_t> ReadClipFile(const ClipData& clip) {
  std::vector<uint8_t> bytes;
  std::ifstream in(clip.file, std::ios::binary);
  if (!in) return bytes;
  in.seekg(static_cast<std::streamoff>(clip.fileOffset));
  bytes.resize(static_cast<size_t>(clip.fileBytes));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

void PutLe(std::ofstream& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
}

bool WriteWav(const std::string& path, const std::vector<int16_t>& samples) {
  std::ofstream out(path, std::ios::binary);
  if (!out) return false;
  const auto data = static_cast<uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the format chunk and 8 for
  // the data header make 36, plus the samples.
  PutLe(out, 36 + data, 4);
  out.write("WAVEfmt ", 8);
  PutLe(out, 16, 4);
  PutLe(out, 1, 2);
  PutLe(out, 2, 2);
  PutLe(out, kMixRate, 4);
  PutLe(out, kMixRate * 4, 4);
  PutLe(out, 4, 2);
  PutLe(out, 16, 2);
  out.write("data", 4);
  PutLe(out, data, 4);
  for (int16_t v : samples) PutLe(out, static_cast<uint16_t>(v), 2);
  return static_cast<bool>(out);
}

}  // namespace

float ClampVolume(float volume) {
  if (!(volume > 0)) return 0;  // also NaN
  return volume > 1 ? 1 : volume;
}

// The table is declared before the voices, so its channel count is already valid here; a channel
// number indexes both.
RecordingAudio::RecordingAudio() : voices_(static_cast<size_t>(table_.channels())) {}

// A one-shot is over once its elapsed time reaches its length, even if the table still lists it.
// One of length 0 therefore never sounds, while a loop sounds until it is stopped.
bool RecordingAudio::Sounding(int channel) const {
  if (table_.VoiceOn(channel) == 0) return false;
  const Voice& v = voices_[channel];
  return v.loop || v.elapsed < v.seconds;
}

VoiceId RecordingAudio::Play(const std::shared_ptr<const ClipData>& clip, float volume, bool loop,
                             const std::string& source) {
  if (!clip) {
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "audio: Play(%s) without a clip; nothing played", source.c_str());
    return 0;
  }
  const auto start = table_.Begin(loop, [this](int ch) { return Sounding(ch); });
  if (start.channel < 0) {
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "audio: all %d channels hold loops; '%s' not played", table_.channels(),
                clip->name.c_str());
    return 0;
  }
  double seconds = clip->seconds;
  if (!(seconds > 0)) seconds = WavSeconds(clip->wav).value_or(0);
  // Replacing the whole Voice restarts its time and mix position at 0 and drops the clip of the
  // previous one. The shared pointer keeps this clip alive for as long as Mix may need it.
  voices_[start.channel] = Voice{clip->name, seconds, 0, ClampVolume(volume), loop, clip, source, 0};
  played_.push_back({clip->name, source, ClampVolume(volume), loop});
  return start.id;
}

void RecordingAudio::Stop(VoiceId voice) {
  table_.End(voice);
}

void RecordingAudio::SetVolume(VoiceId voice, float volume) {
  const int ch = table_.ChannelOf(voice);
  if (ch >= 0) voices_[ch].volume = ClampVolume(volume);
}

bool RecordingAudio::IsPlaying(VoiceId voice) const {
  const int ch = table_.ChannelOf(voice);
  return ch >= 0 && Sounding(ch);
}

// Only sets the flag: Advance then returns early, so voices neither age nor get mixed, yet
// IsPlaying still reports them as playing.
void RecordingAudio::PauseAll(bool paused) {
  paused_ = paused;
}

std::vector<AudioDevice::Played> RecordingAudio::TakePlayed() {
  std::vector<Played> out;
  out.swap(played_);
  return out;
}

void RecordingAudio::Advance(double seconds) {
  if (paused_ || !(seconds > 0)) return;
  if (capturing_) {
    // The fraction of a frame is carried over, so short steps don't lose time: 1/64 s is 689.0625
    // frames, which gives 689 a step and one extra frame at the 16th.
    pendingFrames_ += seconds * kMixRate;
    const auto frames = static_cast<int>(std::floor(pendingFrames_));
    pendingFrames_ -= frames;
    // Mixed before the voices age, so a one-shot that ends within this step still gets its last
    // samples into the capture.
    Mix(frames);
  }
  for (int ch = 0; ch < table_.channels(); ++ch) {
    if (table_.VoiceOn(ch) != 0) voices_[ch].elapsed += seconds;
  }
}

// Decodes a clip on its first use in a mix and keeps the result by clip id. A clip that can't be
// decoded is kept as an empty vector, so it is neither read nor warned about again.
const RecordingAudio::Samples& RecordingAudio::SamplesOf(const ClipData& clip) {
  auto it = samples_.find(clip.id);
  if (it != samples_.end()) return it->second;
  auto pcm = std::make_shared<std::vector<int16_t>>(
      DecodeWav(clip.wav.empty() && !clip.file.empty() ? ReadClipFile(clip) : clip.wav, clip.name));
  return samples_[clip.id] = std::move(pcm);
}

// The same sum as the sound card's: every voice at its bus gain, then the master limiter.
void RecordingAudio::Mix(int frames) {
  if (frames <= 0) return;
  bus_.assign(2 * static_cast<size_t>(frames), 0.0f);
  for (int ch = 0; ch < table_.channels(); ++ch) {
    if (!Sounding(ch)) continue;
    Voice& v = voices_[ch];
    const std::vector<int16_t>& pcm = *SamplesOf(*v.data);
    const auto length = static_cast<int64_t>(pcm.size() / 2);
    const float gain = BusGain(v.source, v.volume) / 32768.0f;
    // An empty clip skips the loop, which also keeps the modulo below from dividing by zero. A
    // loop of 1000 frames at position 990 reads frame 5 when i is 15.
    for (int i = 0; i < frames && length > 0; ++i) {
      int64_t at = v.frame + i;
      if (v.loop)
        at %= length;
      else if (at >= length)
        break;
      bus_[2 * static_cast<size_t>(i)] += pcm[2 * static_cast<size_t>(at)] * gain;
      bus_[2 * static_cast<size_t>(i) + 1] += pcm[2 * static_cast<size_t>(at) + 1] * gain;
    }
    // Moves on by the full step even when the clip ran out or has no samples, so the position
    // keeps pace with the elapsed time. For loops it isn't wrapped here, only when read.
    v.frame += frames;
  }
  // Taken from the bus ahead of the limiter, so it can exceed 1 and shows how much there was to
  // limit.
  for (float s : bus_) sumPeak_ = std::max(sumPeak_, std::fabs(s));
  const size_t first = captured_.size();
  captured_.resize(first + bus_.size());
  limiter_.Process(bus_.data(), captured_.data() + first, frames);
  for (size_t i = first; i < captured_.size(); ++i) {
    // Widened to int first, because the absolute value of -32768 doesn't fit in 16 bits.
    const int a = std::abs(static_cast<int>(captured_[i]));
    peak_ = std::max(peak_, a);
    if (a >= 32767) ++fullScale_;
  }
}

bool RecordingAudio::BeginMixCapture() {
  capturing_ = true;
  pendingFrames_ = 0;
  captured_.clear();
  fullScale_ = 0;
  peak_ = 0;
  sumPeak_ = 0;
  limiter_ = MasterLimiter();
  // Mix positions only move during a capture, so they are set from the elapsed time: a voice that
  // has played for 0.5 s joins at frame 22050.
  for (Voice& v : voices_) v.frame = std::llround(v.elapsed * kMixRate);
  return true;
}

// Leaves the capture running, so a later call covers everything since BeginMixCapture again. If
// the file can't be written, that is only logged and the report is still returned.
std::optional<AudioDevice::MixReport> RecordingAudio::MixCapture(const std::string& wavPath) {
  if (!capturing_) return std::nullopt;
  if (!wavPath.empty() && !WriteWav(wavPath, captured_))
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "audio: cannot write the mix to %s", wavPath.c_str());
  MixReport r;
  r.seconds = static_cast<double>(captured_.size() / 2) / kMixRate;
  r.peak = static_cast<float>(peak_) / 32767.0f;
  r.fullScale = fullScale_;
  r.sumPeak = sumPeak_;
  r.limitedSeconds = static_cast<double>(limiter_.limitedFrames()) / kMixRate;
  r.minGain = limiter_.minGain();
  return r;
}

// Listed by channel, not by start time, and including voices held by PauseAll.
std::vector<std::pair<std::string, float>> RecordingAudio::SoundingVoices() const {
  std::vector<std::pair<std::string, float>> out;
  for (int ch = 0; ch < table_.channels(); ++ch)
    if (Sounding(ch)) out.emplace_back(voices_[ch].clip, voices_[ch].volume);
  return out;
}

float RecordingAudio::VolumeOf(VoiceId voice) const {
  const int ch = table_.ChannelOf(voice);
  return ch >= 0 && Sounding(ch) ? voices_[ch].volume : 0;
}

}  // namespace platform
