// atlas_ui: the interface sprites by name; the list and its order are part of the atlas's contract.
#include <array>
#include <functional>

#include "art/atlases.h"
#include "art/ui_kit.h"

namespace art {

namespace {

// Maps sprite names to the functions that draw them, through one fixed table that serves both
// listing and lookup. UiSpriteNames hands out the names in table order, and BuildUiSprite takes a
// name and runs the matching builder, so every name listed can also be built. Nothing is drawn
// until a sprite is asked for, and no result is kept. The builder is a plain function pointer,
// which is why variants that need arguments are wrapped in lambdas without captures; a capturing
// lambda would not convert.
struct Entry {
  std::string_view name;
  SpriteSvg (*build)();
};

// A prop's icon once the prop is used: the same drawing in grey.
SpriteSvg Used(SpriteSvg s) {
  // Only the SVG text is replaced, so whatever else the sprite carries stays as the icon's builder
  // set it. The parameter is a copy of its own, and the coloured icon is drawn separately for its
  // own entry.
  s.svg = Greyscale(s.svg);
  return s;
}

// Base colours for the button entries; the normal and pressed forms of a button share one, so
// changing it here keeps the pair matched.
constexpr Rgb kGreen = Hex(0x2fc46e), kBlue = Hex(0x3a9cf5), kOrange = Hex(0xff9f2e), kPink = Hex(0xff5f9e);

// The array's size is deduced from the list, so a new sprite needs just a row here. Its position
// matters, since UiSpriteNames reports rows in this order. One builder may serve several rows
// through its argument: the trophy is drawn at 160 for the icon and at 600 for the big one.
const auto kEntries = std::to_array<Entry>({
    {"btn_green", [] { return ButtonSprite(kGreen, ButtonLook::Normal); }},
    {"btn_green_pressed", [] { return ButtonSprite(kGreen, ButtonLook::Pressed); }},
    {"btn_blue", [] { return ButtonSprite(kBlue, ButtonLook::Normal); }},
    {"btn_blue_pressed", [] { return ButtonSprite(kBlue, ButtonLook::Pressed); }},
    {"btn_orange", [] { return ButtonSprite(kOrange, ButtonLook::Normal); }},
    {"btn_orange_pressed", [] { return ButtonSprite(kOrange, ButtonLook::Pressed); }},
    {"btn_pink", [] { return ButtonSprite(kPink, ButtonLook::Normal); }},
    {"btn_pink_pressed", [] { return ButtonSprite(kPink, ButtonLook::Pressed); }},
    {"btn_disabled", [] { return ButtonSprite(kGreen, ButtonLook::Disabled); }},
    {"btn_round", [] { return RoundButtonSprite(false); }},
    {"btn_round_pressed", [] { return RoundButtonSprite(true); }},
    {"btn_prop", [] { return PropButtonSprite(ButtonLook::Normal); }},
    {"btn_prop_pressed", [] { return PropButtonSprite(ButtonLook::Pressed); }},
    {"btn_prop_disabled", [] { return PropButtonSprite(ButtonLook::Disabled); }},
    {"panel", PanelSprite},
    {"dialog", DialogSprite},
    {"panel_small", PanelSmallSprite},
    {"plate", PlateSprite},
    {"score_plate", ScorePlateSprite},
    {"board_panel", BoardPanelSprite},
    {"veil", VeilSprite},
    {"progress_track", ProgressTrackSprite},
    {"progress_fill", ProgressFillSprite},
    {"progress_flag", ProgressFlagSprite},
    {"slot_frame", SlotFrameSprite},
    {"slot_empty", SlotEmptySprite},
    {"lost_marker", LostMarkerSprite},
    {"banner_combo", BannerComboSprite},
    {"banner_perfect", BannerPerfectSprite},
    {"banner_complete", BannerCompleteSprite},
    {"banner_target", BannerTargetSprite},
    {"ribbon", RibbonSprite},
    {"matchmaking", MatchmakingSprite},
    {"spinner", SpinnerSprite},
    {"logo", LogoSprite},
    {"bg_main", [] { return BackgroundSprite(false); }},
    {"bg_game", [] { return BackgroundSprite(true); }},
    {"deco_day", DecoDaySprite},
    {"deco_night", DecoNightSprite},
    {"icon_rainbow", IconRainbowSprite},
    {"icon_hammer", IconHammerSprite},
    {"icon_shuffle", IconShuffleSprite},
    {"icon_rainbow_used", [] { return Used(IconRainbowSprite()); }},
    {"icon_hammer_used", [] { return Used(IconHammerSprite()); }},
    {"icon_shuffle_used", [] { return Used(IconShuffleSprite()); }},
    {"icon_close", IconCloseSprite},
    {"icon_back", IconBackSprite},
    {"icon_pause", IconPauseSprite},
    {"icon_play", IconPlaySprite},
    {"icon_settings", IconSettingsSprite},
    {"icon_music_on", [] { return IconMusicSprite(true); }},
    {"icon_music_off", [] { return IconMusicSprite(false); }},
    {"icon_sound_on", [] { return IconSoundSprite(true); }},
    {"icon_sound_off", [] { return IconSoundSprite(false); }},
    {"icon_trophy", [] { return IconTrophySprite(160); }},
    {"trophy_big", [] { return IconTrophySprite(600); }},
    {"icon_friends", IconFriendsSprite},
    {"icon_records", IconRecordsSprite},
    {"chart_bar", [] { return ChartBarSprite(false); }},
    {"chart_bar_win", [] { return ChartBarSprite(true); }},
    {"chart_cap", [] { return ChartCapSprite(false); }},
    {"chart_cap_win", [] { return ChartCapSprite(true); }},
    {"chart_frame", ChartFrameSprite},
    {"icon_player", IconPlayerSprite},
    {"icon_heart", IconHeartSprite},
    {"icon_share", IconShareSprite},
    {"icon_star", IconStarSprite},
    {"icon_theme_night", [] { return IconThemeSprite(0); }},
    {"icon_theme_day", [] { return IconThemeSprite(1); }},
    {"icon_theme_default", [] { return IconThemeSprite(2); }},
    {"toggle_on", [] { return ToggleSprite(true); }},
    {"toggle_off", [] { return ToggleSprite(false); }},
    {"checkbox_on", [] { return CheckboxSprite(true); }},
    {"checkbox_off", [] { return CheckboxSprite(false); }},
    {"slider_track", SliderTrackSprite},
    {"slider_fill", SliderFillSprite},
    {"slider_knob", SliderKnobSprite},
    {"snowflake", SnowflakeSprite},
    {"stage_done", StageDoneSprite},
    {"stage_ahead", StageAheadSprite},
    {"stage_now", StageNowSprite},
    {"focus_corner", FocusCornerSprite},
    {"cursor_ring", CursorRingSprite},
    {"cell_glow", CellGlowSprite},
});

}  // namespace

std::vector<std::string> UiSpriteNames() {
  std::vector<std::string> names;
  names.reserve(kEntries.size());
  // Copies each name into an owned string, so callers can keep or change the list without touching
  // the table.
  for (const Entry& e : kEntries) names.emplace_back(e.name);
  return names;
}

// Matches the whole name exactly, including case. Each call draws the sprite afresh, so a caller
// that needs it twice should hold on to the result.
std::optional<SpriteSvg> BuildUiSprite(std::string_view name) {
  for (const Entry& e : kEntries)
    if (e.name == name) return e.build();
  // An unknown or empty name ends here, as an empty optional rather than an exception; callers
  // must check before using the value.
  return std::nullopt;
}

}  // namespace art
