// The "emit" family: the small gates that decide whether the pointer, editing
// and typing events fire, their names and their payloads, each evaluated on the
// cases its name states.
#include "notch-surface/selfcheck/Sections.h"
#include "notch-surface/surface/Surface.h"

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace notch::selfcheck {

namespace {

using S = SurfaceState;
using Edge = std::optional<std::pair<bool, bool>>;

// The open and closed lists split allStates between them, six and two making eight. A new state
// has to join allStates and one of the other two, or the checks below pass without having looked
// at it.
constexpr std::array<S, 6> openStates{S::listening, S::thinking, S::reply, S::error, S::notice, S::notif};
constexpr std::array<S, 2> closedStates{S::dormant, S::hint};
constexpr std::array<S, 8> allStates{S::dormant, S::hint, S::listening, S::thinking, S::reply, S::error, S::notice, S::notif};

// Stops at the first state that fails and gives one verdict, so a failed check does not tell which
// state broke it.
template <std::size_t N, class Test>
bool every(const std::array<S, N>& states, Test test) {
    for (S state : states)
        if (!test(state)) return false;
    return true;
}

// The first two arguments are the pair last reported, the other three the present reading. The
// result is the new pair, or nullopt when nothing changed: (true, true) with the pointer now still
// gives (true, false).
Edge emission(bool over, bool active, S state, bool painted, bool pointerActive) {
    return Surface::panelHoverEmission(over, active, state, painted, pointerActive);
}

Edge pair(bool over, bool active) { return std::make_pair(over, active); }

// The payload as the host reads it: written as JSON and parsed back; anything
// that does not survive as an object reads as an empty one.
platform::Json roundTrip(const platform::Json& payload) {
    // A failed write skips the parse, and the empty object returned then fails both helpers below,
    // since neither finds its key.
    auto text = platform::writeJson(payload);
    auto back = text ? platform::parseJsonLine(*text) : std::nullopt;
    return back && back->is_object() ? *back : platform::Json::object();
}

// The size test makes this the strict form: {"focused": true, "x": 1} fails here but passes
// saysBoolean. The type is tested before the value, so a number 1 does not count as true.
bool oneBoolean(const platform::Json& payload, const char* key, bool value) {
    const platform::Json read = roundTrip(payload);
    auto it = read.find(key);
    return read.size() == 1 && it != read.end() && it->is_boolean() && it->get<bool>() == value;
}

bool saysBoolean(const platform::Json& payload, const char* key, bool value) {
    const platform::Json read = roundTrip(payload);
    auto it = read.find(key);
    return it != read.end() && it->is_boolean() && it->get<bool>() == value;
}

} // namespace

// The gates are static functions of Surface, so these checks need no live surface, pointer or
// loop; each state and flag is passed in by hand.
void emitGateChecks(Frame& frame) {
    frame.check("emit.panelHover-fires-in-every-open-state",
                every(openStates, [](S s) { return Surface::panelHoverOver(s, true); }));
    frame.check("emit.panelHover-silent-when-not-painted",
                every(openStates, [](S s) { return !Surface::panelHoverOver(s, false); }));
    frame.check("emit.panelHover-never-in-dormant-or-hint",
                every(closedStates, [](S s) { return !Surface::panelHoverOver(s, true); }));
    frame.check("emit.panelHover-rising-edge-emits-true",
                every(openStates, [](S s) { return emission(false, false, s, true, true) == pair(true, true); }));
    frame.check("emit.panelHover-no-edge-when-unchanged-true",
                every(openStates, [](S s) { return emission(true, true, s, true, true) == std::nullopt; }));
    // Runs over all eight states: with nothing reported before and no paint under the pointer,
    // neither a moving nor a still pointer may produce an event.
    frame.check("emit.panelHover-no-edge-when-unchanged-false", every(allStates, [](S s) {
                    return emission(false, false, s, false, true) == std::nullopt &&
                           emission(false, false, s, false, false) == std::nullopt;
                }));
    frame.check("emit.panelHover-leave-edge-on-pointer-out",
                every(openStates, [](S s) { return emission(true, true, s, false, true) == pair(false, false); }));
    // Paint and motion both still hold here, so the state alone has to bring the pair down.
    // Otherwise a surface that closes under the cursor would leave the host believing it is
    // hovered.
    frame.check("emit.panelHover-leave-edge-when-surface-closed-under-cursor",
                every(closedStates, [](S s) { return emission(true, true, s, true, true) == pair(false, false); }));
    frame.check("emit.panelHover-never-rises-outside-open-state",
                every(closedStates, [](S s) { return emission(false, false, s, true, true) == std::nullopt; }));
    // Stillness lowers active alone. The next two checks start from the pair this leaves, (true,
    // false): motion raises it to (true, true), and continued stillness emits nothing.
    frame.check("emit.panelHover-still-pointer-drops-active-but-KEEPS-over",
                every(openStates, [](S s) { return emission(true, true, s, true, false) == pair(true, false); }));
    frame.check("emit.panelHover-pointer-moving-again-re-raises-active",
                every(openStates, [](S s) { return emission(true, false, s, true, true) == pair(true, true); }));
    frame.check("emit.panelHover-no-edge-while-parked",
                every(openStates, [](S s) { return emission(true, false, s, true, false) == std::nullopt; }));
    frame.check("emit.panelHover-active-requires-BOTH-paint-and-motion", every(openStates, [](S s) {
                    return Surface::panelHoverActive(s, true, true) && !Surface::panelHoverActive(s, true, false) &&
                           !Surface::panelHoverActive(s, false, true) && !Surface::panelHoverActive(s, false, false);
                }));
    frame.check("emit.pointer-still-window-is-3s", Surface::pointerStillWindow == 3);
    frame.check("emit.hover-clears-silently-where-panelHover-still-speaks",
                every(openStates, [](S s) { return !Surface::isHoverDrivenState(s) && Surface::panelHoverOver(s, true); }));
    frame.check("emit.hover-gate-unchanged", every(closedStates, [](S s) { return Surface::isHoverDrivenState(s); }) &&
                                                 every(openStates, [](S s) { return !Surface::isHoverDrivenState(s); }));
    // Paint is passed as true because that is the case in which panelHoverOver can hold, and so
    // the only one in which the two gates could overlap.
    frame.check("emit.two-hover-gates-are-disjoint",
                every(allStates, [](S s) { return !(Surface::isHoverDrivenState(s) && Surface::panelHoverOver(s, true)); }));
    // The flags are painted, then inside the shape. Of the three combinations tried on open states
    // only (true, false) fires, so swapping the arguments would turn the result round.
    frame.check("emit.clickAway-fires-outside-open-panel",
                every(openStates, [](S s) { return Surface::clickAwayFires(s, true, false); }));
    frame.check("emit.clickAway-silent-inside-shape",
                every(openStates, [](S s) { return !Surface::clickAwayFires(s, true, true); }));
    frame.check("emit.clickAway-silent-when-unpainted",
                every(openStates, [](S s) { return !Surface::clickAwayFires(s, false, false); }));
    frame.check("emit.clickAway-silent-at-rest", !Surface::clickAwayFires(S::dormant, true, false));
    frame.check("emit.editEnded-fires-on-open-editor", Surface::editEndedFires(true, true));
    // The flags are editing, then key. Each is dropped in turn while the other holds, which shows
    // that neither is enough by itself.
    frame.check("emit.editEnded-silent-when-not-editing", !Surface::editEndedFires(false, true));
    frame.check("emit.editEnded-silent-without-key", !Surface::editEndedFires(true, false));
    // The string_view makes this a comparison of characters, even if the constant is a plain
    // character pointer.
    frame.check("emit.draftEditFocus-keeps-its-name", std::string_view(Surface::draftEditFocusEvent) == "draftEditFocus");
    frame.check("emit.draftEditFocus-carries-one-boolean-called-focused",
                oneBoolean(Surface::draftEditFocusPayload(true), "focused", true));
    frame.check("emit.draftEditFocus-says-false-on-the-leaving-edge",
                saysBoolean(Surface::draftEditFocusPayload(false), "focused", false));
    frame.check("emit.draftEditDirty-keeps-its-name", std::string_view(Surface::draftEditDirtyEvent) == "draftEditDirty");
    frame.check("emit.draftEditDirty-carries-one-boolean-called-dirty",
                oneBoolean(Surface::draftEditDirtyPayload(true), "dirty", true));
    frame.check("emit.draftEditDirty-says-false-when-the-rewrite-is-gone",
                saysBoolean(Surface::draftEditDirtyPayload(false), "dirty", false));
}

void emitTypingChecks(Frame& frame) {
    // At time 100 a last stamp of 0 lies far beyond the throttle, so a keystroke with none before
    // it passes.
    const double last = 100;
    frame.check("emit.typing-first-keystroke-allowed", Surface::typingAllowed(last, 0));
    // Tries 100.5 and then a microsecond short of 101, so that a loosened limit shows up.
    frame.check("emit.typing-throttled-under-1s", !Surface::typingAllowed(last + 0.5, last) &&
                                                      !Surface::typingAllowed(last + Surface::typingThrottle - 1e-6, last));
    // The limit itself is allowed. 101 - 100 is exactly 1 in doubles, so no rounding can tip this
    // case.
    frame.check("emit.typing-allowed-at-1s",
                Surface::typingThrottle == 1 && Surface::typingAllowed(last + Surface::typingThrottle, last));
    frame.check("emit.typing-allowed-after-1s",
                Surface::typingAllowed(last + 1.5, last) && Surface::typingAllowed(last + 60, last));
}

} // namespace notch::selfcheck
