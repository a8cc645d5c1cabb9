// The Renderer over SDL_Renderer.
#include "platform/sdl/sdl_renderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <thread>

namespace platform {

namespace {

SDL_Rect ToPixels(const RectF& r) {
  const auto x0 = static_cast<int>(std::lround(r.x));
  const auto y0 = static_cast<int>(std::lround(r.y));
  const auto x1 = static_cast<int>(std::lround(r.x + r.w));
  const auto y1 = static_cast<int>(std::lround(r.y + r.h));
  return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

PixelRect ToPixelRect(const RectF& r) {
  const SDL_Rect p = ToPixels(r);
  return {p.x, p.y, p.w, p.h};
}

SDL_Rect ToSdl(const PixelRect& r) {
  return SDL_Rect{r.x, r.y, r.w, r.h};
}

// More rectangles than this are joined: each costs a walk over the frame's commands.
constexpr size_t kMaxDamageRects = 24;
// A frame whose damage covers more than this share of the output is drawn whole.
constexpr double kFullFrameShare = 0.6;

}  // namespace

namespace {

// Enough for every picture of the game at two window sizes.
constexpr uint64_t kRasterDiskBudget = 192ull << 20;

SpriteCache::Options SpriteOptions(const SdlRenderer::Options& options, DiskCache* disk) {
  SpriteCache::Options o;
  o.standIns = options.standIns;
  o.disk = disk;
  o.threads = options.rasterThreads > 0 ? options.rasterThreads
                                        : static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
  return o;
}

}  // namespace

SdlRenderer::SdlRenderer(RendererPtr renderer, ChineseFonts fonts, const Options& options)
    : renderer_(std::move(renderer)),
      disk_(options.cacheDir.empty() ? nullptr : std::make_unique<DiskCache>(options.cacheDir, kRasterDiskBudget)),
      fonts_(std::make_unique<FontCache>(std::move(fonts))),
      sprites_(std::make_unique<SpriteCache>(renderer_.get(), SpriteOptions(options, disk_.get()))),
      text_(std::make_unique<TextPainter>(renderer_.get(), *fonts_, disk_.get())),
      offscreen_(options.offscreen && SDL_RenderTargetSupported(renderer_.get())),
      keepStillAfter_(options.keepStillAfter),
      drawDamage_(options.drawDamage) {
  SDL_RendererInfo info{};
  windowKeepsFrame_ = !offscreen_ && SDL_RenderGetWindow(renderer_.get()) &&
                      SDL_GetRendererInfo(renderer_.get(), &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  software_ = SDL_GetRendererInfo(renderer_.get(), &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) &&
              SDL_RenderTargetSupported(renderer_.get());
  RefreshSize();
}

SdlRenderer::~SdlRenderer() {
  // Textures before the renderer that owns them, fonts before SDL2_ttf shuts down.
  stillTexture_.reset();
  canvas_.reset();
  text_.reset();
  sprites_.reset();
  fonts_.reset();
}

bool SdlRenderer::RefreshSize() {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_.get(), &w, &h) != 0) return false;
  const bool changed = w != width_ || h != height_;
  width_ = w, height_ = h;
  if (changed) damageValid_ = false, presentAll_ = true;
  return changed;
}

bool SdlRenderer::EnsureCanvas() {
  if (!offscreen_) return false;
  int w = 0, h = 0;
  if (canvas_ && SDL_QueryTexture(canvas_.get(), nullptr, nullptr, &w, &h) == 0 && w == width_ && h == height_) {
    return true;
  }
  canvas_.reset(
      SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width_, height_));
  if (!canvas_) {
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION,
                "render: no offscreen canvas (%s); screenshots need Render before Present", SDL_GetError());
    offscreen_ = false;
    return false;
  }
  SDL_SetTextureBlendMode(canvas_.get(), SDL_BLENDMODE_NONE);
  rendered_ = false;
  damageValid_ = false;
  presentAll_ = true;
  return true;
}

void SdlRenderer::Render(const DrawList& list) {
  if (suspended_) return;
  SDL_Renderer* r = renderer_.get();
  SDL_SetRenderTarget(r, EnsureCanvas() ? canvas_.get() : nullptr);
  SDL_RenderSetClipRect(r, nullptr);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);

  // Every picture the frame lacks is made before drawing starts, several at once.
  sprites_->BeginFrame();
  for (const DrawCmd& cmd : list.cmds) {
    if (cmd.kind != DrawCmd::Kind::Sprite) continue;
    if (cmd.clip) {
      const SDL_Rect rect = ToPixels(*cmd.clip);
      if (rect.w <= 0 || rect.h <= 0) continue;
    }
    SDL_FRect dst;
    bool rotated = false;
    int rw = 0, rh = 0;
    if (PlaceSprite(cmd.sprite, &dst, &rotated, &rw, &rh)) sprites_->Want(*cmd.sprite.image, rw, rh, cmd.sprite.tint);
  }
  sprites_->MakeWanted();

  // Whatever lies under an opaque picture that covers the whole frame is never seen, so drawing
  // starts there: a screen's own background hides the scene's, which the software renderer would
  // otherwise blend in full, unseen, every frame.
  size_t first = list.cmds.size();
  while (first > 0 && !CoversFrame(list.cmds[first - 1])) --first;
  if (first > 0) --first;
  hiddenCmds_ = first;
  const uint64_t started = SDL_GetPerformanceCounter();
  SDL_Texture* target = SDL_GetRenderTarget(r);

  if (!software_) {
    Clear(list.clear, first);
    DrawRange(list, first, list.cmds.size());
  } else {
    // The software renderer looks back at the last frame: only the rectangles that changed are
    // drawn again, and the part that stood still may come from a picture of its own.
    Measure(list, first);
    const std::optional<std::vector<PixelRect>> damage = FindDamage(list, first);
    const size_t still = PrepareStill(list, first, target);
    const size_t from = first + still;
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    if (!damage) {
      if (still > 0) {
        SDL_RenderCopy(r, stillTexture_.get(), nullptr, nullptr);
      } else {
        Clear(list.clear, first);
      }
      DrawRange(list, from, list.cmds.size());
    } else {
      for (const PixelRect& area : *damage) {
        const SDL_Rect rect = ToSdl(area);
        SDL_RenderSetClipRect(r, &rect);
        if (still > 0) {
          SDL_SetTextureBlendMode(stillTexture_.get(), SDL_BLENDMODE_NONE);
          SDL_RenderCopy(r, stillTexture_.get(), &rect, &rect);
        } else if (first == 0) {  // else the covering picture paints every pixel
          SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
          SDL_SetRenderDrawColor(r, list.clear.r, list.clear.g, list.clear.b, list.clear.a);
          SDL_RenderFillRect(r, &rect);
        }
        DrawRange(list, from, list.cmds.size(), &area);
      }
      ++damageFrames_;
      damagePixels_ = 0;
      for (const PixelRect& area : *damage) damagePixels_ += area.area();
      presentRects_.insert(presentRects_.end(), damage->begin(), damage->end());
    }
    if (!damage) presentAll_ = true;
    // Pictures not drawn this frame are still asked for, so that the cache keeps their rasters and
    // tints as if they had been drawn.
    standInsShown_ = 0;
    for (size_t i = first; i < list.cmds.size(); ++i) {
      const size_t k = i - first;
      if (!drawn_[k] && list.cmds[i].kind == DrawCmd::Kind::Sprite) TouchSprite(list.cmds[i].sprite);
      standInsShown_ += standIn_[k];
    }
    previous_.assign(list.cmds.begin() + static_cast<std::ptrdiff_t>(first), list.cmds.end());
    previousHashes_.swap(hashes_);
    previousBounds_.swap(bounds_);
    previousStandIn_.swap(standIn_);
    previousClear_ = list.clear;
    damageValid_ = true;
  }
  lastRenderSeconds_ = double(SDL_GetPerformanceCounter() - started) / double(SDL_GetPerformanceFrequency());
  SDL_RenderSetClipRect(r, nullptr);
  fonts_->EndFrame();
  rendered_ = true;
  ++frames_;
}

void SdlRenderer::Clear(Color8 clear, size_t first) {
  if (first > 0) return;  // the covering picture paints every pixel
  SDL_Renderer* r = renderer_.get();
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r, clear.r, clear.g, clear.b, clear.a);
  SDL_RenderClear(r);
}

void SdlRenderer::Measure(const DrawList& list, size_t first) {
  const size_t n = list.cmds.size() - first;
  measuredFirst_ = first;
  hashes_.resize(n);
  bounds_.resize(n);
  exact_.assign(n, 1);
  standIn_.assign(n, 0);
  drawn_.assign(n, 0);
  const PixelRect frame{0, 0, width_, height_};
  for (size_t k = 0; k < n; ++k) {
    const DrawCmd& cmd = list.cmds[first + k];
    hashes_[k] = DrawHash(cmd);
    PixelRect b;
    switch (cmd.kind) {
      case DrawCmd::Kind::Fill:
        if (cmd.fill.color.a > 0 && cmd.fill.dst.w > 0 && cmd.fill.dst.h > 0) b = ToPixelRect(cmd.fill.dst);
        break;
      case DrawCmd::Kind::Text:
        b = text_->Bounds(cmd.text);
        break;
      case DrawCmd::Kind::Sprite: {
        SDL_FRect dst;
        bool rotated = false;
        int rw = 0, rh = 0;
        if (!PlaceSprite(cmd.sprite, &dst, &rotated, &rw, &rh)) break;
        if (rotated) {
          // The upright box of the turned picture, with a pixel of filtering on every side.
          const double a = cmd.sprite.rotationDeg * M_PI / 180.0;
          const double c = std::abs(std::cos(a)), s = std::abs(std::sin(a));
          const double hw = (dst.w * c + dst.h * s) / 2, hh = (dst.w * s + dst.h * c) / 2;
          const double cx = dst.x + dst.w / 2.0, cy = dst.y + dst.h / 2.0;
          const int x0 = static_cast<int>(std::floor(cx - hw)) - 2, y0 = static_cast<int>(std::floor(cy - hh)) - 2;
          const int x1 = static_cast<int>(std::ceil(cx + hw)) + 2, y1 = static_cast<int>(std::ceil(cy + hh)) + 2;
          b = {x0, y0, x1 - x0, y1 - y0};
          exact_[k] = 0;
        } else {
          b = {int(dst.x), int(dst.y), int(dst.w), int(dst.h)};
          // A stretched picture is sampled from where its whole box starts: clipped it would be
          // sampled a little differently, so it is only ever drawn whole (see FindDamage).
          exact_[k] = rw == b.w && rh == b.h && sprites_->Exact(*cmd.sprite.image, rw, rh);
        }
        break;
      }
    }
    if (cmd.clip) b = Intersect(b, ToPixelRect(*cmd.clip));
    bounds_[k] = Intersect(b, frame);
  }
}

std::optional<std::vector<PixelRect>> SdlRenderer::FindDamage(const DrawList& list, size_t first) {
  if (!drawDamage_ || !damageValid_ || !rendered_ || previousClear_ != list.clear) return std::nullopt;
  const std::span<const DrawCmd> now(list.cmds.data() + first, list.cmds.size() - first);
  PairCommands(previous_, previousHashes_, now, hashes_, &unpaired_, &pairOf_);
  std::vector<PixelRect> rects;
  for (size_t i = 0; i < previous_.size(); ++i)
    if (unpaired_[i]) rects.push_back(previousBounds_[i]);
  for (size_t k = 0; k < now.size(); ++k) {
    if (pairOf_[k] < 0) {
      rects.push_back(bounds_[k]);
    } else if (previousStandIn_[static_cast<size_t>(pairOf_[k])]) {
      standIn_[k] = 1;  // until drawn again, it shows what the stand-in drew
      rects.push_back(bounds_[k]);
    }
  }
  MergeDamage(rects, kMaxDamageRects);
  // A stretched or turned picture that a rectangle cuts is drawn whole, so the rectangle grows to
  // hold it; growing may join rectangles, which may cut other pictures.
  for (int round = 0;; ++round) {
    bool grew = false;
    for (PixelRect& area : rects) {
      for (size_t k = 0; k < now.size(); ++k) {
        if (exact_[k] || !Overlaps(bounds_[k], area) || area.Contains(bounds_[k])) continue;
        area = Union(area, bounds_[k]);
        grew = true;
      }
    }
    if (!grew) break;
    if (round == 4) return std::nullopt;
    MergeDamage(rects, kMaxDamageRects);
  }
  int64_t pixels = 0;
  for (const PixelRect& area : rects) pixels += area.area();
  if (double(pixels) > kFullFrameShare * double(width_) * double(height_)) return std::nullopt;
  return rects;
}

void SdlRenderer::DrawRange(const DrawList& list, size_t begin, size_t end, const PixelRect* area) {
  SDL_Renderer* r = renderer_.get();
  const bool measured = software_ && begin >= measuredFirst_ && end - measuredFirst_ <= bounds_.size();
  std::optional<PixelRect> clip;
  bool clipSet = false;
  SDL_RenderSetClipRect(r, nullptr);
  for (size_t i = begin; i < end; ++i) {
    const DrawCmd& cmd = list.cmds[i];
    const size_t k = i - measuredFirst_;
    if (area && measured && !Overlaps(bounds_[k], *area)) continue;
    std::optional<PixelRect> want;
    if (cmd.clip) want = ToPixelRect(*cmd.clip);
    if (area) want = want ? Intersect(*want, *area) : *area;
    // An empty scissor shows nothing; SDL would read a zero-size rectangle as no clipping at all.
    if (want && want->empty()) continue;
    if (!clipSet || want != clip) {
      clip = want;
      clipSet = true;
      if (clip) {
        const SDL_Rect rect = ToSdl(*clip);
        SDL_RenderSetClipRect(r, &rect);
      } else {
        SDL_RenderSetClipRect(r, nullptr);
      }
    }
    if (measured) drawn_[k] = 1;
    switch (cmd.kind) {
      case DrawCmd::Kind::Sprite: {
        const bool standIn = DrawSprite(cmd.sprite);
        if (measured) standIn_[k] = standIn;
        break;
      }
      case DrawCmd::Kind::Text:
        text_->Draw(cmd.text);
        break;
      case DrawCmd::Kind::Fill:
        DrawFill(cmd.fill);
        break;
    }
  }
  SDL_RenderSetClipRect(r, nullptr);
}

// Software only. In an animation most of a frame is often the same as in the last one: the
// background, the board's frame and the panels under the moving blocks. When the frames are slow,
// the part that stood still (the longest run of commands from the bottom that repeated the last
// frame's) is drawn once into a picture of its own and copied in every frame it still matches, so
// only what moves is blended again.
size_t SdlRenderer::PrepareStill(const DrawList& list, size_t first, SDL_Texture* target) {
  SDL_Renderer* r = renderer_.get();
  const size_t n = list.cmds.size() - first;
  auto matches = [&](const std::vector<DrawCmd>& earlier, Color8 earlierClear) {
    size_t k = 0;
    if (first == 0 && earlierClear != list.clear) return k;
    while (k < earlier.size() && k < n && SameDrawing(earlier[k], list.cmds[first + k])) ++k;
    return k;
  };
  int tw = 0, th = 0;
  if (stillTexture_ &&
      (SDL_QueryTexture(stillTexture_.get(), nullptr, nullptr, &tw, &th) != 0 || tw != width_ || th != height_)) {
    stillTexture_.reset();
    stillCmds_.clear();
  }
  size_t still = 0;
  if (!stillCmds_.empty() && matches(stillCmds_, stillClear_) == stillCmds_.size() && stillCmds_.size() < n) {
    still = stillCmds_.size();
  } else {
    stillCmds_.clear();
    const size_t k = damageValid_ ? matches(previous_, previousClear_) : 0;
    if (lastRenderSeconds_ < keepStillAfter_ || k < kMinStillCmds || k >= n) {
      stillTexture_.reset();  // the motion ended or is cheap: give the memory back
      return 0;
    }
    if (!stillTexture_) {
      stillTexture_.reset(SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width_, height_));
      if (!stillTexture_) return 0;
      SDL_SetTextureBlendMode(stillTexture_.get(), SDL_BLENDMODE_NONE);
    }
    SDL_SetRenderTarget(r, stillTexture_.get());
    Clear(list.clear, first);
    DrawRange(list, first, first + k);
    SDL_SetRenderTarget(r, target);
    int standIns = 0;
    for (size_t i = 0; i < k; ++i) standIns += standIn_[i];
    // A picture drawn from a raster of another size is only a stand-in: not worth keeping.
    if (standIns == 0) {
      stillCmds_.assign(list.cmds.begin() + static_cast<std::ptrdiff_t>(first),
                        list.cmds.begin() + static_cast<std::ptrdiff_t>(first + k));
      stillClear_ = list.clear;
    }
    still = k;
  }
  SDL_RenderSetClipRect(r, nullptr);
  ++stillFrames_;
  return still;
}

void SdlRenderer::TouchSprite(const SpriteCmd& cmd) {
  SDL_FRect dst;
  bool rotated = false;
  int rw = 0, rh = 0;
  if (PlaceSprite(cmd, &dst, &rotated, &rw, &rh)) sprites_->Get(*cmd.image, rw, rh, cmd.tint);
}

bool SdlRenderer::CoversFrame(const DrawCmd& cmd) {
  const SDL_Rect frame{0, 0, width_, height_};
  auto covers = [&](const SDL_Rect& px) {
    return px.x <= 0 && px.y <= 0 && px.x + px.w >= frame.w && px.y + px.h >= frame.h;
  };
  if (cmd.clip && !covers(ToPixels(*cmd.clip))) return false;
  switch (cmd.kind) {
    case DrawCmd::Kind::Fill:
      return cmd.fill.color.a == 255 && covers(ToPixels(cmd.fill.dst));
    case DrawCmd::Kind::Sprite: {
      SDL_FRect dst;
      bool rotated = false;
      int rw = 0, rh = 0;
      if (cmd.sprite.tint.a != 255 || cmd.sprite.fillH < 1) return false;
      if (!PlaceSprite(cmd.sprite, &dst, &rotated, &rw, &rh) || rotated) return false;
      if (!covers(SDL_Rect{int(dst.x), int(dst.y), int(dst.w), int(dst.h)})) return false;
      const SpriteCache::Hit hit = sprites_->Get(*cmd.sprite.image, rw, rh, cmd.sprite.tint);
      return hit.texture && hit.opaque;
    }
    case DrawCmd::Kind::Text:
      return false;
  }
  return false;
}

bool SdlRenderer::PlaceSprite(const SpriteCmd& cmd, SDL_FRect* dst, bool* rotated, int* rw, int* rh) const {
  if (!cmd.image || cmd.image->svg.empty() || cmd.tint.a == 0) return false;
  const float fill = std::clamp(cmd.fillH, 0.0f, 1.0f);
  if (!(fill > 0) || !(cmd.dst.w > 0) || !(cmd.dst.h > 0)) return false;
  *dst = SDL_FRect{cmd.dst.x, cmd.dst.y, cmd.dst.w, cmd.dst.h};
  *rotated = std::fmod(cmd.rotationDeg, 360.0f) != 0;
  if (!*rotated) {
    // Whole pixels keep an upright picture as sharp as it was rasterised.
    const SDL_Rect px = ToPixels(cmd.dst);
    if (px.w <= 0 || px.h <= 0) return false;
    *dst = SDL_FRect{float(px.x), float(px.y), float(px.w), float(px.h)};
  }
  *rw = std::min(kMaxRasterSide, static_cast<int>(std::ceil(dst->w)));
  *rh = std::min(kMaxRasterSide, static_cast<int>(std::ceil(dst->h)));
  return true;
}

bool SdlRenderer::DrawSprite(const SpriteCmd& cmd) {
  SDL_FRect dst;
  bool rotated = false;
  int rw = 0, rh = 0;
  if (!PlaceSprite(cmd, &dst, &rotated, &rw, &rh)) return false;
  const float fill = std::clamp(cmd.fillH, 0.0f, 1.0f);
  const SpriteCache::Hit hit = sprites_->Get(*cmd.image, rw, rh, cmd.tint);
  SDL_Texture* tex = hit.texture;
  if (!tex) return false;
  int tw = 0, th = 0;
  SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);

  SDL_Rect src{0, 0, tw, th};
  const float fullWidth = dst.w;
  if (fill < 1) {
    // Crop picture and destination alike from the left, so the visible part is not squeezed.
    src.w = static_cast<int>(std::lround(tw * fill));
    if (src.w <= 0) return hit.standIn;
    dst.w = fullWidth * static_cast<float>(src.w) / static_cast<float>(tw);
  }
  if (hit.tinted) {
    SDL_SetTextureColorMod(tex, 255, 255, 255);
  } else {
    SDL_SetTextureColorMod(tex, cmd.tint.r, cmd.tint.g, cmd.tint.b);
  }
  SDL_SetTextureAlphaMod(tex, cmd.tint.a);
  // An opaque picture drawn upright at full alpha covers what is under it: copying is exact and
  // several times cheaper than blending (a full-screen background in software most of all).
  const bool cover = hit.opaque && cmd.tint.a == 255 && !rotated;
  SDL_SetTextureBlendMode(tex, cover ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  if (rotated) {
    const SDL_FPoint centre{fullWidth / 2, dst.h / 2};  // of the whole picture, also when it is cropped
    SDL_RenderCopyExF(renderer_.get(), tex, &src, &dst, cmd.rotationDeg, &centre, SDL_FLIP_NONE);
  } else {
    SDL_RenderCopyF(renderer_.get(), tex, &src, &dst);
  }
  return hit.standIn;
}

void SdlRenderer::DrawFill(const FillCmd& cmd) {
  if (cmd.color.a == 0 || !(cmd.dst.w > 0) || !(cmd.dst.h > 0)) return;
  SDL_Renderer* r = renderer_.get();
  SDL_SetRenderDrawBlendMode(r, cmd.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r, cmd.color.r, cmd.color.g, cmd.color.b, cmd.color.a);
  const SDL_Rect rect = ToPixels(cmd.dst);
  SDL_RenderFillRect(r, &rect);
}

void SdlRenderer::Present() {
  if (suspended_) return;
  SDL_Renderer* r = renderer_.get();
  if (offscreen_ && canvas_) {
    SDL_SetRenderTarget(r, nullptr);
    SDL_RenderSetClipRect(r, nullptr);
    if (software_ && !presentAll_) {
      // A software window keeps what it was last given: only what changed since is copied out.
      for (const PixelRect& area : presentRects_) {
        const SDL_Rect rect = ToSdl(area);
        SDL_RenderCopy(r, canvas_.get(), &rect, &rect);
      }
    } else {
      SDL_RenderCopy(r, canvas_.get(), nullptr, nullptr);
    }
    presentRects_.clear();
    presentAll_ = false;
  }
  SDL_RenderPresent(r);
}

void SdlRenderer::ShowStretched() {
  if (suspended_ || !offscreen_ || !canvas_ || !rendered_) return;
  SDL_Renderer* r = renderer_.get();
  SDL_SetRenderTarget(r, nullptr);
  SDL_RenderSetClipRect(r, nullptr);
  SDL_RenderCopy(r, canvas_.get(), nullptr, nullptr);
  SDL_RenderPresent(r);
  presentAll_ = true;
}

void SdlRenderer::Repaint() {
  if (rendered_ && ((offscreen_ && canvas_) || windowKeepsFrame_)) Present();
}

bool SdlRenderer::SavePng(const std::string& path, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (!rendered_) return fail("nothing has been rendered yet");
  SDL_Renderer* r = renderer_.get();
  SDL_Texture* previous = SDL_GetRenderTarget(r);
  if (offscreen_ && canvas_) SDL_SetRenderTarget(r, canvas_.get());
  SurfacePtr shot(SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!shot) return fail(std::string("no memory for the screenshot: ") + SDL_GetError());
  const int read = SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch);
  SDL_SetRenderTarget(r, previous);
  if (read != 0) return fail(std::string("cannot read the frame: ") + SDL_GetError());
  // A screenshot is what the eye saw: opaque, whatever alpha the drawing left in the buffer.
  for (int y = 0; y < shot->h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(shot->pixels) + size_t(y) * shot->pitch);
    for (int x = 0; x < shot->w; ++x) row[x] |= 0xFF000000u;
  }
  if (IMG_SavePNG(shot.get(), path.c_str()) != 0) return fail("cannot write " + path + ": " + IMG_GetError());
  return true;
}

void SdlRenderer::DropCaches() {
  damageValid_ = false;
  stillTexture_.reset();
  stillCmds_.clear();
  sprites_->Clear();
  text_->Clear();
}

void SdlRenderer::OnReset(bool deviceLost) {
  // Only a render target loses its pixels; the headless surface keeps the last frame.
  if (offscreen_) rendered_ = false;
  damageValid_ = false;
  presentAll_ = true;
  stillTexture_.reset();
  stillCmds_.clear();
  // Textures made from surfaces survive a targets reset, which some drivers send on every resize,
  // so the pictures are rasterised again only when the device itself was lost.
  if (deviceLost) {
    DropCaches();
    canvas_.reset();
  }
}

RenderStats SdlRenderer::Stats() const {
  RenderStats s;
  s.frames = frames_;
  s.hiddenCmds = hiddenCmds_;
  s.stillFrames = stillFrames_;
  s.spriteRasters = sprites_->rasters();
  s.spriteDiskHits = sprites_->diskHits();
  s.standInSprites = software_ ? standInsShown_ : sprites_->standIns();
  s.damageFrames = damageFrames_;
  s.damagePixels = damagePixels_;
  s.textRasters = text_->rasters();
  s.spriteCacheBytes = sprites_->cacheBytes();
  s.textCacheBytes = text_->cacheBytes();
  return s;
}

TextMetrics SdlRenderer::MeasureText(const TextCmd& text) {
  return text_->Measure(text);
}

}  // namespace platform
