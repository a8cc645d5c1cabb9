// SVG rasterisation through SDL2_image, the disk cache in front of it, and a small pool for a batch.
#include "platform/sdl/svg_raster.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>

#include "platform/sdl/sdl_handles.h"

namespace platform {

namespace {

// Below this many pixels in a batch a thread costs more to start than it saves.
constexpr int64_t kThreadedPixels = 256 * 256;

void RunOne(RasterJob& job, DiskCache* disk) {
  const size_t bytes = size_t(job.w) * size_t(job.h) * 4;
  const bool packed = job.pitch == job.w * 4;
  if (disk && packed && disk->GetInto(job.key, job.pixels, bytes)) {
    job.ok = job.fromDisk = true;
  } else {
    job.ok = RasteriseSvg(*job.image, job.w, job.h, job.pixels, job.pitch, &job.error);
    if (job.ok && disk && packed) disk->Put(job.key, {reinterpret_cast<const uint8_t*>(job.pixels), bytes});
  }
  if (!job.ok) return;
  job.opaque = IsOpaque(job.pixels, job.w, job.h, job.pitch);
  if (job.opaque && job.tintIfOpaque != 0xFFFFFF) {
    MultiplyRgb(job.pixels, job.w, job.h, job.pitch, job.tintIfOpaque);
    job.tinted = job.tintIfOpaque;
  }
}

}  // namespace

std::string RasterKey(const SvgImage& image, int w, int h) {
  const SDL_version* img = IMG_Linked_Version();
  return fmt::format("raster/{}/img{}.{}.{}/argb8888/{:016x}{:016x}-{}/{}x{}", kRasterVersion, img->major, img->minor,
                     img->patch, Hash64(image.svg, 11), Hash64(image.svg, 12), image.svg.size(), w, h);
}

bool RasteriseSvg(const SvgImage& image, int w, int h, uint32_t* pixels, int pitch, std::string* error) {
  SDL_RWops* rw = SDL_RWFromConstMem(image.svg.data(), static_cast<int>(image.svg.size()));
  SurfacePtr surface(rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr);
  if (rw) SDL_RWclose(rw);
  if (!surface) {
    if (error) *error = IMG_GetError();
    return false;
  }
  // SDL2_image keeps the picture's proportions, but a sprite is drawn stretched to its box (veils,
  // panels): when the shapes differ, stretch the raster to the box. Within a pixel it is only SDL2_image
  // rounding the scaled size up, which a copy handles.
  if (std::abs(surface->w - w) > 1 || std::abs(surface->h - h) > 1) {
    SurfacePtr src(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    SurfacePtr dst(SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, pitch, SDL_PIXELFORMAT_ARGB8888));
    if (!src || !dst || SDL_SoftStretchLinear(src.get(), nullptr, dst.get(), nullptr) != 0) {
      if (error) *error = SDL_GetError();
      return false;
    }
    return true;
  }
  const int cw = std::min(w, surface->w), ch = std::min(h, surface->h);
  if (cw < w || ch < h) {
    for (int y = 0; y < h; ++y) std::fill_n(reinterpret_cast<uint8_t*>(pixels) + size_t(y) * pitch, size_t(w) * 4, 0);
  }
  // ARGB8888 is the window's own layout: an unblended copy of it is a plain memory copy.
  if (SDL_ConvertPixels(cw, ch, surface->format->format, surface->pixels, surface->pitch, SDL_PIXELFORMAT_ARGB8888,
                        pixels, pitch) != 0) {
    if (error) *error = SDL_GetError();
    return false;
  }
  return true;
}

bool IsOpaque(const uint32_t* pixels, int w, int h, int pitch) {
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pixels) + size_t(y) * pitch);
    uint32_t all = 0xFF000000u;
    for (int x = 0; x < w; ++x) all &= row[x];
    if ((all & 0xFF000000u) != 0xFF000000u) return false;
  }
  return true;
}

void MultiplyRgb(uint32_t* pixels, int w, int h, int pitch, uint32_t rgb) {
  const uint32_t mr = rgb >> 16 & 0xFF, mg = rgb >> 8 & 0xFF, mb = rgb & 0xFF;
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + size_t(y) * pitch);
    for (int x = 0; x < w; ++x) {
      const uint32_t p = row[x];
      row[x] = (p & 0xFF000000u) | ((p >> 16 & 0xFF) * mr / 255) << 16 | ((p >> 8 & 0xFF) * mg / 255) << 8 |
               (p & 0xFF) * mb / 255;
    }
  }
}

void RunRasterJobs(std::vector<RasterJob>& jobs, DiskCache* disk, int maxThreads) {
  int64_t pixels = 0;
  for (RasterJob& job : jobs) {
    if (disk) job.key = RasterKey(*job.image, job.w, job.h);
    pixels += int64_t(job.w) * job.h;
  }
  const int threads = std::clamp(std::min<int>(maxThreads, static_cast<int>(jobs.size())), 1, 16);
  if (threads == 1 || pixels < kThreadedPixels) {
    for (RasterJob& job : jobs) RunOne(job, disk);
    return;
  }
  // Biggest first, so the longest picture starts at once rather than last.
  std::vector<RasterJob*> order;
  for (RasterJob& job : jobs) order.push_back(&job);
  std::stable_sort(order.begin(), order.end(),
                   [](const RasterJob* a, const RasterJob* b) { return int64_t(a->w) * a->h > int64_t(b->w) * b->h; });
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i = next++; i < order.size(); i = next++) RunOne(*order[i], disk);
  };
  std::vector<std::thread> pool;
  for (int i = 1; i < threads; ++i) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
}

}  // namespace platform
