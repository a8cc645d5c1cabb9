// The seam between the engine and the machine: window, drawing, sound, input, in plain structs.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct Color8 {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  friend bool operator==(const Color8&, const Color8&) = default;
};

// Pixels of the output, origin top-left, y down.
struct RectF {
  float x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const RectF&, const RectF&) = default;
};

// An SVG picture; the renderer rasterises it at the pixel size it is drawn at and caches the result
// under `id` (ids are unique for the life of the process, so a cache never confuses two pictures).
struct SvgImage {
  uint64_t id = 0;
  std::string name;  // "atlas/sprite", for messages and the gallery
  std::string svg;
  float width = 0;  // natural size in layout units
  float height = 0;
};

struct SpriteCmd {
  const SvgImage* image = nullptr;
  RectF dst;              // unrotated destination
  float rotationDeg = 0;  // clockwise, around the centre of dst
  Color8 tint;            // multiplies the picture, alpha included
  float fillH = 1;        // horizontal fill from the left, 0..1
};

struct TextRun {
  std::string text;  // UTF-8
  float sizePx = 0;
  Color8 color;
  bool bold = false;  // <b> in rich text; TextCmd::bold makes the whole block bold
  bool operator==(const TextRun&) const = default;
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextCmd {
  std::vector<TextRun> runs;
  RectF box;
  HAlign halign = HAlign::Center;
  VAlign valign = VAlign::Middle;
  bool wrap = true;  // break lines at the box width (Chinese may break between any two characters)
  bool bold = false;
  float lineSpacing = 1.0f;
  Color8 outline{0, 0, 0, 0};  // alpha 0: no outline
  float outlinePx = 0;
  Color8 shadow{0, 0, 0, 0};  // alpha 0: no shadow
  float shadowDyPx = 0;
  float alpha = 1;  // multiplies every run's colour
};

struct FillCmd {
  RectF dst;
  Color8 color;
};

struct DrawCmd {
  enum class Kind { Sprite, Text, Fill } kind = Kind::Sprite;
  SpriteCmd sprite;
  TextCmd text;
  FillCmd fill;
  std::optional<RectF> clip;  // scissor in output pixels
};

struct DrawList {
  Color8 clear{0, 0, 0, 255};
  std::vector<DrawCmd> cmds;
};

// The two commands draw the same pixels (a frame that repeats the last one needs no drawing).
bool SameDrawing(const DrawCmd& a, const DrawCmd& b);
bool SameDrawing(const DrawList& a, const DrawList& b);

// What the renderer's caches did, for tests and benchmarks (a rasterisation is a cache miss).
struct RenderStats {
  uint64_t frames = 0;
  uint64_t spriteRasters = 0;   // SVG pictures rasterised
  uint64_t textRasters = 0;     // text blocks laid out and rendered to textures
  uint64_t spriteDiskHits = 0;  // pictures read from the disk cache instead of rasterised
  int standInSprites = 0;       // sprites of the last frame drawn from a raster of another size (resizing)
  size_t hiddenCmds = 0;        // commands of the last frame skipped: an opaque picture covered them all
  uint64_t stillFrames = 0;     // frames that copied the part standing still from the last frame
  uint64_t damageFrames = 0;    // frames that drew only the rectangles that changed
  int64_t damagePixels = 0;     // pixels those rectangles covered in the last such frame
  size_t spriteCacheBytes = 0;
  size_t textCacheBytes = 0;
};

// The laid-out size of a text block in output pixels (after wrapping at the box width if it wraps).
struct TextMetrics {
  float width = 0;
  float height = 0;
  int lines = 0;
};

class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual int Width() const = 0;  // output pixels (high-DPI aware)
  virtual int Height() const = 0;
  virtual void Render(const DrawList& list) = 0;
  virtual void Present() = 0;
  // The last rendered frame as PNG; false with a reason in `error`.
  virtual bool SavePng(const std::string& path, std::string* error) = 0;
  // Forget cached textures (device reset, theme of pictures changed).
  virtual void DropCaches() = 0;
  virtual RenderStats Stats() const { return {}; }
  // Measures without drawing; colours, alpha, shadow and the box position do not matter.
  virtual TextMetrics MeasureText(const TextCmd& /*text*/) { return {}; }
};

// A sound clip as a complete in-memory WAV file (the mixer decodes it once), or, for long music,
// a WAV file's bytes inside a file on disk (`wav` empty): the mixer then streams a loop of it
// instead of holding megabytes of samples.
struct ClipData {
  uint64_t id = 0;
  std::string name;
  std::vector<uint8_t> wav;
  float seconds = 0;
  std::string file;         // where the WAV lies when `wav` is empty
  uint64_t fileOffset = 0;  // of its first byte ("RIFF")
  uint64_t fileBytes = 0;
};

using VoiceId = int64_t;

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // `source` names the player for records ("bgm", "sfx", "ui", "oneshot").
  virtual VoiceId Play(const std::shared_ptr<const ClipData>& clip, float volume, bool loop,
                       const std::string& source) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual void SetVolume(VoiceId voice, float volume) = 0;
  virtual bool IsPlaying(VoiceId voice) const = 0;
  virtual void PauseAll(bool paused) = 0;
  // What started playing since the last call (the headless device records; SDL's too).
  struct Played {
    std::string clip, source;
    float volume = 0;
    bool loop = false;
  };
  virtual std::vector<Played> TakePlayed() = 0;
  // Game time that passed since the last call (call once per frame with the frame duration). The
  // headless device has no sound card to tell it when a clip ends, so this is its clock: a
  // non-looping voice stops playing once its clip's length has been advanced past. The SDL device
  // ignores it; time paused with PauseAll does not count.
  virtual void Advance(double /*seconds*/) {}

  // The output as heard, for a device that mixes in software (the headless one; the sound card's
  // output cannot be read back). BeginMixCapture starts keeping it from now on; false: not kept.
  struct MixReport {
    double seconds = 0;
    float peak = 0;             // of the 16-bit output, 1 = full scale
    int64_t fullScale = 0;      // samples at full scale (either sign)
    float sumPeak = 0;          // of the voices' sum before the master limiter, 1 = full scale
    double limitedSeconds = 0;  // how long the limiter took more than 1 dB off
    float minGain = 1;          // the most it took off
  };
  virtual bool BeginMixCapture() { return false; }
  // What was kept since BeginMixCapture; written as a WAV file too unless `wavPath` is empty.
  virtual std::optional<MixReport> MixCapture(const std::string& /*wavPath*/) { return std::nullopt; }
};

struct Event {
  enum class Type {
    PointerDown,
    PointerUp,
    PointerMove,
    // The mouse moved with no button held (never a finger); PointerLeave: it left the window.
    PointerHover,
    PointerLeave,
    KeyDown,
    Quit,
    Resized,
    FocusLost,
    FocusGained,
    WillEnterBackground,
    DidEnterForeground,
    RenderReset
  } type = Type::Quit;
  float x = 0, y = 0;  // output pixels, for pointer events; Resized: the new output width, height
  int pointerId = 0;   // 0 mouse, 1.. fingers
  // A gamepad's D-pad gives the arrows, A gives Confirm and B gives Back. Confirm: Enter or Space;
  // Prop1..3: the keys 1, 2, 3; BackTab: Shift+Tab.
  enum class Key {
    None,
    Escape,
    Back,
    Other,
    Up,
    Down,
    Left,
    Right,
    Confirm,
    Tab,
    BackTab,
    Prop1,
    Prop2,
    Prop3
  } key = Key::None;
};

// Where a desktop window stands (desktop coordinates; the size it has when not in full screen), to
// open it there again at the next start.
struct WindowPlacement {
  int x = 0, y = 0, width = 0, height = 0;
  bool fullscreen = false;
  bool operator==(const WindowPlacement&) const = default;
};

class Window {
 public:
  virtual ~Window() = default;
  virtual Renderer& renderer() = 0;
  virtual AudioDevice& audio() = 0;
  // Appends pending events; waits at most `timeoutMs` for the first one (0 = do not wait).
  virtual void PollEvents(std::vector<Event>& out, int timeoutMs) = 0;
  virtual double NowSeconds() const = 0;  // monotonic
  // Opens the sound device if it was left closed so that the first picture came sooner: call it
  // once the first frame is on screen. Sounds asked for before then play from this moment.
  virtual void StartSound() {}
  // A desktop window's placement now; none for the headless surface.
  virtual std::optional<WindowPlacement> placement() const { return std::nullopt; }
};

// How the desktop window draws. Auto: SDL's software renderer on a machine without a GPU device
// (where "accelerated" would be a slow-starting software GL), the accelerated one otherwise.
enum class RendererChoice { Auto, Software, Accelerated };

struct WindowOptions {
  bool headless = false;      // dummy video, software renderer on a surface, recording audio device
  int width = 0, height = 0;  // 0: fit the desktop height (portrait 9:16)
  bool fullscreen = false;
  // Where the window stood last time: used unless a size is asked for; a size that no longer fits
  // any display gives the default size, a place off every display a centred window.
  std::optional<WindowPlacement> restore;
  std::string title = "Frostpop";
  RendererChoice renderer = RendererChoice::Auto;  // ignored headless
  // Rasterised pictures are kept here between runs; empty: none kept. Ignored headless.
  std::string cacheDir;
  // Software drawing: a frame slower than this (seconds) keeps the part that repeated the last frame
  // as a picture of its own for the next ones. Tests set 0 to have it always.
  double keepStillAfter = 0.003;
  // Software drawing: only the rectangles that differ from the last frame are drawn again. Off, every
  // frame is drawn whole (the reference the damage is checked against).
  bool drawDamage = true;
  // Headless: a picture asked for at a new size may be drawn from a raster of a near size while its
  // own is made, as a window does (for benchmarks; screenshots of tests must not depend on history).
  bool standInsHeadless = false;
};

// Opens the SDL window (or the headless surface). Null with a reason in `error` if it cannot.
std::unique_ptr<Window> OpenWindow(const WindowOptions& options, std::string* error);
// Why no window could be seen here (Linux: neither DISPLAY nor WAYLAND_DISPLAY is set and no
// SDL_VIDEODRIVER was chosen), or "" when a display may answer. OpenWindow asks it too.
std::string NoDisplay();

}  // namespace platform
