// The glossy ice block, drawable at any place and size (cells, the rainbow prop icon, the logo).
#pragma once

#include "art/palette.h"
#include "art/svg.h"

namespace art {

inline constexpr int kCellSize = 250;

// Draws one block of tone `t` filling the square (x, y, size); `withSymbol` adds the colour's own
// symbol that tells the colours apart without relying on hue.
void DrawIceBlock(Svg& s, const Tone& t, double x, double y, double size, bool withSymbol = true);

// The colour's symbol alone, centred at (cx, cy) with overall size `size`, as a fill path.
std::string SymbolPath(std::string_view colour, double cx, double cy, double size);

}  // namespace art
