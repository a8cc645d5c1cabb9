// The Renderer over SDL_Renderer: sprites, fills and text of a DrawList, screenshots of the last frame.
#pragma once

#include <SDL.h>

#include <atomic>
#include <filesystem>
#include <memory>

#include "platform/backend.h"
#include "platform/damage.h"
#include "platform/sdl/font_cache.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/sprite_cache.h"
#include "platform/sdl/text_painter.h"

namespace platform {

class SdlRenderer final : public Renderer {
 public:
  struct Options {
    // Draw into a texture and copy it to the window on Present, so that SavePng can read the last
    // frame at any time (a window's back buffer is undefined after presenting).
    bool offscreen = false;
    bool standIns = false;           // see SpriteCache::Options
    std::filesystem::path cacheDir;  // rasters are kept here between runs; empty: not kept
    double keepStillAfter = 0.003;   // see WindowOptions
    bool drawDamage = true;          // see WindowOptions
    int rasterThreads = 0;           // threads for a batch of new rasters; 0: by the machine's cores
  };
  SdlRenderer(RendererPtr renderer, ChineseFonts fonts, const Options& options);
  ~SdlRenderer() override;

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  void Render(const DrawList& list) override;
  void Present() override;
  bool SavePng(const std::string& path, std::string* error) override;
  void DropCaches() override;
  RenderStats Stats() const override;
  TextMetrics MeasureText(const TextCmd& text) override;

  // Re-reads the output size; true if it changed.
  bool RefreshSize();
  // Textures are gone (device reset) or only render targets lost their pixels.
  void OnReset(bool deviceLost);
  // Shows the last frame again after the window was uncovered, without the engine drawing it anew.
  void Repaint();
  // The window took a new size: its last frame, stretched to it, until the first frame at that size
  // (a window otherwise shows black while it is dragged larger or smaller).
  void ShowStretched();
  // The player's first touch: the start is over. Pictures and texts made from now on are not kept
  // on disk, so a session writes what the next start reads (its first screen) and not every size of
  // every picture that play and resizing make, which would push the start's own out of the budget.
  void EndStart() {
    if (disk_) disk_->SetWritable(false);
  }
  // Phones forbid drawing in the background; set from the event filter, which may run on another thread.
  void SetSuspended(bool suspended) { suspended_ = suspended; }

 private:
  // Where a sprite goes and the raster size it needs; false if it shows nothing.
  bool PlaceSprite(const SpriteCmd& cmd, SDL_FRect* dst, bool* rotated, int* rw, int* rh) const;
  // An opaque picture or fill drawn upright over the whole output: nothing before it shows.
  bool CoversFrame(const DrawCmd& cmd);
  // Returns whether the picture was drawn from a raster of another size.
  bool DrawSprite(const SpriteCmd& cmd);
  void TouchSprite(const SpriteCmd& cmd);
  void Clear(Color8 clear, size_t first);
  // Draws commands [begin, end); with `area`, only their pixels inside it (software: the commands
  // whose bounds miss it are skipped).
  void DrawRange(const DrawList& list, size_t begin, size_t end, const PixelRect* area = nullptr);
  // Software: the bounds of each command from `first`, whether it is a plain copy, and its hash.
  void Measure(const DrawList& list, size_t first);
  // Software: the rectangles that differ from the last frame, or nothing when the whole frame
  // must be drawn.
  std::optional<std::vector<PixelRect>> FindDamage(const DrawList& list, size_t first);
  // Software: how many commands from `first` the picture of the still part holds for this frame
  // (made anew when that pays), 0 for none.
  size_t PrepareStill(const DrawList& list, size_t first, SDL_Texture* target);
  void DrawFill(const FillCmd& cmd);
  bool EnsureCanvas();

  RendererPtr renderer_;
  std::unique_ptr<DiskCache> disk_;
  std::unique_ptr<FontCache> fonts_;
  std::unique_ptr<SpriteCache> sprites_;
  std::unique_ptr<TextPainter> text_;
  TexturePtr canvas_;
  bool offscreen_;
  bool windowKeepsFrame_ = false;  // a software window: its surface still holds the last frame
  bool rendered_ = false;          // the canvas (or surface) holds a finished frame
  // Software window: Present copies only presentRects_ of the canvas, unless the window's surface is
  // new or the frame was drawn whole.
  bool presentAll_ = true;
  std::vector<PixelRect> presentRects_;
  int width_ = 0, height_ = 0;
  uint64_t frames_ = 0;
  size_t hiddenCmds_ = 0;
  bool software_ = false;
  double keepStillAfter_;  // frames slower than this keep the part that stood still
  bool drawDamage_;
  static constexpr size_t kMinStillCmds = 3;
  double lastRenderSeconds_ = 0;
  // Software: the last frame's commands from its first drawn one, with what was measured of them.
  std::vector<DrawCmd> previous_;
  std::vector<uint64_t> previousHashes_;
  std::vector<PixelRect> previousBounds_;
  std::vector<uint8_t> previousStandIn_;  // on screen from a stand-in raster: drawn again at rest
  Color8 previousClear_;
  bool damageValid_ = false;  // the target holds the last frame at this size: damage can be drawn
  // The same for this frame while it is drawn.
  size_t measuredFirst_ = 0;
  std::vector<uint64_t> hashes_;
  std::vector<PixelRect> bounds_;
  std::vector<uint8_t> exact_, standIn_, drawn_;  // exact: an upright plain copy, safe to cut
  std::vector<uint8_t> unpaired_;
  std::vector<int> pairOf_;
  int standInsShown_ = 0;
  uint64_t damageFrames_ = 0;
  int64_t damagePixels_ = 0;
  TexturePtr stillTexture_;
  std::vector<DrawCmd> stillCmds_;  // what stillTexture_ shows, empty: nothing
  Color8 stillClear_;
  uint64_t stillFrames_ = 0;
  std::atomic<bool> suspended_{false};
};

}  // namespace platform
