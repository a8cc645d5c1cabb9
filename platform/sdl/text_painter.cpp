// Draws TextCmds with SDL2_ttf.
#include "platform/sdl/text_painter.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "platform/text_wrap.h"
#include "platform/utf8.h"

namespace platform {

namespace {

// Turns a TextCmd into white glyph textures, one piece per stretch of a line that shares a run,
// and paints them in up to three passes. Draw and Bounds both go through Find, which looks in
// memory, then on disk, and only then lays the text out and rasterises it. Positions are kept
// relative to the box, and colours are applied while drawing, so moving or recolouring a text
// reuses its textures. Measure needs the layout alone and makes no texture. The budget below
// counts texture bytes, four per pixel.
constexpr size_t kTextBudgetBytes = 32u << 20;
// In drawing order: the outline covers the shadow, and the fill covers both.
enum Pass { kShadow, kOutline, kFill };

// Fonts are asked for in whole pixels, so 23.6 and 24.2 both give 24 and share textures. A size
// under 0.5 gives 0, which LayOut skips.
int SizeOf(const TextRun& run) {
  return static_cast<int>(std::lround(run.sizePx));
}

bool BoldOf(const TextCmd& cmd, const TextRun& run) {
  return cmd.bold || run.bold;
}

// A transparent outline counts as none, and so does a width that is zero, negative or NaN. Any
// other width gives at least one pixel: 0.3 rounds to 0 and is raised to 1.
int OutlineOf(const TextCmd& cmd) {
  if (cmd.outline.a == 0 || !(cmd.outlinePx > 0)) return 0;
  return std::max(1, static_cast<int>(std::lround(cmd.outlinePx)));
}

// Everything that changes the glyph textures or where they sit in the box; colours, alpha, the
// shadow and the box position are applied when drawing and so stay out of the key.
std::string KeyOf(const TextCmd& cmd) {
  std::string key;
  fmt::format_to(std::back_inserter(key), "{}|{}|{}|{}|{}|{}|{}|{}", cmd.box.w, cmd.box.h, static_cast<int>(cmd.halign),
                 static_cast<int>(cmd.valign), cmd.wrap, cmd.bold, cmd.lineSpacing, OutlineOf(cmd));
  for (const TextRun& run : cmd.runs) {
    // The byte length goes before the text so that a text containing '|' or ':' cannot be read as
    // the start of another run.
    fmt::format_to(std::back_inserter(key), "|{}:{}:{}:", SizeOf(run), BoldOf(cmd, run), run.text.size());
    key += run.text;
  }
  return key;
}

// Tabs need no test here, as LayOut has already turned them into spaces. An empty string counts as
// blank.
bool IsBlank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

// Rendered and cached text alike become textures through here, so both draw the same pixels.
TexturePtr Upload(SDL_Renderer* renderer, int w, int h, const uint32_t* argb) {
  TexturePtr texture(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h));
  if (!texture || SDL_UpdateTexture(texture.get(), nullptr, argb, w * 4) != 0) {
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "text: cannot make a texture: %s", SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
  return texture;
}

// The text's pixels (ARGB8888, rows packed) are appended to `pixels`.
TexturePtr MakeTexture(SDL_Renderer* renderer, TTF_Font* font, const std::string& text, SDL_Rect* size,
                       std::vector<uint32_t>* pixels) {
  // Rendered in white, so that the colour modulation in DrawPass yields the wanted colour itself:
  // 255 × c / 255 = c.
  SurfacePtr surface(TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255}));
  if (!surface) {
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "text: cannot render \"%s\": %s", text.c_str(), TTF_GetError());
    return nullptr;
  }
  // Where this piece's pixels start. Each failure below cuts the vector back to this point, so it
  // only holds pixels of textures that were made, which is what Store relies on.
  const size_t at = pixels->size();
  pixels->resize(at + size_t(surface->w) * size_t(surface->h));
  if (SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels, surface->pitch,
                        SDL_PIXELFORMAT_ARGB8888, pixels->data() + at, surface->w * 4) != 0) {
    pixels->resize(at);
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "text: cannot convert \"%s\": %s", text.c_str(), SDL_GetError());
    return nullptr;
  }
  TexturePtr texture = Upload(renderer, surface->w, surface->h, pixels->data() + at);
  if (!texture) {
    pixels->resize(at);
    return nullptr;
  }
  size->w = surface->w;
  size->h = surface->h;
  return texture;
}

// Stored text: a header, one record per piece, then every texture's pixels in the same order.
constexpr uint32_t kTextFormat = 1;
// Copied to and from the stored bytes as it lies in memory, so a change to its fields needs a new
// kTextFormat.
struct PieceRecord {
  uint32_t run;
  int32_t fill[4];     // x, y, w, h
  int32_t outline[4];  // w == 0: no outline texture
};

}  // namespace

// `disk` may be null; Find then neither loads nor stores.
TextPainter::TextPainter(SDL_Renderer* renderer, FontCache& fonts, DiskCache* disk)
    : renderer_(renderer), fonts_(fonts), cache_(kTextBudgetBytes), disk_(disk) {}

// The in-memory key can be long (a paragraph of help text): the disk cache gets a hash of it.
std::string TextPainter::DiskKey(const std::string& key) const {
  // The fonts' identity is part of the key, so text stored under one identity is not found under
  // another.
  const std::string& fonts = fonts_.identity();
  return fmt::format("text/{}/{:016x}{:016x}/{:016x}{:016x}-{}", kTextFormat, Hash64(fonts, 21), Hash64(fonts, 22),
                     Hash64(key, 23), Hash64(key, 24), key.size());
}

// Rebuilds a block from stored bytes without touching a font. Any mismatch returns false, and Find
// then rasterises the text instead. `*block` is assigned only at the very end, so a failed load
// leaves it as it was.
bool TextPainter::Load(const std::string& diskKey, Block* block, size_t* bytes) {
  auto stored = disk_->Get(diskKey);
  if (!stored || stored->size() < 8) return false;
  const uint8_t* p = stored->data();
  const uint8_t* end = p + stored->size();
  uint32_t format = 0, count = 0;
  std::memcpy(&format, p, 4);
  std::memcpy(&count, p + 4, 4);
  p += 8;
  // The count is limited before it is used as a size: 4096 records of 36 bytes are 147456 bytes,
  // so the product cannot overflow.
  if (format != kTextFormat || count > 4096 || size_t(end - p) < count * sizeof(PieceRecord)) return false;
  std::vector<PieceRecord> records(count);
  std::memcpy(records.data(), p, count * sizeof(PieceRecord));
  p += count * sizeof(PieceRecord);
  // Reads one rectangle and, unless its width is 0, the pixels at `p`, then moves `p` past them.
  // The calls must therefore come in the order the pixels were written.
  auto take = [&](const int32_t* r, TexturePtr* tex, SDL_Rect* at) {
    *at = SDL_Rect{r[0], r[1], r[2], r[3]};
    if (r[2] == 0) return true;
    // The sides are checked before they are multiplied; the largest size let through is 16384 ×
    // 16384 × 4 bytes, 1 GiB.
    if (r[2] < 0 || r[3] <= 0 || r[2] > 16384 || r[3] > 16384) return false;
    const size_t n = size_t(r[2]) * size_t(r[3]) * 4;
    if (size_t(end - p) < n) return false;
    std::vector<uint32_t> px(n / 4);
    std::memcpy(px.data(), p, n);
    p += n;
    *tex = Upload(renderer_, r[2], r[3], px.data());
    *bytes += n;
    return *tex != nullptr;
  };
  Block loaded;
  *bytes = 0;
  for (const PieceRecord& r : records) {
    Piece piece;
    piece.run = r.run;
    // Fill first, then outline, as Rasterise appended them. A width of 0 is fine for an outline,
    // but a piece without a fill texture is refused.
    if (!take(r.fill, &piece.fill, &piece.fillAt) || !piece.fill || !take(r.outline, &piece.outline, &piece.outlineAt))
      return false;
    loaded.pieces.push_back(std::move(piece));
  }
  // Bytes left over mean that the records do not describe this entry's pixels.
  if (p != end) return false;
  *block = std::move(loaded);
  return true;
}

// Writes what Load reads: 8 bytes of header, 36 per piece, then the pixels. One piece with a 100 ×
// 20 fill and no outline takes 8 + 36 + 8000 = 8044 bytes.
void TextPainter::Store(const std::string& diskKey, const Block& block, const std::vector<uint32_t>& pixels) {
  std::vector<uint8_t> out(8 + block.pieces.size() * sizeof(PieceRecord));
  const uint32_t count = static_cast<uint32_t>(block.pieces.size());
  std::memcpy(out.data(), &kTextFormat, 4);
  std::memcpy(out.data() + 4, &count, 4);
  size_t expected = 0;
  for (size_t i = 0; i < block.pieces.size(); ++i) {
    const Piece& piece = block.pieces[i];
    const SDL_Rect& f = piece.fillAt;
    // Rasterise sets the outline's x and y even when its texture failed, so the whole rectangle is
    // zeroed here to mark it as absent.
    const SDL_Rect o = piece.outline ? piece.outlineAt : SDL_Rect{0, 0, 0, 0};
    const PieceRecord r{static_cast<uint32_t>(piece.run), {f.x, f.y, f.w, f.h}, {o.x, o.y, o.w, o.h}};
    std::memcpy(out.data() + 8 + i * sizeof r, &r, sizeof r);
    expected += size_t(f.w) * f.h + size_t(o.w) * o.h;
  }
  if (expected != pixels.size()) return;  // a piece failed half way: not worth keeping
  const auto* px = reinterpret_cast<const uint8_t*>(pixels.data());
  out.insert(out.end(), px, px + pixels.size() * 4);
  disk_->Put(diskKey, out);
}

// Measures each character, lets WrapLines cut the sequence into lines, splits each line into
// segments of one run, then places the lines in the box. The results are relative to the box's top
// left corner.
TextPainter::Layout TextPainter::LayOut(const TextCmd& cmd) {
  Layout out;
  // The fonts share one object per face, so each use asks for its run's font again.
  auto fontOf = [&](size_t run) { return fonts_.Get(SizeOf(cmd.runs[run]), BoldOf(cmd, cmd.runs[run]), 0); };
  std::vector<WrapItem> items;
  struct Origin {
    size_t run;
    size_t byteBegin, byteEnd;
  };
  std::vector<Origin> origins;
  for (size_t r = 0; r < cmd.runs.size(); ++r) {
    const TextRun& run = cmd.runs[r];
    if (run.text.empty() || SizeOf(run) < 1) continue;
    TTF_Font* font = fontOf(r);
    if (!font) continue;
    for (const CodePoint& cp : DecodeUtf8(run.text)) {
      // A carriage return gets no item, so it has no width. Its byte may still lie inside a
      // segment's range and is removed there.
      if (cp.ch == U'\r') continue;
      int advance = 0;
      const char32_t measured = cp.ch == U'\t' ? U' ' : cp.ch;
      // A newline, or a glyph that cannot be measured, stays in the sequence with width 0.
      if (cp.ch != U'\n' && TTF_GlyphMetrics32(font, measured, nullptr, nullptr, nullptr, nullptr, &advance) != 0) {
        advance = 0;
      }
      // `items` and `origins` grow together: index i in a LineSpan finds the character's run and
      // bytes in `origins`.
      items.push_back({cp.ch, static_cast<float>(advance)});
      origins.push_back({r, cp.byteBegin, cp.byteEnd});
    }
  }
  if (items.empty()) return out;

  const std::vector<LineSpan> lines = WrapLines(items, cmd.wrap ? cmd.box.w : 0);
  // The floor keeps line heights positive when the spacing is zero or negative.
  const float spacing = std::max(0.1f, cmd.lineSpacing);

  struct Line {
    size_t firstSegment;
    float width = 0, ascent = 0, descent = 0, skip = 0;
  };
  std::vector<Line> laid;
  size_t fallbackRun = origins.front().run;
  for (const LineSpan& span : lines) {
    Line line{out.segments.size()};
    for (size_t i = span.begin; i < span.end;) {
      const size_t run = origins[i].run;
      size_t j = i;
      while (j < span.end && origins[j].run == run) ++j;
      Segment seg;
      seg.run = run;
      // Cut from the run's own bytes, from the first character of the stretch to the end of its
      // last.
      seg.text = cmd.runs[run].text.substr(origins[i].byteBegin, origins[j - 1].byteEnd - origins[i].byteBegin);
      std::replace(seg.text.begin(), seg.text.end(), '\t', ' ');
      seg.text.erase(std::remove(seg.text.begin(), seg.text.end(), '\r'), seg.text.end());
      TTF_Font* font = fontOf(run);
      int w = 0, h = 0;
      // The segment is measured as a whole rather than by summing advances, so the next one starts
      // where the rendered text ends, kerning included.
      if (TTF_SizeUTF8(font, seg.text.c_str(), &w, &h) != 0) w = 0;
      seg.x = line.width;
      line.width += static_cast<float>(w);
      out.segments.push_back(std::move(seg));
      fallbackRun = run;
      i = j;
    }
    // An empty line still takes the height of the text around it.
    size_t metricsFrom = line.firstSegment;
    // At least one round: with firstSegment 3 and only 3 segments so far, s = 3 lies past the end
    // and the font of `fallbackRun` is used, the run of the last segment before it or, at the
    // start, of the first character.
    const size_t metricsTo = std::max(out.segments.size(), line.firstSegment + 1);
    for (size_t s = metricsFrom; s < metricsTo; ++s) {
      TTF_Font* font = fontOf(s < out.segments.size() ? out.segments[s].run : fallbackRun);
      if (!font) continue;
      line.ascent = std::max(line.ascent, static_cast<float>(TTF_FontAscent(font)));
      // SDL2_ttf gives the descent as a negative number, hence the sign.
      line.descent = std::max(line.descent, static_cast<float>(-TTF_FontDescent(font)));
      line.skip = std::max(line.skip, static_cast<float>(TTF_FontLineSkip(font)));
    }
    laid.push_back(line);
  }

  float total = 0;
  for (const Line& line : laid) total += line.skip * spacing;
  float top = 0;
  // Two lines with a skip of 30 and spacing 1.2 total 72, so in a box 100 high the text starts at
  // 14. Text taller than the box gets a negative top and sticks out equally on both sides.
  if (cmd.valign == VAlign::Middle) top = (cmd.box.h - total) / 2;
  if (cmd.valign == VAlign::Bottom) top = cmd.box.h - total;

  for (size_t l = 0; l < laid.size(); ++l) {
    const Line& line = laid[l];
    // With a height of 36, ascent 22 and descent 6, the baseline lies (36 - 28) / 2 + 22 = 26
    // below the line's top.
    const float height = line.skip * spacing;
    float left = 0;
    if (cmd.halign == HAlign::Center) left = (cmd.box.w - line.width) / 2;
    if (cmd.halign == HAlign::Right) left = cmd.box.w - line.width;
    // Extra spacing is shared above and below, so one line in a box stays centred whatever the spacing.
    const float baseline = top + (height - (line.ascent + line.descent)) / 2 + line.ascent;
    // An empty line shares its firstSegment with the next line, so its range is empty and nothing
    // moves.
    const size_t end = l + 1 < laid.size() ? laid[l + 1].firstSegment : out.segments.size();
    for (size_t s = line.firstSegment; s < end; ++s) {
      // Until here x counted from the start of the line; now it counts from the box's left edge.
      out.segments[s].x += left;
      out.segments[s].baseline = baseline;
    }
    out.metrics.width = std::max(out.metrics.width, line.width);
    top += height;
  }
  out.metrics.height = total;
  out.metrics.lines = static_cast<int>(laid.size());
  return out;
}

// Makes the textures for a layout and appends their pixels to `pixels`, fill before outline for
// each piece. `*bytes` becomes the texture memory that Find charges to the cache.
TextPainter::Block TextPainter::Rasterise(const TextCmd& cmd, const Layout& layout, size_t* bytes,
                                          std::vector<uint32_t>* pixels) {
  Block block;
  *bytes = 0;
  const int outline = OutlineOf(cmd);
  for (const Segment& seg : layout.segments) {
    // Spaces need no texture; their width is already in the x of the segments after them.
    if (IsBlank(seg.text)) continue;
    const int size = SizeOf(cmd.runs[seg.run]);
    const bool bold = BoldOf(cmd, cmd.runs[seg.run]);
    TTF_Font* font = fonts_.Get(size, bold, 0);
    if (!font) continue;
    Piece piece;
    piece.run = seg.run;
    piece.fill = MakeTexture(renderer_, font, seg.text, &piece.fillAt, pixels);
    if (!piece.fill) continue;
    piece.fillAt.x = static_cast<int>(std::lround(seg.x));
    // A rendered surface begins one ascent above the baseline: baseline 40 and ascent 22 give y =
    // 18. This is read before the stroked font is requested, as the fonts share one object per
    // face.
    piece.fillAt.y = static_cast<int>(std::lround(seg.baseline)) - TTF_FontAscent(font);
    *bytes += size_t(piece.fillAt.w) * size_t(piece.fillAt.h) * 4;
    if (outline > 0) {
      // The outlined face draws the same glyphs grown by `outline` on every side.
      if (TTF_Font* stroked = fonts_.Get(size, bold, outline)) {
        piece.outline = MakeTexture(renderer_, stroked, seg.text, &piece.outlineAt, pixels);
        // Moved out by the stroke so that the glyphs line up: a fill at (25, 18) with outline 2
        // puts this at (23, 16).
        piece.outlineAt.x = piece.fillAt.x - outline;
        piece.outlineAt.y = piece.fillAt.y - outline;
        *bytes += size_t(piece.outlineAt.w) * size_t(piece.outlineAt.h) * 4;
      }
    }
    block.pieces.push_back(std::move(piece));
  }
  // Counts whole texts, not pieces.
  ++rasters_;
  return block;
}

// One texture can serve several passes, so colour and alpha are set again before every copy.
void TextPainter::DrawPass(const TextCmd& cmd, const Block& block, int pass) {
  const float alpha = std::clamp(cmd.alpha, 0.0f, 1.0f);
  const int originX = static_cast<int>(std::lround(cmd.box.x));
  int originY = static_cast<int>(std::lround(cmd.box.y));
  if (pass == kShadow) originY += static_cast<int>(std::lround(cmd.shadowDyPx));
  for (const Piece& piece : block.pieces) {
    // The colours come from the command being drawn, not from the one that filled the cache. The
    // run index fits both, because the key lists every run in order.
    Color8 color = pass == kShadow ? cmd.shadow : pass == kOutline ? cmd.outline : cmd.runs[piece.run].color;
    // The shadow falls from the outlined shape when there is one, as a printed sticker would.
    const bool useOutline = pass == kOutline || (pass == kShadow && piece.outline);
    SDL_Texture* tex = useOutline ? piece.outline.get() : piece.fill.get();
    if (!tex) continue;
    // The clamped alpha keeps this within 0 to 255: 200 at 0.5 gives 100.
    const auto a = static_cast<uint8_t>(std::lround(color.a * alpha));
    if (a == 0) continue;
    SDL_Rect at = useOutline ? piece.outlineAt : piece.fillAt;
    at.x += originX;
    at.y += originY;
    SDL_SetTextureColorMod(tex, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(tex, a);
    SDL_RenderCopy(renderer_, tex, nullptr, &at);
  }
}

// The pointer leads into the cache, where a later insertion may evict the block, so callers use it
// at once and do not keep it.
const TextPainter::Block* TextPainter::Find(const TextCmd& cmd) {
  const std::string key = KeyOf(cmd);
  if (const Block* block = cache_.Find(key)) return block;
  size_t bytes = 0;
  Block fresh;
  const std::string diskKey = disk_ ? DiskKey(key) : std::string();
  if (disk_ && Load(diskKey, &fresh, &bytes)) {
    ++diskHits_;
  } else {
    std::vector<uint32_t> pixels;
    // Layout happens only here, so a hit in memory or on disk skips measuring and wrapping too. A
    // text without visible glyphs gives an empty block, which is kept like any other.
    fresh = Rasterise(cmd, LayOut(cmd), &bytes, &pixels);
    if (disk_) Store(diskKey, fresh, pixels);
  }
  return &cache_.Insert(key, std::move(fresh), bytes);
}

void TextPainter::Draw(const TextCmd& cmd) {
  if (cmd.runs.empty() || !(cmd.alpha > 0)) return;
  const Block* block = Find(cmd);
  if (cmd.shadow.a > 0) DrawPass(cmd, *block, kShadow);
  if (OutlineOf(cmd) > 0) DrawPass(cmd, *block, kOutline);
  DrawPass(cmd, *block, kFill);
}

// The area the texture rectangles cover on the output, with the same rounding as DrawPass so that
// both agree to the pixel. It fills the cache as Draw does, so a Draw of the same text can reuse
// the textures.
PixelRect TextPainter::Bounds(const TextCmd& cmd) {
  if (cmd.runs.empty() || !(cmd.alpha > 0)) return {};
  const Block* block = Find(cmd);
  const int originX = static_cast<int>(std::lround(cmd.box.x));
  const int originY = static_cast<int>(std::lround(cmd.box.y));
  const int shadowDy = cmd.shadow.a > 0 ? static_cast<int>(std::lround(cmd.shadowDyPx)) : 0;
  PixelRect out;
  for (const Piece& piece : block->pieces) {
    for (const SDL_Rect* at : {&piece.fillAt, &piece.outlineAt}) {
      if (at == &piece.outlineAt && !piece.outline) continue;
      if (at == &piece.fillAt && !piece.fill) continue;
      const PixelRect r{originX + at->x, originY + at->y, at->w, at->h};
      out = Union(out, r);
      // The shadow is the same rectangle moved down: y 18, height 28 and an offset of 4 together
      // cover 18 to 50.
      if (shadowDy != 0) out = Union(out, PixelRect{r.x, r.y + shadowDy, r.w, r.h});
    }
  }
  return out;
}

// Lays the text out anew on each call and ignores alpha, so invisible text still has a size.
TextMetrics TextPainter::Measure(const TextCmd& cmd) {
  return LayOut(cmd).metrics;
}

}  // namespace platform
