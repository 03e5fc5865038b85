#pragma once

#include "notch-surface/wire/Tokens.h"
#include "platform/gfx/Rect.h"
#include "platform/text/Font.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// The metrics of the layout, in points, and the rules built on them.
namespace notch::LayoutEngine {

using Frames = std::map<std::string, platform::Rect>;

// Metrics, in points.
inline constexpr double maxWindowH = 640;
inline constexpr double maxBarH = 600;
inline constexpr double maxScreenShare = 0.62;
inline constexpr double turnGap = 22;
inline constexpr double exchangeGap = 30;
inline constexpr double replyPanelW = 580;
inline constexpr double restingCapH = 360;
inline constexpr double turnTopPad = 15;
inline constexpr int maxComposeRows = 4;
inline constexpr int chipRowMax = 6;
inline constexpr double chipRowH = 24;
inline constexpr double dropActionH = 30;
inline constexpr double dropActionGap = 10;
inline constexpr double dropActionMinW = 72;
inline constexpr double dropDismissSide = 16;
inline constexpr double dropDismissTarget = 28;
inline constexpr double restCloseSide = 22;
inline constexpr double restCloseEdge = 8;
inline constexpr double restCloseGap = 8;
inline constexpr double threadViewportH = 240;
inline constexpr double threadMinWindowH = 130;
inline constexpr int histRowHeightCacheCap = 131'072;
inline constexpr double liveUserMaxLines = 4;
inline constexpr double draftPreviewBaseH = 48;
inline constexpr double draftPreviewMaxLines = 20;
inline constexpr double draftReplyLines = 3;
inline constexpr double clipRuleH = 0.5;
inline constexpr double clipRuleAlpha = 0.3;
inline constexpr double notifDividerAlpha = 0.07;
inline constexpr double notifRowH = 52;
inline constexpr double notifTextTop = 6;
inline constexpr double notifTextH = 40;
inline constexpr double notifFirstLineMid = 15;
inline constexpr double notifTextLeft = 16;
inline constexpr double notifTextRight = 74;
inline constexpr double notifPeekH = 0;
inline constexpr double notifMetaGap = 6;
inline constexpr double cardBottomOpticalTrim = 6;
inline constexpr double notifDismissMinRowW = 130;
inline constexpr double notifDismissBox = 20;
inline constexpr double threadGutter = 6;
inline constexpr int historyDrawCap = 104'000;
inline constexpr int viaMaxChars = 16;
inline constexpr int threadMetaMaxChars = 64;
inline constexpr double copyChipHeight = 17;
inline constexpr double notifContextPadX = 10;
inline constexpr double notifContextPadY = 8;
// Horizontal text inset of selectable labels.
inline constexpr double labelTextInsetX = 2;

// Working-line metrics of the notch view that the layouts use.
inline constexpr double workingLabelMaxW = 340;
inline constexpr double pendingOrbSize = 18;
inline constexpr double workingLineGap = 10;
inline constexpr double workingLineH = 16;
inline constexpr double workingLineMinW = 90;

// Rules.
double panelWidth(double screenW);
double hardCapHFor(double windowH, double screenH);
double grantedThreadH(double hardCapH, double capBase);
bool threadWindowFits(double hardCapH, double capBase);
double rowTextW(double w);
double draftPreviewCeilH(double lineHeight);
double draftReplyCapH(const platform::Font& font);
double liveUserCapH(const platform::Font& font);
platform::Font chipFont(const Tokens& tokens);
platform::Rect dismissTargetFrame(const platform::Rect& rect);
std::optional<platform::Rect> dropDismissFrame(double contentX, double contentW, double y);
double notifDismissInset(const Tokens& tokens);
double notifContextViewportFloor(const platform::Font& font);
// The row-height cache of the history memo: a hit returns the stored height; a
// miss measures, emptying the whole cache first when it is full.
double cachedRowHeight(std::string_view key, const std::function<double()>& measure);
void resetHistMemo();
// The widest side extension of the thinking bar in the current thinking period;
// kept between layouts on the main thread, forgotten when the period ends.
double& workingIslandExt();
void resetWorkingIsland();

} // namespace notch::LayoutEngine
