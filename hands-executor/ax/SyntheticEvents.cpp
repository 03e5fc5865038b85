/*
 * Turns the pointer, key and text steps of a request into input events and posts them in a fixed
 * order with short pauses. JSON options are checked first by clickOptions and modifiers, and the
 * posting functions then work on plain values. Before an event is posted, canCreate is asked for
 * its type, and a refusal normally becomes an "action_failed" failure. Cancellation is looked at
 * between complete steps, so that a button or key that went down is followed by its release.
 */
#include "hands-executor/ax/SyntheticEvents.h"

#include "hands-executor/protocol/Failure.h"
#include "hands-executor/protocol/Readers.h"
#include "platform/desktop/SyntheticInput.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace hands {

using platform::Json;
using platform::desktop::InputEvent;
namespace EventType = platform::desktop::EventType;

namespace {

// Each name gives the flag bit and the key code of its key. The flags are distinct single bits, so
// they can be joined with OR: command and shift give 0x120000.
constexpr std::array<std::pair<std::string_view, Modifier>, 4> modifierTable = {{
    {"command", {0x100000, 55}},
    {"control", {0x40000, 59}},
    {"option", {0x80000, 58}},
    {"shift", {0x20000, 56}},
}};

Failure cannotCreate(const char* what) { return Failure("action_failed", std::string("Cannot create ") + what + " event"); }

InputEvent mouseEvent(int type, Point point, MouseButton button, int count) {
    InputEvent event;
    event.type = type;
    event.location = {point.x, point.y};
    event.button = static_cast<int>(button);
    event.clickState = count;
    return event;
}

InputEvent keyEvent(int type, int keyCode, std::uint64_t flags) {
    InputEvent event;
    event.type = type;
    event.keyCode = keyCode;
    event.flags = flags;
    return event;
}

void post(const EventPoster& poster, const InputEvent& event) { poster.desktop.input().post(event); }

} // namespace

// The text must not be empty, since its first byte is read at once.
std::string_view nextScalar(std::string_view text) {
    auto lead = static_cast<unsigned char>(text[0]);
    // The high bits of the lead byte give the length: 0xE2 shifted right by four is 0xE, so three
    // bytes. A byte that cannot lead counts as one, so the caller moves forward in any case.
    std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    length = std::min(length, text.size());
    // Each following byte must have the form 10xxxxxx. For 0xE2 0x41 the second fails, so 0xE2 is
    // returned alone and 0x41 starts the next scalar.
    for (std::size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return text.substr(0, 1);
    return text.substr(0, length);
}

std::pair<InputEvent, InputEvent> unicodeKeyPair(std::string_view scalar, std::int32_t pid) {
    InputEvent down = keyEvent(EventType::keyDown, 0, 0);
    down.text = std::string(scalar);
    down.targetPid = pid;
    InputEvent up = down;
    up.type = EventType::keyUp;
    return {down, up};
}

ClickOptions clickOptions(const Json& action) {
    ClickOptions options;
    if (const Json* button = member(action, "button")) {
        std::string name = string(button, "button", false);
        if (name != "left" && name != "right") throw invalid("Invalid button");
        options.button = name == "right" ? MouseButton::right : MouseButton::left;
    }
    if (const Json* count = member(action, "count")) options.count = static_cast<int>(integer(count, "count", 1, 2));
    return options;
}

std::vector<Modifier> modifiers(const Json* value) {
    std::vector<Modifier> list;
    if (!value) return list;
    if (!value->is_array()) throw invalid("Invalid modifiers");
    // All types are checked before any name is looked up, so a list holding a number fails with
    // "Invalid modifiers" even when an unknown name stands before it.
    for (const Json& item : *value)
        if (!item.is_string()) throw invalid("Invalid modifiers");
    for (const Json& item : *value) {
        auto name = item.get<std::string>();
        auto found =
            std::find_if(modifierTable.begin(), modifierTable.end(), [&](const auto& entry) { return entry.first == name; });
        if (found == modifierTable.end()) throw invalid("Unknown modifier");
        list.push_back(found->second);
    }
    return list;
}

void mouse(const EventPoster& poster, int type, Point point, MouseButton button, int count) {
    if (!poster.canCreate(type)) throw cannotCreate("pointer");
    post(poster, mouseEvent(type, point, button, count));
}

void click(const EventPoster& poster, Point point, ClickOptions options, std::int64_t generation,
           const std::function<void(int)>& beforeDown) {
    poster.cancellation.check(generation);
    // The pointer is moved and given a pause first, so that it is at the point before the press.
    mouse(poster, EventType::mouseMoved, point, MouseButton::left, 1);
    poster.desktop.time().wait(mouseTransitionDelay);
    bool right = options.button == MouseButton::right;
    for (int n = 1; n <= options.count; ++n) {
        beforeDown(n);
        // The hook can take time, so the cancel check comes after it, directly before the press.
        // Between press and release there is no check, so a cancel cannot leave the button down.
        poster.cancellation.check(generation);
        // The click number goes into the event as its click state: a double click sends 1 for the
        // first pair and 2 for the second.
        mouse(poster, right ? EventType::rightMouseDown : EventType::leftMouseDown, point, options.button, n);
        poster.desktop.time().wait(mouseTransitionDelay);
        mouse(poster, right ? EventType::rightMouseUp : EventType::leftMouseUp, point, options.button, n);
    }
}

void keyPress(const EventPoster& poster, int keyCode, const std::vector<Modifier>& list) {
    // Both key events are checked before a modifier goes down, so this refusal leaves nothing to
    // let go.
    if (!poster.canCreate(EventType::keyDown) || !poster.canCreate(EventType::keyUp)) throw cannotCreate("keyboard");
    std::uint64_t mask = 0;
    for (const Modifier& modifier : list) mask |= modifier.flag;

    // Held follows the modifiers that are down at each moment, while mask has them all for the key
    // itself. For command and shift, held goes 0x100000, 0x120000, then back to 0x100000 and 0 on
    // release.
    std::uint64_t held = 0;
    std::vector<Modifier> pressed;
    // Whatever was pressed is let go, whether the key went down or not.
    auto letGo = [&] {
        for (auto it = pressed.rbegin(); it != pressed.rend(); ++it) {
            // The flag is cleared before the event is built, because a release carries the
            // modifiers that remain down.
            held &= ~it->flag;
            if (!poster.canCreate(EventType::flagsChanged)) continue;
            post(poster, keyEvent(EventType::flagsChanged, it->keyCode, held));
        }
    };
    try {
        for (const Modifier& modifier : list) {
            // A modifier named twice is pressed once, and so is released once.
            if (held & modifier.flag) continue;
            if (!poster.canCreate(EventType::flagsChanged)) throw cannotCreate("modifier");
            held |= modifier.flag;
            post(poster, keyEvent(EventType::flagsChanged, modifier.keyCode, held));
            pressed.push_back(modifier);
        }
        post(poster, keyEvent(EventType::keyDown, keyCode, mask));
        post(poster, keyEvent(EventType::keyUp, keyCode, mask));
    } catch (...) {
        letGo();
        throw;
    }
    letGo();
}

void typeText(const EventPoster& poster, const std::string& text, std::int64_t generation) {
    std::string_view rest = text;
    while (!rest.empty()) {
        std::string_view scalar = nextScalar(rest);
        rest.remove_prefix(scalar.size());
        // Checked once per scalar, so a long text stops between key pairs and not between a down
        // and its up.
        poster.cancellation.check(generation);
        if (!poster.canCreate(EventType::keyDown) || !poster.canCreate(EventType::keyUp)) throw cannotCreate("Unicode");
        auto [down, up] = unicodeKeyPair(scalar, 0);
        post(poster, down);
        post(poster, up);
    }
}

void dragMotion(const EventPoster& poster, Point from, Point to, double durationMs, std::int64_t generation,
                const std::function<void()>& forget) {
    auto release = [&](Point at) {
        if (poster.canCreate(EventType::leftMouseUp)) post(poster, mouseEvent(EventType::leftMouseUp, at, MouseButton::left, 1));
    };
    try {
        mouse(poster, EventType::leftMouseDown, from, MouseButton::left, 1);
    } catch (...) {
        // The press was not posted, so there is no button to release, but the caller's hook still
        // has to run.
        forget();
        throw;
    }
    double start = poster.desktop.time().uptime();
    Point last = from;
    try {
        for (;;) {
            // The generation is compared by hand because the button is down: it must be released
            // at the last point before the failure is thrown.
            if (poster.cancellation.current() != generation) {
                release(last);
                throw Failure::cancelled();
            }
            // Uptime is in seconds and the duration in milliseconds. With 200 ms, 50 ms after the
            // start gives 0.25, so a drag from x 100 to x 300 stands at 150. A zero duration skips
            // the division and goes to the end in one step.
            double progress = durationMs == 0 ? 1 : std::min(1.0, (poster.desktop.time().uptime() - start) * 1000 / durationMs);
            // The last step takes the end point itself, so rounding cannot leave the drop slightly
            // beside it.
            last = progress == 1 ? to : Point{from.x + progress * (to.x - from.x), from.y + progress * (to.y - from.y)};
            if (!poster.canCreate(EventType::leftMouseDragged)) {
                release(last);
                throw cannotCreate("pointer");
            }
            post(poster, mouseEvent(EventType::leftMouseDragged, last, MouseButton::left, 1));
            if (progress == 1) {
                release(last);
                break;
            }
            poster.desktop.time().wait(dragStep);
        }
    } catch (...) {
        forget();
        throw;
    }
    forget();
}

} // namespace hands
