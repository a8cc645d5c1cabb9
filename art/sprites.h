// Public face of the procedural art: sprite atlases as SVG documents built from code.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Sprite catalogue. Sizes are natural sizes in layout units of the 1440 x 2560 reference layout; every
// sprite is vector art, so it can be drawn at any size, but keep the aspect ratio (the rasteriser
// scales uniformly). Sprites drawn mostly white take the tint of an image or a particle's colour.
//
// atlas_cell (250 x 250 each): glossy ice blocks, one per board colour, each with its own symbol so
// the colours can be told apart without hue.
//   pink (heart), yellow (star), green (leaf), blue (drop), purple (gem), rainbow (spectrum block with a
//   four-point sparkle: the wildcard), grey (hex nut), white (snowflake), black (moon).
//
// atlas_head (200 x 200 each): round avatars, a friendly face or animal with hair, colours and
// accessories, drawn from the number. No two look the same.
//   "head (1)" ... "head (12)"  the player's choices (name the avatar buttons after them)
//   "head (66)" ... "head (659)" the opponents (slot i draws from 66*i .. 66*i+65)
//
// atlas_ui:
//   btn_green, btn_blue, btn_orange, btn_pink          560 x 180  glossy pill buttons (caption on top)
//   btn_<colour>_pressed                               560 x 180  the same, pushed in (use while held)
//   btn_disabled                                       560 x 180  grey, for non-interactable buttons
//   btn_round, btn_round_pressed                       170 x 170  round blue button under an icon_* glyph
//   btn_prop, btn_prop_pressed, btn_prop_disabled      260 x 260  frosted tile behind a prop icon
//   panel                                             1240 x 1600 frosted panel with snow on top (settings,
//                                                                 how-to-play, result screens)
//   dialog                                            1160 x 860  dialog box with a title ribbon; title text
//                                                                 centred at (580, 85), body below y = 200
//   panel_small                                       1000 x 560  small frosted card (tips, toasts)
//   plate                                              480 x 120  dark translucent pill behind labels
//   score_plate                                        600 x 150  score display: star medallion on the left,
//                                                                 the number centred right of x = 130
//   board_panel                                       1350 x 2390 glass tray for a 5 x 9 board of 250-unit
//                                                                 cells 10 apart, 30 margin
//   veil                                                64 x 64   translucent navy; stretch over the screen
//                                                                 behind dialogs and the matchmaking overlay
//   progress_track, progress_fill                      760 x 64   progress bar; draw the fill over the track
//                                                                 with a horizontal fill amount
//   progress_flag                                      110 x 150  flag marker riding on the bar
//   slot_frame                                         200 x 200  ring around a player's avatar (avatar at
//                                                                 88 % of the frame, centred)
//   slot_empty                                         200 x 200  silhouette shown while a slot connects
//   lost_marker                                        200 x 200  greys out an eliminated player, red cross
//   banner_combo                                       760 x 300  ribbon and rays behind "N连锁" text
//   banner_perfect                                    1100 x 460  three gold stars over an orange ribbon
//                                                                 (text on the ribbon, centre y = 300)
//   banner_complete                                   1100 x 460  check medal over a green ribbon (text
//                                                                 centre y = 300)
//   banner_target                                     1200 x 560  level-target card: "第N关" on the ribbon
//                                                                 (centre y = 110), line in the well (y = 365)
//   ribbon                                            1000 x 240  title ribbon (text centre y = 115)
//   matchmaking                                       1100 x 760  radar card of the matchmaking overlay;
//                                                                 caption near y = 580
//   spinner                                            160 x 160  bead ring; rotate it while waiting
//   logo                                              1200 x 760  title art: ice plate for the title text
//                                                                 (centre (600, 375)) among tumbling blocks
//   bg_main, bg_game                                  1440 x 2560 near-white snowy backgrounds, front screens
//                                                                 and in-game; tinted by the theme
//   deco_day                                          1440 x 900  sun and clouds, top of the screen, day theme
//   deco_night                                        1440 x 900  moon, stars and lanterns, night theme
//   icon_rainbow, icon_hammer, icon_shuffle            200 x 200  the three props (rainbow row, ice hammer,
//                                                                 shuffle), full colour
//   icon_close, icon_back, icon_pause                  120 x 120  white glyphs for btn_round
//   icon_play                                          140 x 140  white play triangle (resume)
//   icon_settings                                      140 x 140  gear glyph
//   icon_music_on, icon_music_off                      140 x 140  music mute button glyphs
//   icon_sound_on, icon_sound_off                      140 x 140  effects mute button glyphs
//   icon_trophy                                        160 x 160  gold cup (contest button, win)
//   trophy_big                                         600 x 600  the same cup for the win screen
//   icon_friends, icon_player                          140 x 140  white people glyphs (friends, single player)
//   icon_records                                       140 x 140  white bar-chart glyph (records button)
//   chart_bar, chart_bar_win                            40 x 200  history bars, ice blue / gold (stretched)
//   chart_cap, chart_cap_win                             60 x 60  bead on a lost contest's bar / star on a win
//   chart_frame                                        900 x 520  the history chart's frosted field
//   icon_heart                                         140 x 140  red heart (revive)
//   icon_share                                         140 x 140  share glyph
//   icon_star                                          140 x 140  gold star
//   icon_theme_night, icon_theme_day, icon_theme_default 160 x 160 round theme badges for the settings
//   toggle_on, toggle_off                              220 x 124  switch
//   checkbox_on, checkbox_off                          110 x 110  check box
//   slider_track, slider_fill                          900 x 56   slider groove and its fill (fill amount)
//   slider_knob                                        120 x 120  slider handle
//   snowflake                                          200 x 200  glossy blue snowflake ornament
//   focus_corner                                        64 x 64   top-left bracket of the keyboard focus; the other
//                                                                 corners are it rotated by 90, 180, 270 degrees
//   cursor_ring                                        250 x 250  the board's keyboard cursor, over a block
//   cell_glow                                          250 x 250  over each block a tap would break (the look
//                                                                 before the tap)
//
// atlas_fx (particle sprites; white ones take the particle colour):
//   ring              256 x 256  soft glow ring: the tap burst, scale it up while it fades
//   glow              128 x 128  soft round glow
//   spark             128 x 128  long-rayed white star with a glowing core
//   sparkle            96 x 96   crisp four-point twinkle, for screen particles
//   sparkle_rainbow   128 x 128  spectrum twinkle: the rainbow block's break and the rainbow prop
//   snowflake         128 x 128  white snowflake with a halo, for falling snow
//   star               96 x 96   white five-point star (win confetti)
//   confetti           40 x 64   white paper strip (tint per particle)
//   shard_<colour>     96 x 96   ice splinter in the block's colour, for each board colour name:
//                                shard_pink ... shard_black (the break effect "icebreak<colour>")

namespace art {

struct SpriteSvg {
  std::string svg;  // complete standalone SVG document (with width/height/viewBox)
  int width;        // natural size in layout units of the 1440x2560 reference layout
  int height;
};

// "atlas_cell", "atlas_head", "atlas_ui", "atlas_fx"
std::vector<std::string> AtlasNames();
// Every sprite name of that atlas in a stable order; empty for an unknown atlas.
std::vector<std::string> SpriteNames(std::string_view atlas);
// The sprite's SVG, built on each call (deterministic, well under a millisecond); nullopt if unknown.
std::optional<SpriteSvg> BuildSprite(std::string_view atlas, std::string_view sprite);

}  // namespace art
