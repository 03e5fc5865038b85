#pragma once

#include "hands-executor/ax/AXScalar.h"
#include "hands-executor/protocol/Geometry.h"
#include "platform/desktop/Desktop.h"

#include <optional>
#include <string>

// The small attribute readers with which "observe" describes an element and "act"
// checks it again, so both sides read it the same way. A read that is refused or
// times out counts as a missing attribute; none of them fails. They set no time-out
// of their own.
namespace hands {

using platform::desktop::AXValue;
using platform::desktop::Element;

// The attribute's value when the read succeeds, else none.
std::optional<AXValue> attribute(platform::desktop::Desktop& desktop, Element element, const std::string& name);
// The value as an element when it is one.
std::optional<Element> axElement(const std::optional<AXValue>& value);
// The element's frame from "AXPosition" and "AXSize": finite origin, positive size.
std::optional<Rect> axBounds(platform::desktop::Desktop& desktop, Element element);

bool axSecure(platform::desktop::Desktop& desktop, Element element);
// The element's readable name: its string title, description, value (never for a
// secure field) and placeholder, the non-empty ones joined with " · ".
std::string axLabel(platform::desktop::Desktop& desktop, Element element);
std::optional<AXScalar> axScalarValue(platform::desktop::Desktop& desktop, Element element);
// The same, for a caller that has read axSecure already: one read of "AXSubrole" for all three.
std::string axLabel(platform::desktop::Desktop& desktop, Element element, bool secure);
std::optional<AXScalar> axScalarValue(platform::desktop::Desktop& desktop, Element element, bool secure);
std::optional<bool> axBoolean(platform::desktop::Desktop& desktop, Element element, const std::string& name);
// "AXActivationPoint" when it is a finite point inside `bounds`; an application's
// point outside the element's own frame is not trusted.
std::optional<Point> axActivationPoint(platform::desktop::Desktop& desktop, Element element, const Rect& bounds);
// "AXEnabled" when it is a boolean; true otherwise.
bool axEnabled(platform::desktop::Desktop& desktop, Element element);

} // namespace hands
