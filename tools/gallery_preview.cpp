// Art preview: rasterises every procedural sprite through SDL2_image onto contact sheets and mock screens.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "art/sprites.h"

namespace {

// One picture on a contact sheet with its caption. The surface may be null when rasterising
// failed, and a copied Tile shares the same surface, so exactly one holder may pass it to
// FreeTiles.
struct Tile {
  SDL_Surface* surface = nullptr;
  std::string label;
};

// Both fonts may stay null, because main goes on without them. Captions and mock texts are then
// skipped, so they must be opened before the first sheet is drawn.
TTF_Font* g_font = nullptr;
TTF_Font* g_cjk = nullptr;

// Returns a surface the caller must free, or null after a message on stderr. A width or height of
// zero or less is replaced by the sprite's natural one, each side on its own.
SDL_Surface* Raster(const std::string& atlas, const std::string& name, int w, int h) {
  auto sprite = art::BuildSprite(atlas, name);
  if (!sprite) {
    std::fprintf(stderr, "no sprite %s/%s\n", atlas.c_str(), name.c_str());
    return nullptr;
  }
  if (w <= 0) w = sprite->width;
  if (h <= 0) h = sprite->height;
  // The stream reads straight from the sprite's SVG text without copying it, so `sprite` must live
  // until the load is done. The loader leaves the stream open, hence the explicit close.
  SDL_RWops* rw = SDL_RWFromConstMem(sprite->svg.data(), static_cast<int>(sprite->svg.size()));
  SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
  SDL_RWclose(rw);
  if (!s) {
    std::fprintf(stderr, "rasterise %s/%s failed: %s\n", atlas.c_str(), name.c_str(), IMG_GetError());
    return nullptr;
  }
  // One pixel format with alpha, the same as the sheets and mock screens use, and blending on so
  // that transparent edges mix with what lies below.
  SDL_Surface* out = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  SDL_SetSurfaceBlendMode(out, SDL_BLENDMODE_BLEND);
  return out;
}

// Rasterise at a fraction of the natural size.
SDL_Surface* RasterScaled(const std::string& atlas, const std::string& name, double scale) {
  // This build only supplies the natural size; Raster builds the sprite again. Adding 0.5 rounds
  // to the nearest pixel: 125 wide at scale 0.5 gives 63. The scale must leave at least one pixel,
  // since Raster reads 0 as natural size.
  auto sprite = art::BuildSprite(atlas, name);
  if (!sprite) return nullptr;
  return Raster(atlas, name, static_cast<int>(sprite->width * scale + 0.5),
                static_cast<int>(sprite->height * scale + 0.5));
}

void Label(SDL_Surface* dst, const std::string& text, int x, int y, SDL_Color c = {255, 255, 255, 255}) {
  if (!g_font || text.empty()) return;
  SDL_Surface* t = TTF_RenderUTF8_Blended(g_font, text.c_str(), c);
  if (!t) return;
  SDL_Rect r{x, y, t->w, t->h};
  SDL_BlitSurface(t, nullptr, dst, &r);
  SDL_FreeSurface(t);
}

// Unlike Label, which takes the top left corner, this centres the text on (cx, cy) and works with
// whichever font it is given.
void Text(SDL_Surface* dst, TTF_Font* font, const std::string& text, int cx, int cy, SDL_Color c) {
  if (!font) return;
  SDL_Surface* t = TTF_RenderUTF8_Blended(font, text.c_str(), c);
  if (!t) return;
  SDL_Rect r{cx - t->w / 2, cy - t->h / 2, t->w, t->h};
  SDL_BlitSurface(t, nullptr, dst, &r);
  SDL_FreeSurface(t);
}

// The tint multiplies each colour channel, so 255 leaves it alone and 43 keeps about a sixth; its
// alpha is not used. A null source is skipped, which lets callers pass the result of Raster
// unchecked.
void Blit(SDL_Surface* src, SDL_Surface* dst, int x, int y, SDL_Color tint = {255, 255, 255, 255}) {
  if (!src) return;
  SDL_SetSurfaceColorMod(src, tint.r, tint.g, tint.b);
  SDL_Rect r{x, y, src->w, src->h};
  SDL_BlitSurface(src, nullptr, dst, &r);
  // The tint is stored in the surface itself, so it is reset to white to keep it out of the next
  // blit of the same surface.
  SDL_SetSurfaceColorMod(src, 255, 255, 255);
}

void BlitCentered(SDL_Surface* src, SDL_Surface* dst, int cx, int cy, SDL_Color tint = {255, 255, 255, 255}) {
  if (!src) return;
  Blit(src, dst, cx - src->w / 2, cy - src->h / 2, tint);
}

// Shelf packing into a sheet of fixed width.
void Sheet(const std::vector<Tile>& tiles, int width, Uint32 bg, const std::string& path) {
  // Two passes: the first only places the tiles, because the sheet's height is known after the
  // last row; the second draws them. Without a caption font no strip is reserved below the
  // pictures.
  const int pad = 16, labelH = g_font ? 22 : 0;
  int x = pad, y = pad, rowH = 0;
  std::vector<SDL_Rect> at;
  for (const Tile& t : tiles) {
    // A missing picture still takes a 10 x 10 place, so `at` keeps the same indexes as `tiles` and
    // the caption shows which sprite failed.
    int w = t.surface ? t.surface->w : 10, h = (t.surface ? t.surface->h : 10) + labelH;
    // Starts a new row when the tile and its right margin no longer fit. On a 1420 wide sheet,
    // tiles 120 wide advance by 136, so ten fit and the eleventh, at x = 1376, wraps. The test on
    // x keeps a tile wider than the sheet from leaving an empty row before it.
    if (x + w + pad > width && x > pad) {
      x = pad;
      y += rowH + pad;
      rowH = 0;
    }
    at.push_back({x, y, w, h});
    x += w + pad;
    rowH = std::max(rowH, h);
  }
  int height = y + rowH + pad;
  SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(sheet, nullptr, bg);
  for (size_t i = 0; i < tiles.size(); ++i) {
    Blit(tiles[i].surface, sheet, at[i].x, at[i].y);
    // The caption strip is the lowest labelH pixels of the tile's rectangle: a picture 120 high
    // gets its caption 122 below the tile's top.
    Label(sheet, tiles[i].label, at[i].x, at[i].y + at[i].h - labelH + 2);
  }
  IMG_SavePNG(sheet, path.c_str());
  std::printf("wrote %s (%dx%d)\n", path.c_str(), width, height);
  SDL_FreeSurface(sheet);
}

// Null surfaces are fine for SDL_FreeSurface. Clearing the vector drops the dangling pointers and
// lets the caller fill it again for the next sheet.
void FreeTiles(std::vector<Tile>& tiles) {
  for (Tile& t : tiles) SDL_FreeSurface(t.surface);
  tiles.clear();
}

void CellSheet(const std::string& dir) {
  std::vector<Tile> tiles;
  // Small pictures with names first, then the same sprites larger and without captions.
  for (const std::string& n : art::SpriteNames("atlas_cell")) tiles.push_back({Raster("atlas_cell", n, 120, 120), n});
  for (const std::string& n : art::SpriteNames("atlas_cell")) tiles.push_back({Raster("atlas_cell", n, 250, 250), ""});
  Sheet(tiles, 1420, 0xff2b3550, dir + "/cells.png");
  FreeTiles(tiles);
  // The same blocks as they sit on the board over a light and a dark theme.
  for (Uint32 bg : {0xffeaf4fcu, 0xff1d2233u}) {
    for (const std::string& n : art::SpriteNames("atlas_cell")) tiles.push_back({Raster("atlas_cell", n, 64, 64), ""});
    Sheet(tiles, 760, bg, dir + (bg == 0xffeaf4fcu ? "/cells_small_light.png" : "/cells_small_dark.png"));
    FreeTiles(tiles);
  }
}

void HeadSheets(const std::string& dir) {
  std::vector<std::string> names = art::SpriteNames("atlas_head");
  std::vector<Tile> tiles;
  // Player choices first, then a sample of every opponent band.
  for (const std::string& n : names) {
    if (n.find("head (") != 0) continue;
    // Skips the six characters of "head (", and atoi stops at the closing bracket: "head (12)"
    // gives 12 and is kept, "head (13)" is not.
    int v = std::atoi(n.c_str() + 6);
    if (v <= 12) tiles.push_back({Raster("atlas_head", n, 128, 128), n});
  }
  Sheet(tiles, 1000, 0xfff2f6fb, dir + "/heads_player.png");
  FreeTiles(tiles);
  for (int page = 0; page < 2; ++page) {
    // Page 0 shows heads 66 to 113, page 1 heads 114 to 161.
    for (int v = 66 + page * 48; v < 66 + page * 48 + 48; ++v)
      tiles.push_back({Raster("atlas_head", "head (" + std::to_string(v) + ")", 128, 128), std::to_string(v)});
    Sheet(tiles, 1300, 0xfff2f6fb, dir + "/heads_" + std::to_string(page + 1) + ".png");
    FreeTiles(tiles);
  }
  for (int v = 600; v < 660; ++v)
    tiles.push_back({Raster("atlas_head", "head (" + std::to_string(v) + ")", 96, 96), ""});
  Sheet(tiles, 1300, 0xff2b3550, dir + "/heads_3.png");
  FreeTiles(tiles);
}

void UiSheets(const std::string& dir) {
  std::vector<Tile> tiles;
  std::vector<Tile> big;
  for (const std::string& n : art::SpriteNames("atlas_ui")) {
    auto s = art::BuildSprite("atlas_ui", n);
    if (!s) continue;
    SDL_Surface* surf = RasterScaled("atlas_ui", n, 0.5);
    // Only sprites large on both sides go to the wide sheet; one of 2000 x 300 stays with the
    // others. The sizes compared are natural ones, while the pictures are drawn at half of them.
    if (s->width >= 1200 && s->height >= 1200)
      big.push_back({surf, n});
    else
      tiles.push_back({surf, n});
  }
  Sheet(tiles, 1500, 0xff55678a, dir + "/ui.png");
  // Banners and title art over a dark and a light ground, where hard edges would show.
  for (Uint32 bg : {0xff1d2233u, 0xffeaf4fcu}) {
    std::vector<Tile> banners;
    for (const char* n : {"banner_combo", "banner_perfect", "banner_complete", "banner_target", "ribbon", "logo"})
      banners.push_back({RasterScaled("atlas_ui", n, 0.6), n});
    Sheet(banners, 1500, bg, dir + (bg == 0xff1d2233u ? "/banners_dark.png" : "/banners_light.png"));
    FreeTiles(banners);
  }
  // Small pieces again at full size, to judge their detail.
  std::vector<Tile> small;
  for (const std::string& n : art::SpriteNames("atlas_ui")) {
    auto s = art::BuildSprite("atlas_ui", n);
    // Raster takes the zeros as a request for natural size, so this sheet shows the pieces at
    // twice the scale of the first one.
    if (s && s->width <= 300 && s->height <= 300) small.push_back({Raster("atlas_ui", n, 0, 0), n});
  }
  Sheet(small, 1500, 0xff55678a, dir + "/ui_small_full.png");
  FreeTiles(small);
  Sheet(big, 2300, 0xff55678a, dir + "/ui_big.png");
  FreeTiles(tiles);
  FreeTiles(big);
}

void FxSheet(const std::string& dir) {
  std::vector<Tile> tiles;
  for (const std::string& n : art::SpriteNames("atlas_fx")) tiles.push_back({RasterScaled("atlas_fx", n, 1.0), n});
  Sheet(tiles, 1400, 0xff1d2233, dir + "/fx.png");
  FreeTiles(tiles);
}

// A mock in-game screen at 720x1280 with a theme tint, to judge the pieces together.
void MockGame(const std::string& dir, const std::string& theme, SDL_Color tint) {
  const double k = 0.5;
  SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(screen, nullptr, 0xff000000);
  auto ui = [&](const std::string& n) { return RasterScaled("atlas_ui", n, k); };
  std::vector<SDL_Surface*> owned;
  // Records each surface so that all can be freed together after the screen is saved. Null entries
  // are recorded too and do no harm.
  auto keep = [&](SDL_Surface* s) {
    owned.push_back(s);
    return s;
  };
  // Only the background takes the tint; the decoration goes over it in its own colours. A theme
  // other than "day" or "night" gets no decoration.
  Blit(keep(ui("bg_game")), screen, 0, 0, tint);
  if (theme == "day") Blit(keep(ui("deco_day")), screen, 0, 0);
  if (theme == "night") Blit(keep(ui("deco_night")), screen, 0, 0);
  // Top bar: close button, score, progress.
  BlitCentered(keep(ui("btn_round")), screen, 60, 60);
  BlitCentered(keep(ui("icon_close")), screen, 60, 58);
  BlitCentered(keep(ui("score_plate")), screen, 360, 70);
  Text(screen, g_cjk, "12840", 360, 66, {255, 255, 255, 255});
  BlitCentered(keep(ui("progress_track")), screen, 360, 150);
  SDL_Surface* fill = keep(ui("progress_fill"));
  if (fill) {
    // Shows the bar 60% full by cropping its right part rather than squeezing it. The left edge
    // stays where the whole centred bar would start: a fill 500 wide starts at 110 and ends at
    // 410.
    SDL_Rect src{0, 0, fill->w * 6 / 10, fill->h};
    SDL_Rect r{360 - fill->w / 2, 150 - fill->h / 2, src.w, src.h};
    SDL_BlitSurface(fill, &src, screen, &r);
  }
  BlitCentered(keep(ui("progress_flag")), screen, 360 - 250 + 300, 130);
  // Player slots: one row of ten.
  for (int i = 0; i < 10; ++i) {
    // Centres run from 40 to 679 in steps of 71. The first slot shows head 3, the others heads 73
    // to 601 in steps of 66.
    int cx = 40 + i * 71, cy = 232;
    SDL_Surface* head =
        keep(Raster("atlas_head", i == 0 ? "head (3)" : "head (" + std::to_string(66 * i + 7) + ")", 56, 56));
    BlitCentered(head, screen, cx, cy);
    BlitCentered(keep(Raster("atlas_ui", "slot_frame", 64, 64)), screen, cx, cy);
    if (i == 4 || i == 7) BlitCentered(keep(Raster("atlas_ui", "lost_marker", 64, 64)), screen, cx, cy);
  }
  // Board: the panel is drawn for 5 x 9 cells, so one scale places panel and cells together.
  const double bk = 880.0 / 2390.0;
  // In the panel's own units, cells are 250 wide, 260 apart, with a margin of 30: 30 + 8 * 260 +
  // 250 + 30 = 2390 high. Drawn 880 high, a cell comes to 92 pixels.
  SDL_Surface* panel = keep(Raster("atlas_ui", "board_panel", 0, 880));
  // The fallback of 250 keeps the cells in a sensible place when the panel could not be drawn.
  int bx = 360 - (panel ? panel->w / 2 : 250), by = 290;
  Blit(panel, screen, bx, by);
  const char* colours[] = {"pink", "yellow", "green", "blue", "purple", "black", "rainbow"};
  // A fixed seed gives the same board on every run and for every theme, so the pictures can be
  // compared.
  unsigned seed = 7;
  int cellPx = static_cast<int>(250 * bk + 0.5);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 5; ++x) {
      // The generator steps before the cleared slots are skipped, so changing which slots are
      // empty leaves the other colours alone. Unsigned overflow wraps, as the generator needs.
      seed = seed * 1103515245u + 12345u;
      // Uses the upper bits because the low bits of such a generator repeat quickly. Only the
      // bottom row, y = 8, can draw black or rainbow.
      const char* c = colours[(seed >> 16) % (y == 8 ? 7 : 5)];
      if (y < 2 && x > 2) continue;  // a few cleared slots
      SDL_Surface* cell = keep(Raster("atlas_cell", c, cellPx, cellPx));
      Blit(cell, screen, bx + static_cast<int>((30 + x * 260) * bk), by + static_cast<int>((30 + y * 260) * bk));
    }
  // Props.
  const char* props[] = {"icon_rainbow", "icon_hammer", "icon_shuffle"};
  for (int i = 0; i < 3; ++i) {
    BlitCentered(keep(RasterScaled("atlas_ui", i == 2 ? "btn_prop_disabled" : "btn_prop", 0.4)), screen, 220 + i * 140,
                 1222);
    BlitCentered(keep(RasterScaled("atlas_ui", props[i], 0.4)), screen, 220 + i * 140, 1218);
  }
  BlitCentered(keep(ui("banner_combo")), screen, 360, 560);
  Text(screen, g_cjk, "6连锁！", 360, 555, {255, 255, 255, 255});
  std::string path = dir + "/mock_game_" + theme + ".png";
  IMG_SavePNG(screen, path.c_str());
  std::printf("wrote %s\n", path.c_str());
  for (SDL_Surface* s : owned) SDL_FreeSurface(s);
  SDL_FreeSurface(screen);
}

void MockFront(const std::string& dir) {
  const double k = 0.5;
  SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, 720 * 3 + 40, 1280, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(screen, nullptr, 0xff000000);
  std::vector<SDL_Surface*> owned;
  // Here the lambda both rasterises and records the surface for the final clean-up, so its results
  // must not be freed on the way.
  auto ui = [&](const std::string& n) {
    SDL_Surface* s = RasterScaled("atlas_ui", n, k);
    owned.push_back(s);
    return s;
  };
  // Launch.
  Blit(ui("bg_main"), screen, 0, 0);
  BlitCentered(ui("logo"), screen, 360, 420);
  Text(screen, g_cjk, "冰块消消", 360, 440, {255, 255, 255, 255});
  BlitCentered(ui("btn_green"), screen, 360, 900);
  Text(screen, g_cjk, "开始游戏", 360, 892, {255, 255, 255, 255});
  // Main menu.
  int ox = 760;
  Blit(ui("bg_main"), screen, ox, 0, {100, 255, 255, 255});
  Blit(ui("deco_day"), screen, ox, 0);
  BlitCentered(ui("logo"), screen, ox + 360, 330);
  const char* btns[] = {"btn_orange", "btn_blue", "btn_green", "btn_pink"};
  const char* caps[] = {"竞技模式", "单人模式", "设置", "好友"};
  for (int i = 0; i < 4; ++i) {
    BlitCentered(ui(btns[i]), screen, ox + 360, 700 + i * 120);
    Text(screen, g_cjk, caps[i], ox + 360, 692 + i * 120, {255, 255, 255, 255});
  }
  BlitCentered(ui("btn_disabled"), screen, ox + 360, 1180);
  // Dialog over the game, night theme.
  ox = 1520;
  Blit(ui("bg_game"), screen, ox, 0, {43, 43, 43, 255});
  Blit(ui("deco_night"), screen, ox, 0);
  SDL_Surface* veil = ui("veil");
  // Stretched rather than blitted at its own size, and drawn between background and dialog so that
  // it covers only the former.
  if (veil) {
    SDL_Rect r{ox, 0, 720, 1280};
    SDL_BlitScaled(veil, nullptr, screen, &r);
  }
  BlitCentered(ui("dialog"), screen, ox + 360, 600);
  Text(screen, g_cjk, "破冰锤", ox + 360, 600 - 190, {255, 255, 255, 255});
  BlitCentered(ui("icon_hammer"), screen, ox + 360, 560);
  BlitCentered(ui("btn_green"), screen, ox + 220, 760);
  BlitCentered(ui("btn_blue_pressed"), screen, ox + 500, 760);
  BlitCentered(ui("matchmaking"), screen, ox + 360, 1060);
  std::string path = dir + "/mock_front.png";
  IMG_SavePNG(screen, path.c_str());
  std::printf("wrote %s\n", path.c_str());
  for (SDL_Surface* s : owned) SDL_FreeSurface(s);
  SDL_FreeSurface(screen);
}

// Tries the paths in order of preference and returns the first font that opens, or null. The
// caller closes it.
TTF_Font* OpenFirst(std::initializer_list<const char*> paths, int size) {
  for (const char* p : paths)
    if (TTF_Font* f = TTF_OpenFont(p, size)) return f;
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : "build/art-preview";
  std::filesystem::create_directories(dir);
  // No SDL subsystem is started because everything is drawn on surfaces in memory. IMG_Init
  // returns the formats it has ready, so 0 means PNG is not available.
  if (SDL_Init(0) != 0 || IMG_Init(IMG_INIT_PNG) == 0) {
    std::fprintf(stderr, "SDL init failed: %s\n", SDL_GetError());
    return 1;
  }
  // Fonts are optional: if this fails, the sheets are still written, only without text.
  if (TTF_Init() == 0) {
    g_font = OpenFirst({"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}, 14);
    g_cjk = OpenFirst(
        {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"}, 40);
  }
  // Build time of every SVG string, the cost paid lazily at run time.
  auto t0 = std::chrono::steady_clock::now();
  size_t count = 0, bytes = 0;
  double worst = 0;
  std::string worstName;
  for (const std::string& atlas : art::AtlasNames())
    for (const std::string& n : art::SpriteNames(atlas)) {
      // Times the building of the SVG text alone, not its rasterising. The total below also
      // includes listing the names and this bookkeeping.
      auto a = std::chrono::steady_clock::now();
      auto s = art::BuildSprite(atlas, n);
      double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - a).count();
      if (us > worst) {
        worst = us;
        worstName = atlas + "/" + n;
      }
      ++count;
      // A sprite that could not be built still counts as one, but adds no bytes.
      bytes += s ? s->svg.size() : 0;
    }
  double total = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  std::printf("built %zu sprites, %zu bytes, %.2f ms total, worst %.1f us (%s)\n", count, bytes, total, worst,
              worstName.c_str());

  CellSheet(dir);
  HeadSheets(dir);
  UiSheets(dir);
  FxSheet(dir);
  // The name selects decoration and file name, while the tint is passed separately, so the two
  // have to be kept matching here.
  MockGame(dir, "night", {43, 43, 43, 255});
  MockGame(dir, "day", {100, 255, 255, 255});
  MockGame(dir, "default", {255, 255, 255, 255});
  MockFront(dir);
  // Fonts must be closed before TTF_Quit shuts down the library they belong to.
  if (g_font) TTF_CloseFont(g_font);
  if (g_cjk) TTF_CloseFont(g_cjk);
  TTF_Quit();
  IMG_Quit();
  SDL_Quit();
  return 0;
}
