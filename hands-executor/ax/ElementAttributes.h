#pragma once

#include "hands-executor/ax/AXScalar.h"
#include "hands-executor/protocol/Cancellation.h"
#include "hands-executor/protocol/Geometry.h"
#include "platform/desktop/Desktop.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The small attribute readers with which "observe" describes an element and "act"
// checks it again, so both sides read it the same way. A read that is refused or
// times out counts as a missing attribute; none of them fails, except that a sliced
// read fails as cancelled. Plain reads set no time-out of their own.
namespace hands {

using platform::desktop::AXValue;
using platform::desktop::Element;

// A long wait on another application, cut into slices so that a cancel is seen
// between them: each message is sent once with `total` seconds as its time-out, and
// its answer is awaited in slices of at most `readSlice`.
struct ReadSlices {
    const Cancellation& cancellation;
    std::int64_t generation;
    double total;
};

inline constexpr double readSlice = 0.2;

// Where the readers send their messages: the desktop, with the element's own
// time-out, or sliced.
struct Reads {
    // Implicit, so a plain read is asked of the desktop itself.
    Reads(platform::desktop::Desktop& desktop) : desktop(desktop) {}
    Reads(platform::desktop::Desktop& desktop, const ReadSlices& slices) : desktop(desktop), slices(&slices) {}

    // Sends one message to `element`: `message` sends it through the interface it is
    // given and answers its result code. Sliced, it fails with "cancelled" when the
    // generation moved on before the message or while its answer was awaited.
    std::int32_t send(Element element, const std::function<std::int32_t(platform::desktop::Accessibility&)>& message) const;

    platform::desktop::Desktop& desktop;
    const ReadSlices* slices = nullptr;
};

// The attribute's value when the read succeeds, else none.
std::optional<AXValue> attribute(Reads reads, Element element, const std::string& name);
// The element's action names; empty when the read fails.
std::vector<std::string> axActionNames(Reads reads, Element element);
// The value as an element when it is one.
std::optional<Element> axElement(const std::optional<AXValue>& value);
// The element's frame from "AXPosition" and "AXSize": finite origin, positive size.
std::optional<Rect> axBounds(Reads reads, Element element);

bool axSecure(Reads reads, Element element);
// The element's readable name: its string title, description, value (never for a
// secure field) and placeholder, the non-empty ones joined with " · ".
std::string axLabel(Reads reads, Element element);
std::optional<AXScalar> axScalarValue(Reads reads, Element element);
// The same, for a caller that has read axSecure already: one read of "AXSubrole" for all three.
std::string axLabel(Reads reads, Element element, bool secure);
std::optional<AXScalar> axScalarValue(Reads reads, Element element, bool secure);
std::optional<bool> axBoolean(Reads reads, Element element, const std::string& name);
// "AXActivationPoint" when it is a finite point inside `bounds`; an application's
// point outside the element's own frame is not trusted.
std::optional<Point> axActivationPoint(Reads reads, Element element, const Rect& bounds);
// "AXEnabled" when it is a boolean; true otherwise.
bool axEnabled(Reads reads, Element element);

} // namespace hands
