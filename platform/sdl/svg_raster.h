// SVG pictures to ARGB8888 pixels through SDL2_image, read from or stored in the disk cache, several
// pictures at once on worker threads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/disk_cache.h"

namespace platform {

// Bump when the rasters' meaning changes (pixel layout, how a picture is sized); older entries are
// then ignored. SDL2_image's version is part of every key as well, as its rasteriser may change.
inline constexpr int kRasterVersion = 2;  // 2: rasters stretched to their box

// The disk cache key of `image` at w×h: a hash of the SVG text, not the process-local id, so a
// picture is found again in the next run and an edited one is not.
std::string RasterKey(const SvgImage& image, int w, int h);

// One picture to fill into `pixels` (ARGB8888, `pitch` bytes a row), which the caller owns.
struct RasterJob {
  const SvgImage* image = nullptr;
  int w = 0, h = 0;
  uint32_t* pixels = nullptr;
  int pitch = 0;
  std::string key;  // set by RunRasterJobs when a disk cache is given
  // Multiplied into the pixels (after they are stored on disk untinted) when the picture turns out
  // opaque: see SpriteCache's tinting in place. White: left as it is.
  uint32_t tintIfOpaque = 0xFFFFFF;
  // Results:
  bool ok = false;
  bool fromDisk = false;
  bool opaque = false;         // every pixel has full alpha, so drawing needs no blending
  uint32_t tinted = 0xFFFFFF;  // the tint the pixels now carry
  std::string error;
};

// Rasterises `image` at w×h into `pixels`; false with SDL2_image's reason.
bool RasteriseSvg(const SvgImage& image, int w, int h, uint32_t* pixels, int pitch, std::string* error);

bool IsOpaque(const uint32_t* pixels, int w, int h, int pitch);

// Multiplies every pixel's colour by `rgb` (0xRRGGBB) as SDL's blitter does, (c × m) / 255.
void MultiplyRgb(uint32_t* pixels, int w, int h, int pitch, uint32_t rgb);

// Fills every job: from `disk` when it holds the picture, else by rasterising (and then storing it
// in `disk`). Big batches spread over up to `maxThreads` threads; the calling thread is one of them.
void RunRasterJobs(std::vector<RasterJob>& jobs, DiskCache* disk, int maxThreads);

}  // namespace platform
