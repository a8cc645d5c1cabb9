// Writes the program's icon into an icon theme folder for an installation:
// <dir>/hicolor/<n>x<n>/apps/<id>.png in the sizes desktops look for, and the SVG as scalable.
//   app_icons DIR [ID]
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "art/app_icon.h"
#include "platform/backend.h"
#include "platform/sdl/svg_raster.h"

namespace fs = std::filesystem;

// Renders one SVG icon at eight square sizes and saves each as a PNG in the theme folder, next to
// the SVG itself. Every size is rasterised anew from the vector source, not scaled from another
// bitmap. The first failure ends the run with exit code 1 and leaves the files written so far; a
// wrong argument count gives 2.
int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: app_icons DIR [ID]\n");
    return 2;
  }
  const fs::path dir = fs::path(argv[1]) / "hicolor";
  const std::string id = argc == 3 ? argv[2] : "frostpop";
  const art::SpriteSvg icon = art::AppIcon();
  platform::SvgImage image;
  image.svg = icon.svg;
  image.width = static_cast<float>(icon.width);
  image.height = static_cast<float>(icon.height);

  std::error_code ec;
  fs::create_directories(dir / "scalable" / "apps", ec);
  // The error code from creating the folders is not read; a missing folder shows up here, when the
  // stream fails to open.
  if (!(std::ofstream(dir / "scalable" / "apps" / (id + ".svg"), std::ios::binary) << icon.svg)) {
    std::fprintf(stderr, "app_icons: cannot write into %s\n", dir.c_str());
    return 1;
  }
  for (int n : {16, 24, 32, 48, 64, 128, 256, 512}) {
    std::vector<uint32_t> pixels(static_cast<size_t>(n) * n);
    std::string error;
    if (!platform::RasteriseSvg(image, n, n, pixels.data(), n * 4, &error)) {
      std::fprintf(stderr, "app_icons: %dx%d: %s\n", n, n, error.c_str());
      return 1;
    }
    const fs::path sized = dir / (std::to_string(n) + "x" + std::to_string(n)) / "apps";
    fs::create_directories(sized, ec);
    // The surface borrows the pixel buffer instead of copying it, so the vector must outlive it. A
    // row is n * 4 bytes, 64 for the 16-pixel icon.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), n, n, 32, n * 4, SDL_PIXELFORMAT_ARGB8888);
    const std::string file = (sized / (id + ".png")).string();
    const bool saved = s && IMG_SavePNG(s, file.c_str()) == 0;
    SDL_FreeSurface(s);
    if (!saved) {
      std::fprintf(stderr, "app_icons: cannot write %s: %s\n", file.c_str(), SDL_GetError());
      return 1;
    }
  }
  return 0;
}
