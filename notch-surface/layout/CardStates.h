/*
 * Declares the steps for stacking notification context messages: read their texts from the
 * payload, turn them into rows with a total height, and add those to a layout, which reports the
 * height shown or 0.
 */
#pragma once

#include "notch-surface/layout/Layout.h"
#include "platform/core/Json.h"
#include "platform/text/Font.h"

#include <string>
#include <utility>
#include <vector>

namespace notch::LayoutEngine {

// Notification context stack.
std::vector<std::string> notifContextItems(const platform::Json& payload);
std::pair<std::vector<NotifContextRow>, double> notifContextRows(const std::vector<std::string>& items, double contentW,
                                                                 const platform::Font& font);
double addNotifContextStack(const std::vector<std::string>& items, Layout& layout, double contentX, double contentW, double top,
                            double maxH, const platform::Font& font);

} // namespace notch::LayoutEngine
