#pragma once

#include "notch-surface/companion/CompanionView.h"
#include "notch-surface/layout/Layout.h"
#include "notch-surface/wire/Geometry.h"
#include "notch-surface/wire/SurfaceState.h"
#include "notch-surface/wire/Tokens.h"
#include "notch-surface/wire/Typography.h"
#include "platform/core/Json.h"
#include "platform/core/StringTable.h"
#include "platform/text/Font.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The pure layout computation of the surface: constants, the rules built on them,
// the frame builders that several states share, and the main-thread memo caches.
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
inline constexpr double cmpShareRowH = 44;
inline constexpr double cmpSharePillH = 32;
inline constexpr double cmpShareStopH = 24;

// The inputs of the last thread-row layout, compared field by field.
struct HistKey {
    std::vector<std::string> who, text, via, meta;
    std::vector<bool> join;
    std::vector<int> reactions;
    double contentX = 0, contentW = 0;
    int presence = 0;
    std::string typo;
    bool operator==(const HistKey&) const = default;
};

// Memo state: lives for the whole process, touched on the main thread only.
inline platform::StringTable<double> histRowHeightCache;
inline std::optional<HistKey> histMemoKey;
// The history's thread rows, one a frame, in the thread document's coordinates
// when it has no lift; shared with the layouts made from them.
inline std::shared_ptr<const std::vector<ThreadRow>> histMemoRows;
inline double histMemoH = 0;
inline int histMeasurePasses = 0;
inline bool snapDisabledForTest = false;
// The widest side extension of the thinking bar in the current thinking period.
inline double workingIslandExt = 0;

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
// The row-height cache: a hit returns the stored height; a miss measures,
// emptying the whole cache first when it is full.
double cachedRowHeight(std::string_view key, const std::function<double()>& measure);
void resetHistMemo();
void resetWorkingIsland();
// Adopts the screen's backing scale (as `setSurfaceBackingScale`); a change also
// empties the history memo, whose heights were measured at the old scale.
void adoptBackingScale(double scale);

// History thread. The window: the last `cap` rows, then only those whose "text"
// is a non-empty string, in order (pointers into `rows`).
std::vector<const platform::Json*> histWindow(const platform::Json& rows, long long cap = historyDrawCap);
// A string trimmed of white space and line ends and cut to 16 characters; none
// for anything else or an empty result.
std::optional<std::string> viaLabel(const platform::Json& value);
// The same cut to 64 characters; empty for none.
std::string threadMetaLabel(const platform::Json& value);
// The history row number of a thread row key ("hist.<i>.<part>"), else none.
std::optional<long long> threadRowIndex(const std::string& key);
// The height of one history row's text, through the bounded row-height cache.
// `laidOutHeight`, when given, is the height of the row's styled text already
// laid out with the lines it has at `width`: a miss takes it instead of laying
// the text out again.
double measuredRowHeight(const std::string& text, const std::string& who, double width, const TypoSpec& typo,
    const Tokens& tokens, const std::string& typoKey, std::optional<double> laidOutHeight = std::nullopt);
// (text width, text height) of a user bubble's text.
std::pair<double, double> userBubbleText(const std::string& text, const platform::Font& font, double contentW,
    int presence, std::optional<double> maxTextH = std::nullopt);
// The bottom of the last whole line of `text` at `width` that ends within `cap`.
double snapToWholeLine(const platform::AttributedString& text, double width, double cap, const platform::Font& face);
// ⌈height⌉ of `text` at `width` (as `measuredHeight`), laid out through the same
// kept layout as the snap: a streamed reply is measured and snapped once per delta.
double snapLayoutHeight(const platform::AttributedString& text, double width, const platform::Font& face);
// The font of the via chip's label.
platform::Font viaChipFont(const Tokens& tokens);
// The via chip left of a bubble in a column starting at `contentX`, when it fits;
// `font` is `viaChipFont`, looked up once by callers that place many chips.
std::optional<platform::Rect> viaChipFrame(const std::string& via, const platform::Rect& bubble, double contentX,
    const platform::Font& font);
// The built history rows and their document height, from the memo when the
// window, column, presence and typography are unchanged.
struct HistThread {
    std::shared_ptr<const std::vector<ThreadRow>> rows;
    double docH = 0;
};
HistThread historyThread(const std::vector<const platform::Json*>& window, double contentX, double contentW,
    int presence, const TypoSpec& typo, const Tokens& tokens);

// The whole layout of one state. Main thread only (it uses the memo caches).
Layout compute(const Geometry& geo, SurfaceState state, const platform::Json& payload, const std::string& replyText,
    bool editingDraft, const Tokens& tokens, std::optional<double> menuReach, bool menuReachUnknown);

// Notification context stack.
std::vector<std::string> notifContextItems(const platform::Json& payload);
std::pair<std::vector<NotifContextRow>, double> notifContextRows(
    const std::vector<std::string>& items, double contentW, const platform::Font& font);
double addNotifContextStack(const std::vector<std::string>& items, Layout& layout, double contentX, double contentW,
    double top, double maxH, const platform::Font& font);

// Shared frame builders.
struct StackResult {
    Frames frames;
    double height = 0;
    int overflow = 0;
};
StackResult queuedStack(const std::vector<platform::Json>& items, double contentX, double contentW, double top,
    double maxH, const platform::Font& font, int presence, const Tokens& tokens, int slotBase,
    const std::string& overflowKey = "queuedOverflow", std::optional<double> maxTextH = std::nullopt);
std::vector<std::string> chipNames(const platform::Json& payload);
Frames chipRowFrames(const std::vector<std::string>& names, double contentX, double contentW, double y,
    const Tokens& tokens);
int chipDrawnCount(const Frames& frames);
Frames escKeycapFrames(int mode, double barX, double barW, double padH, const platform::Rect& notchLocal,
    double notchH, const Tokens& tokens);
int composeRows(const platform::Json& payload);
double composeLineHeight(int typeStyle, const TypoSpec& typo, const Tokens& tokens);
struct ComposeRowHeight {
    int typeStyle = 21;
    int rows = 1;
    double height = 54;
};
ComposeRowHeight composeRowHeight(const platform::Json& payload, const TypoSpec& typo, const Tokens& tokens);
std::pair<platform::Rect, platform::Rect> composeRowFrames(
    double contentX, double contentW, double y, double height, int rows, double leadW, int style);
Frames dropActionFrames(double contentX, double contentW, double y, const std::string& recordLabel,
    const std::string& typeLabel, const Tokens& tokens);
std::optional<platform::Rect> replyCopyChipRect(SurfaceState state, const Frames& controls, double labelWidth);

// Companion layout.
struct CmpTab {
    std::string key;
    std::string label;
    std::string symbol;
    double width = 0;
    std::string hint;
};
void companion(Layout& layout, CompanionDrawn drawn, const std::optional<CompanionView>& view, SurfaceState state,
    const platform::Json& payload, const Tokens& tokens, bool isVirtual, std::optional<double> menuReach,
    bool menuReachUnknown);
void cmpLayoutSwitch(Layout& layout, const platform::Rect& row, const std::string& prefix, const Tokens& tokens,
    const std::string& mod, bool collapse);
double cmpTextW(const std::string& text, const platform::Font& font);
int cmpCaptionLines(const std::string& caption, double width, const Tokens& tokens);
std::string cmpCaptionShown(const std::string& caption, double width, const Tokens& tokens);
double cmpFaceSide(double notchH);
platform::Rect cmpFaceRect(const platform::Rect& notch);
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
std::vector<CmpTab> cmpTabs(const Tokens& tokens, const std::string& withKeys = "", bool segment = false);
double cmpTipWidth(const std::optional<CompanionView>& view, const Tokens& tokens);
std::string shareWords(const std::string& text);
std::pair<double, double> cmpShareWidth(const CompanionView& view, const Tokens& tokens);
double cmpShareGrow(double& width, double& height, const std::optional<CompanionView>& view, double max,
    const Tokens& tokens);
void cmpPlaceShare(Layout& layout, const platform::Rect& bar, double nh, const CompanionView& view, double max,
    bool isVirtual, const Tokens& tokens);

} // namespace notch::LayoutEngine
