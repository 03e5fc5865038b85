/*
 * Fixes the companion's metrics as constants and declares the functions that choose its fonts,
 * words and widths. Strings and fonts come from the Tokens passed in, so sizing and drawing agree
 * only when they use the same tokens. For the share pill, cmpShareGrow enlarges the surface first
 * and cmpPlaceShare then fills the room; both need the same view, limit and tokens.
 */
#pragma once

#include "notch-surface/companion/CompanionDrawn.h"
#include "notch-surface/companion/CompanionView.h"
#include "notch-surface/layout/Layout.h"
#include "notch-surface/wire/SurfaceState.h"
#include "notch-surface/wire/Tokens.h"
#include "platform/text/Font.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

// The companion design's metrics and the sizes of its ear, tabs, tip row and share pill.
namespace notch::LayoutEngine {

// Companion metrics.
inline constexpr double cmpFaceMax = 24;
inline constexpr double cmpFaceGap = 6;
inline constexpr double cmpTextGap = 7;
inline constexpr double cmpEarLead = 12;
inline constexpr double cmpEarTextMax = 230;
inline constexpr double cmpMenuGap = 8;
inline constexpr double cmpEarTextMin = 40;
inline constexpr double cmpToolsRowH = 48;
inline constexpr double cmpTabH = 32;
inline constexpr double cmpTabGap = 4;
inline constexpr double cmpTipH = 46;
inline constexpr double cmpPttW = 400;
inline constexpr double cmpRowH = 48;
inline constexpr double cmpRowBtn = 30;
inline constexpr double cmpLiveW = 360;
inline constexpr double cmpLiveWideW = 404;
inline constexpr double cmpLiveRowH = 56;
inline constexpr double cmpCapH = 44;
inline constexpr double cmpLiveBtn = 34;
inline constexpr double cmpLiveSwitchH = 42;
inline constexpr double cmpLiveTypeH = 50;
inline constexpr double cmpPanelW = 420;
inline constexpr double cmpSwitchRowH = 40;
inline constexpr double cmpSwitchReserve = 44;
inline constexpr double cmpSegH = 34;
inline constexpr double cmpEmptyH = 44;
inline constexpr double cmpFirstW = 340;
inline constexpr double cmpFirstH = 262;
inline constexpr double cmpCardH = 44;
inline constexpr double cmpCardSubH = 54;
inline constexpr double cmpCardGap = 6;
inline constexpr double cmpCardTile = 30;
inline constexpr double cmpCardActH = 28;
inline constexpr double cmpLiveFoot = 8;
inline constexpr double cmpCaptionLineH = 18;
// Leaves 6 above and 6 below the pill: 6 + 32 + 6 = 44. cmpPlaceShare has the upper 6 as a plain
// number, so a change to either height has to be matched there.
inline constexpr double cmpShareRowH = 44;
inline constexpr double cmpSharePillH = 32;
inline constexpr double cmpShareStopH = 24;

// A tab of the companion switch.
struct CmpTab {
    // Fixed name that does not change with the language, unlike the label, which is looked up in
    // the tokens.
    std::string key;
    std::string label;
    std::string symbol;
    // Whole points, with the label, the hint and the padding included.
    double width = 0;
    // Key prefix followed by the tab's digit; empty when no prefix was given, and then the width
    // keeps no room for it.
    std::string hint;
};

double cmpTextW(const std::string& text, const platform::Font& font);
platform::Font cmpNameFont(const Tokens& tokens);
platform::Font cmpTabFont(const Tokens& tokens);
platform::Font cmpTipFont(const Tokens& tokens, bool bold);
platform::Font cmpKeyFont(const Tokens& tokens);
platform::Font cmpCaptionFont(const Tokens& tokens);
platform::Font cmpCardTitleFont(const Tokens& tokens);
platform::Font cmpCardSubFont(const Tokens& tokens);
platform::Font cmpCardActFont(const Tokens& tokens);

// Companion layout pieces: words and widths of the ear, tabs, tip row and share pill.
std::pair<std::string, bool> cmpEarText(std::optional<CompanionDrawn> drawn, const std::optional<CompanionView>& view,
                                        SurfaceState state, const Tokens& tokens);
// The padding differs with segment, so ask for the tabs with the same value they are laid out
// with.
std::vector<CmpTab> cmpTabs(const Tokens& tokens, const std::string& withKeys = "", bool segment = false);
double cmpTipWidth(const std::optional<CompanionView>& view, const Tokens& tokens);
std::string shareWords(const std::string& text);
// First the width of the whole pill, then that of its stop control, which the first already
// includes.
std::pair<double, double> cmpShareWidth(const CompanionView& view, const Tokens& tokens);
// Raises width and height in place and returns the height added, 44, or 0 with both left alone
// when there is no share text.
double cmpShareGrow(double& width, double& height, const std::optional<CompanionView>& view, double max, const Tokens& tokens);
void cmpPlaceShare(Layout& layout, const platform::Rect& bar, double nh, const CompanionView& view, double max, bool isVirtual,
                   const Tokens& tokens);

} // namespace notch::LayoutEngine
