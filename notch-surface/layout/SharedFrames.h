/*
 * Declares the frame builders that the surface's layout states share, along with the small result
 * types that carry a stack's or a compose row's measurements back to the caller.
 */
#pragma once

#include "notch-surface/layout/LayoutMetrics.h"
#include "notch-surface/wire/SurfaceState.h"
#include "notch-surface/wire/Tokens.h"
#include "notch-surface/wire/Typography.h"
#include "platform/core/Json.h"

#include <optional>
#include <string>
#include <vector>

namespace notch::LayoutEngine {

// Shared frame builders.
struct StackResult {
    Frames frames;
    // Measured from the `top` passed in, with reactions and overflow row included; 0 means nothing
    // was placed.
    double height = 0;
    // Lines that got no bubble of their own. It can be above 0 without an overflow frame when no
    // room was left for one.
    int overflow = 0;
};
StackResult queuedStack(const std::vector<platform::Json>& items, double contentX, double contentW, double top, double maxH,
                        const platform::Font& font, int presence, const Tokens& tokens, int slotBase,
                        const std::string& overflowKey = "queuedOverflow", std::optional<double> maxTextH = std::nullopt);
std::vector<std::string> chipNames(const platform::Json& payload);
Frames chipRowFrames(const std::vector<std::string>& names, double contentX, double contentW, double y, const Tokens& tokens);
// Expects the map from chipRowFrames, or one that it was merged into.
int chipDrawnCount(const Frames& frames);
Frames escKeycapFrames(int mode, double barX, double barW, double padH, const platform::Rect& notchLocal, double notchH,
                       const Tokens& tokens);
int composeRows(const platform::Json& payload);
double composeLineHeight(int typeStyle, const TypoSpec& typo, const Tokens& tokens);
struct ComposeRowHeight {
    int typeStyle = 21;
    int rows = 1;
    // Height of the whole row in points; these defaults belong together, as style 21 with one row
    // is 54 high.
    double height = 54;
};
ComposeRowHeight composeRowHeight(const platform::Json& payload, const TypoSpec& typo, const Tokens& tokens);
// Returns the field first and the submit button second. `leadW` is the width taken left of the
// field, 0 for none.
std::pair<platform::Rect, platform::Rect> composeRowFrames(double contentX, double contentW, double y, double height, int rows,
                                                           double leadW, int style);
Frames dropActionFrames(double contentX, double contentW, double y, const std::string& recordLabel, const std::string& typeLabel,
                        const Tokens& tokens);
// Needs `controls` to hold "replyBody" already, since the chip is set into that frame's top right
// corner.
std::optional<platform::Rect> replyCopyChipRect(SurfaceState state, const Frames& controls, double labelWidth);

} // namespace notch::LayoutEngine
