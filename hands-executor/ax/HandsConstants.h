#pragma once

#include <string>
#include <unordered_set>

// The constants the accessibility hands share.
namespace hands {

inline constexpr int handsWalkCap = 400;
inline constexpr int handsLookPage = 220;
inline constexpr double handsWalkBudgetMs = 3000;
inline constexpr double handsOptionBudgetMs = 1500;
inline constexpr double handsOptionOpenWaitMs = 1000;
inline constexpr float handsMessagingTimeout = 0.5f;
inline constexpr float handsAppsMessagingTimeout = 0.2f;
inline constexpr float handsActionTimeout = 4.0f;
inline constexpr double handsAppsBudgetMs = 2000;
inline constexpr int handsSnapshotsKept = 16;
inline constexpr double handsSelectSettleMs = 2000;
inline constexpr double handsSelectOpenWaitMs = 1500;
inline constexpr double handsKeystrokeGap = 0.004;
inline constexpr double handsKeysSettle = 0.05;
inline constexpr int handsEscapeKeyCode = 53;
inline constexpr const char* handsEscapeCharacter = "\x1B";
inline constexpr int handsEscapeGlyph = 27;
inline constexpr int handsMenuModifierOption = 2;
inline constexpr int handsMenuModifierNoCommand = 8;

// The roles whose elements a walk records.
const std::unordered_set<std::string>& handsRoles();
// The roles whose elements a walk neither records nor enters.
const std::unordered_set<std::string>& handsSkipRoles();

} // namespace hands
