/*
 * Declares the call that writes the companion's shapes into a Layout passed by reference, with
 * helpers for its switch, caption and face. They are free functions that get their inputs as
 * arguments.
 */
#pragma once

#include "notch-surface/layout/CompanionSizing.h"
#include "notch-surface/layout/Layout.h"
#include "platform/core/Json.h"

#include <optional>
#include <string>

namespace notch::LayoutEngine {

// The companion shapes laid out into the layout record.
void companion(Layout& layout, CompanionDrawn drawn, const std::optional<CompanionView>& view, SurfaceState state,
               const platform::Json& payload, const Tokens& tokens, bool isVirtual, std::optional<double> menuReach,
               bool menuReachUnknown);
void cmpLayoutSwitch(Layout& layout, const platform::Rect& row, const std::string& prefix, const Tokens& tokens,
                     const std::string& mod, bool collapse);
// The count fits the words from cmpCaptionShown only when both get the same caption, width and
// tokens.
int cmpCaptionLines(const std::string& caption, double width, const Tokens& tokens);
std::string cmpCaptionShown(const std::string& caption, double width, const Tokens& tokens);
double cmpFaceSide(double notchH);
platform::Rect cmpFaceRect(const platform::Rect& notch);

} // namespace notch::LayoutEngine
