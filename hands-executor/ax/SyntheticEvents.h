#pragma once

#include "hands-executor/protocol/Cancellation.h"
#include "hands-executor/protocol/Geometry.h"
#include "platform/core/Json.h"
#include "platform/desktop/Desktop.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The synthetic pointer, scroll, key and text events "act" posts, in the orders and
// with the pauses the host relies on.
namespace hands {

inline constexpr double mouseTransitionDelay = 0.01;
inline constexpr double dragStep = 1.0 / 120.0;

enum class MouseButton { left = 0, right = 1 };

struct ClickOptions {
    MouseButton button = MouseButton::left;
    int count = 1;
};

struct Modifier {
    std::uint64_t flag = 0;
    int keyCode = 0;
};

// Posts the events of one request. `canCreate` stands for the system making an
// event of a type; tests make it refuse to reach the failure paths.
struct EventPoster {
    platform::desktop::Desktop& desktop;
    const Cancellation& cancellation;
    std::function<bool(int type)> canCreate = [](int) { return true; };
};

ClickOptions clickOptions(const platform::Json& action);
// The "modifiers" of a "key" action, in order, checked by name.
std::vector<Modifier> modifiers(const platform::Json* value);

void mouse(const EventPoster& poster, int type, Point point, MouseButton button, int count = 1);
// Moves to the point and presses and releases the button `count` times; the hook
// runs before each press with the number of the click and may refuse it.
void click(const EventPoster& poster, Point point, ClickOptions options, std::int64_t generation,
           const std::function<void(int)>& beforeDown);
// Holds the modifiers, presses and releases the key with their mask and lets go of
// them in reverse order, also when a step fails.
void keyPress(const EventPoster& poster, int keyCode, const std::vector<Modifier>& held);
// The first Unicode scalar of UTF-8 text as its own bytes; a malformed byte stands alone.
std::string_view nextScalar(std::string_view text);
// The key down and up of key code 0 without flags that carry one scalar, posted to
// the process `pid` (0: system-wide).
std::pair<platform::desktop::InputEvent, platform::desktop::InputEvent> unicodeKeyPair(std::string_view scalar, std::int32_t pid);
// One key pair of key code 0 per Unicode scalar of the UTF-8 text.
void typeText(const EventPoster& poster, const std::string& text, std::int64_t generation);
// Presses at `from`, drags to `to` over `durationMs` and always releases; `forget`
// runs after the release and after every failure.
void dragMotion(const EventPoster& poster, Point from, Point to, double durationMs, std::int64_t generation,
                const std::function<void()>& forget);

} // namespace hands
