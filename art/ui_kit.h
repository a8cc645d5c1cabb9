// Shared drawing pieces of the interface atlas: shadows, glossy buttons, frosted panels, glyphs.
#pragma once

#include <string>

#include "art/palette.h"
#include "art/svg.h"

namespace art {

// Stacked translucent plates that stand in for a blurred drop shadow.
void SoftShadow(Svg& s, double x, double y, double w, double h, double r, Rgb color, double alpha, double spread = 8);

enum class ButtonLook { Normal, Pressed, Disabled };

// The candy-gloss button: a darker lip below, a bright face, a glossy top band and a white rim.
void GlossyButton(Svg& s, double x, double y, double w, double h, double r, Rgb base, ButtonLook look);

// A frosted ice panel: blue rim, milky face, snow along the top edge.
void FrostPanel(Svg& s, double x, double y, double w, double h, double r, bool snowCap = true);

// A white glyph with a soft navy shadow, so it reads on any button colour. `d` is filled, or
// stroked with `strokeWidth` when that is positive.
void Glyph(Svg& s, const std::string& d, double strokeWidth = 0, Rgb color = kWhite, double shadowDy = 5);

// Sprite builders of the interface atlas, grouped by file.
SpriteSvg ButtonSprite(Rgb base, ButtonLook look);
SpriteSvg RoundButtonSprite(bool pressed);
SpriteSvg PropButtonSprite(ButtonLook look);
SpriteSvg PanelSprite();
SpriteSvg DialogSprite();
SpriteSvg PanelSmallSprite();
SpriteSvg PlateSprite();
SpriteSvg ScorePlateSprite();
SpriteSvg BoardPanelSprite();
SpriteSvg VeilSprite();
SpriteSvg ProgressTrackSprite();
SpriteSvg ProgressFillSprite();
SpriteSvg ProgressFlagSprite();
SpriteSvg SlotFrameSprite();
SpriteSvg SlotEmptySprite();
SpriteSvg LostMarkerSprite();
SpriteSvg StageDoneSprite();
SpriteSvg StageAheadSprite();
SpriteSvg StageNowSprite();
SpriteSvg ToggleSprite(bool on);
SpriteSvg CheckboxSprite(bool on);
SpriteSvg SliderTrackSprite();
SpriteSvg SliderFillSprite();
SpriteSvg SliderKnobSprite();
SpriteSvg SpinnerSprite();
SpriteSvg FocusCornerSprite();
SpriteSvg CursorRingSprite();
SpriteSvg CellGlowSprite();

SpriteSvg IconCloseSprite();
SpriteSvg IconBackSprite();
SpriteSvg IconPauseSprite();
SpriteSvg IconPlaySprite();
SpriteSvg IconSettingsSprite();
SpriteSvg IconMusicSprite(bool on);
SpriteSvg IconSoundSprite(bool on);
SpriteSvg IconRainbowSprite();
SpriteSvg IconHammerSprite();
SpriteSvg IconShuffleSprite();
SpriteSvg IconTrophySprite(int size);
SpriteSvg IconFriendsSprite();
SpriteSvg IconPlayerSprite();
SpriteSvg IconHeartSprite();
SpriteSvg IconShareSprite();
SpriteSvg IconStarSprite();
SpriteSvg IconThemeSprite(int style);  // 0 night, 1 day, 2 default
SpriteSvg IconRecordsSprite();
SpriteSvg ChartBarSprite(bool won);
SpriteSvg ChartCapSprite(bool won);
SpriteSvg ChartFrameSprite();
SpriteSvg SnowflakeSprite();

SpriteSvg BannerComboSprite();
SpriteSvg BannerPerfectSprite();
SpriteSvg BannerCompleteSprite();
SpriteSvg BannerTargetSprite();
SpriteSvg RibbonSprite();
SpriteSvg MatchmakingSprite();
SpriteSvg LogoSprite();

SpriteSvg BackgroundSprite(bool game);
SpriteSvg DecoDaySprite();
SpriteSvg DecoNightSprite();

}  // namespace art
