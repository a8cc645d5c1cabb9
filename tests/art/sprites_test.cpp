// Sprite atlases: every listed sprite builds, deterministically, in a form the SVG rasteriser draws.
#include "art/sprites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>

#include "art/svg.h"

namespace {

TEST(Sprites, ListsTheFourAtlases) {
  EXPECT_EQ(art::AtlasNames(), (std::vector<std::string>{"atlas_cell", "atlas_head", "atlas_ui", "atlas_fx"}));
  // An unknown atlas gives an empty list rather than an error.
  EXPECT_TRUE(art::SpriteNames("atlas_nope").empty());
}

// One pass over every sprite of every atlas checks the properties each one must have.
TEST(Sprites, EveryListedSpriteBuildsDeterministicallyAsRasterisableSvg) {
  for (const std::string& atlas : art::AtlasNames()) {
    std::vector<std::string> names = art::SpriteNames(atlas);
    ASSERT_FALSE(names.empty()) << atlas;
    // A set drops repeats, so a smaller set means a name is listed twice.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << atlas << " repeats a name";
    EXPECT_EQ(names, art::SpriteNames(atlas)) << atlas << " order is not stable";
    for (const std::string& name : names) {
      SCOPED_TRACE(atlas + "/" + name);
      // Each sprite is built twice, so that equal text shows the drawing does not change from one
      // call to the next.
      auto a = art::BuildSprite(atlas, name);
      auto b = art::BuildSprite(atlas, name);
      ASSERT_TRUE(a.has_value());
      ASSERT_TRUE(b.has_value());
      EXPECT_EQ(a->svg, b->svg);
      EXPECT_GT(a->width, 0);
      EXPECT_GT(a->height, 0);
      EXPECT_LE(a->width, 1440);
      EXPECT_LE(a->height, 2560);
      const std::string& svg = a->svg;
      // Searching backwards from position 0 can only match at the start, so this is a starts-with
      // test.
      EXPECT_EQ(svg.rfind("<svg ", 0), 0u);
      EXPECT_NE(svg.find("width=\"" + std::to_string(a->width) + "\""), std::string::npos);
      EXPECT_NE(svg.find("height=\"" + std::to_string(a->height) + "\""), std::string::npos);
      EXPECT_NE(svg.find("viewBox=\"0 0 " + std::to_string(a->width) + " " + std::to_string(a->height) + "\""),
                std::string::npos);
      // The last 6 characters must be the closing tag, so even a trailing newline fails.
      EXPECT_EQ(svg.substr(svg.size() - 6), "</svg>");
      // The rasteriser ignores these: a sprite using them would draw wrong or not at all.
      for (const char* banned : {"objectBoundingBox", "<filter", "<mask", "<clipPath", "<pattern", "<text", "<style",
                                 "class=", "<use", "nan", "inf"}) {
        // This is a plain text search: nan and inf catch numbers that are not finite, but an id or
        // name containing those letters, such as info, fails as well.
        EXPECT_EQ(svg.find(banned), std::string::npos) << "uses " << banned;
      }
      // Every gradient declares user-space units explicitly (the default would be the bounding box).
      size_t gradients = 0, userSpace = 0;
      // The search text fits both linear and radial gradients but needs id as their first
      // attribute; a gradient written otherwise goes uncounted here and upsets the comparison with
      // the unit declarations.
      for (size_t at = svg.find("Gradient id="); at != std::string::npos; at = svg.find("Gradient id=", at + 1))
        ++gradients;
      for (size_t at = svg.find("gradientUnits=\"userSpaceOnUse\""); at != std::string::npos;
           at = svg.find("gradientUnits=\"userSpaceOnUse\"", at + 1))
        ++userSpace;
      EXPECT_EQ(gradients, userSpace);
      // Every url(#id) refers to a gradient defined in the same document.
      for (size_t at = svg.find("url(#"); at != std::string::npos; at = svg.find("url(#", at + 1)) {
        // Skipping the 5 characters of url(# leaves the id: for url(#g1) at position 10 the
        // closing bracket is at 17, and 17 - 10 - 5 = 2 characters.
        std::string id = svg.substr(at + 5, svg.find(')', at) - at - 5);
        EXPECT_NE(svg.find("id=\"" + id + "\""), std::string::npos) << "dangling url(#" << id << ")";
      }
    }
  }
}

TEST(Sprites, CellAtlasHasOneSpritePerBoardColour) {
  for (const char* colour : {"pink", "yellow", "green", "blue", "purple", "rainbow", "grey", "white", "black"}) {
    auto s = art::BuildSprite("atlas_cell", colour);
    ASSERT_TRUE(s.has_value()) << colour;
    EXPECT_EQ(s->width, s->height) << colour;
  }
  std::set<std::string> distinct;
  for (const std::string& n : art::SpriteNames("atlas_cell")) distinct.insert(art::BuildSprite("atlas_cell", n)->svg);
  // Exactly nine different drawings: an extra distinct sprite in the atlas fails this, and so do
  // two colours with the same SVG text.
  EXPECT_EQ(distinct.size(), 9u);
}

TEST(Sprites, HeadAtlasCoversEveryOpponentNumberAndThePlayerChoices) {
  std::set<std::string> svgs;
  int count = 0;
  // A failed ASSERT leaves only this lambda, so the later numbers are still tried, and count stays
  // level with the sprites that were built.
  auto check = [&](int n) {
    std::string name = "head (" + std::to_string(n) + ")";
    auto s = art::BuildSprite("atlas_head", name);
    ASSERT_TRUE(s.has_value()) << name;
    svgs.insert(s->svg);
    ++count;
  };
  for (int n = 1; n <= 12; ++n) check(n);
  // With the 12 above this makes 606 avatars; two alike would leave the set smaller than count.
  for (int n = 66; n <= 659; ++n) check(n);
  // No two avatars of the contest may look the same.
  EXPECT_EQ(svgs.size(), static_cast<size_t>(count));
}

// A used prop shows the same drawing with no colour left in it, and gradients keep their references.
TEST(Sprites, UsedPropIconsAreTheirIconInGrey) {
  // Matches # and exactly six lowercase hex digits, with red, green and blue as groups; the
  // lookahead turns away longer runs. Capital digits would escape the check.
  const std::regex colour("#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})(?![0-9a-f])");
  for (const char* icon : {"icon_rainbow", "icon_hammer", "icon_shuffle"}) {
    SCOPED_TRACE(icon);
    auto plain = art::BuildSprite("atlas_ui", icon);
    auto used = art::BuildSprite("atlas_ui", std::string(icon) + "_used");
    ASSERT_TRUE(plain && used);
    EXPECT_EQ(used->width, plain->width);
    EXPECT_EQ(used->svg.size(), plain->svg.size());  // colour for colour, nothing else touched
    int colours = 0;
    for (auto it = std::sregex_iterator(used->svg.begin(), used->svg.end(), colour); it != std::sregex_iterator();
         ++it) {
      ++colours;
      // Grey means that the three colour pairs are equal, as in #8a8a8a.
      EXPECT_TRUE((*it)[1] == (*it)[2] && (*it)[2] == (*it)[3]) << it->str();
    }
    EXPECT_GT(colours, 0);
    EXPECT_EQ(std::count(used->svg.begin(), used->svg.end(), '('),
              std::count(plain->svg.begin(), plain->svg.end(), '('));
    // An id that looks like a colour must survive inside url(), while a real colour becomes grey;
    // this one string holds both.
    EXPECT_EQ(art::Greyscale("fill=\"url(#a0b1c2)\" stroke=\"#ff0000\""), "fill=\"url(#a0b1c2)\" stroke=\"#8a8a8a\"");
  }
}

TEST(Sprites, UnknownNamesGiveNothing) {
  struct Case {
    const char* atlas;
    const char* sprite;
  };
  // Some head numbers here sit just outside the ranges 1 to 12 and 66 to 659; others are misspelt,
  // with a leading zero, a missing bracket or a trailing letter. Names are case-sensitive, and the
  // bare prefix shard_ is no sprite.
  for (const Case& c :
       {Case{"atlas_cell", "orange"}, Case{"atlas_cell", ""}, Case{"atlas_cell", "Pink"},
        Case{"atlas_head", "head (0)"}, Case{"atlas_head", "head (13)"}, Case{"atlas_head", "head (65)"},
        Case{"atlas_head", "head (660)"}, Case{"atlas_head", "head (066)"}, Case{"atlas_head", "head (7"},
        Case{"atlas_head", "head (7x)"}, Case{"atlas_head", "head 7"}, Case{"atlas_ui", "btn_purple"},
        Case{"atlas_fx", "shard_orange"}, Case{"atlas_fx", "shard_"}, Case{"atlas_nope", "pink"}}) {
    EXPECT_FALSE(art::BuildSprite(c.atlas, c.sprite).has_value()) << c.atlas << "/" << c.sprite;
  }
}

TEST(Sprites, InterfaceAndEffectAtlasesOfferWhatTheScreensNeed) {
  const auto ui = art::SpriteNames("atlas_ui");
  for (const char* n :
       {"btn_green",   "btn_green_pressed", "btn_disabled",   "panel",           "dialog",        "icon_rainbow",
        "icon_hammer", "icon_shuffle",      "progress_track", "progress_fill",   "progress_flag", "slot_frame",
        "lost_marker", "banner_combo",      "banner_perfect", "banner_complete", "banner_target", "matchmaking",
        "bg_main",     "bg_game",           "deco_day",       "deco_night",      "icon_close",    "icon_settings",
        "logo",        "snowflake"}) {
    // Extra sprites are allowed; only a missing name fails.
    EXPECT_NE(std::find(ui.begin(), ui.end(), n), ui.end()) << n;
  }
  const auto fx = art::SpriteNames("atlas_fx");
  for (const char* colour : {"pink", "yellow", "green", "blue", "purple", "rainbow", "grey", "white", "black"})
    EXPECT_NE(std::find(fx.begin(), fx.end(), std::string("shard_") + colour), fx.end()) << colour;
  // Backgrounds fill the reference layout exactly, so the theme tint covers the whole screen.
  for (const char* bg : {"bg_main", "bg_game"}) {
    auto s = art::BuildSprite("atlas_ui", bg);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->width, 1440);
    EXPECT_EQ(s->height, 2560);
  }
}

}  // namespace
