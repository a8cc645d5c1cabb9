// Lays every sprite out in a grid with its name under it and saves the picture.
#include "app/gallery.h"

#include <fmt/format.h>

#include <algorithm>
#include <iostream>

#include "art/sprites.h"
#include "engine/resources.h"
#include "platform/backend.h"

namespace app {

namespace {
constexpr int kColumns = 12;
constexpr int kCell = 150;   // picture box
constexpr int kLabel = 34;   // name under it
constexpr int kHeader = 60;  // atlas title
constexpr int kPad = 10;

// Rounds up, so a part-filled last row still counts: 12 names need one row, 13 need two, and none
// need zero.
int Rows(size_t n) {
  return static_cast<int>((n + kColumns - 1) / kColumns);
}
}  // namespace

// Adds up the same header and row heights by which RenderGallery moves `y`, so a change to the
// layout there must be made here too, or the sheet no longer fits its surface. The width is 10 +
// 12 × 160 = 1930 pixels, whatever the atlases hold.
void GallerySize(int* width, int* height) {
  int h = kPad;
  for (const auto& atlas : art::AtlasNames())
    h += kHeader + Rows(art::SpriteNames(atlas).size()) * (kCell + kLabel + kPad);
  *width = kPad + kColumns * (kCell + kPad);
  *height = h;
}

// Queues the whole sheet in one draw list, renders it once and then saves it. Expects a window
// opened at GallerySize; returns false when the PNG cannot be saved.
bool RenderGallery(engine::Resources& resources, platform::Window& window, const std::string& file) {
  platform::DrawList list;
  list.clear = {38, 44, 62, 255};
  float y = kPad;
  auto text = [&](std::string s, platform::RectF box, float size, platform::HAlign align) {
    platform::DrawCmd c;
    c.kind = platform::DrawCmd::Kind::Text;
    c.text.runs = {{std::move(s), size, {235, 240, 255, 255}}};
    c.text.box = box;
    c.text.halign = align;
    c.text.wrap = false;
    list.cmds.push_back(std::move(c));
  };
  for (const auto& atlasName : art::AtlasNames()) {
    auto atlas = resources.LoadAtlas(atlasName);
    auto names = art::SpriteNames(atlasName);
    text(fmt::format("{}  ({} sprites)", atlasName, names.size()), {kPad, y, 1200, kHeader - 10.f}, 30,
         platform::HAlign::Left);
    y += kHeader;
    for (size_t i = 0; i < names.size(); ++i) {
      float x = kPad + static_cast<float>(i % kColumns) * (kCell + kPad);
      // The division is done in whole numbers before the cast, which gives the row: sprite 13
      // lands in column 1 of row 1, at x = 170 and 194 below `y`.
      float top = y + static_cast<float>(i / kColumns) * (kCell + kLabel + kPad);
      platform::DrawCmd bg;
      bg.kind = platform::DrawCmd::Kind::Fill;
      bg.fill = {{x, top, kCell, kCell + static_cast<float>(kLabel)}, {52, 60, 84, 255}};
      list.cmds.push_back(bg);
      // Without an atlas or sprite the box stays empty but still gets its name, so the gap shows
      // on the sheet.
      if (auto sprite = atlas ? atlas->GetSprite(names[i]) : nullptr) {
        // The smaller ratio fits the picture without distorting it: 300 × 100 scales by 0.5 to 150
        // × 50, centred 50 down. Sides below 1 count as 1, which keeps a zero size out of the
        // divisor.
        float scale = std::min(kCell / std::max(1.f, sprite->width), kCell / std::max(1.f, sprite->height));
        float w = sprite->width * scale, h = sprite->height * scale;
        platform::DrawCmd c;
        c.sprite.image = sprite.get();
        c.sprite.dst = {x + (kCell - w) / 2, top + (kCell - h) / 2, w, h};
        list.cmds.push_back(c);
      }
      text(names[i], {x, top + kCell, kCell, static_cast<float>(kLabel)}, 15, platform::HAlign::Center);
    }
    y += Rows(names.size()) * (kCell + kLabel + kPad);
  }
  window.renderer().Render(list);
  std::string error;
  if (!window.renderer().SavePng(file, &error)) {
    std::cerr << "frostpop: gallery: " << error << "\n";
    return false;
  }
  std::cout << "gallery written to " << file << "\n";
  return true;
}

}  // namespace app
