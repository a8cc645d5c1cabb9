// Writes the program's icon (the desktop's too) as SVG on standard output, for the page's manifest.
#include "art/app_icon.h"

#include <cstdio>

int main() {
  const art::SpriteSvg icon = art::AppIcon();
  return std::fwrite(icon.svg.data(), 1, icon.svg.size(), stdout) == icon.svg.size() ? 0 : 1;
}
