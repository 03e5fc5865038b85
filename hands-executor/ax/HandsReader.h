#pragma once

#include "hands-executor/ax/HandsConstants.h"
#include "hands-executor/protocol/Failure.h"
#include "hands-executor/protocol/Geometry.h"
#include "platform/desktop/Desktop.h"

#include <optional>
#include <string>
#include <vector>

namespace hands {

using platform::desktop::AXValue;
using platform::desktop::Element;

// Now in milliseconds on the desktop's uptime clock; every deadline of the hands is
// measured on it.
double handsUptimeMs(const platform::desktop::Desktop& desktop);

// The one reader through which the hands read attributes. Every message is bounded
// by a time-out set on the element first; once the optional deadline has passed no
// message is sent. The flags remember whether anything timed out, went unanswered or
// was cut, so a caller can tell a complete read from a partial one. One reader serves
// one operation and is dropped with it.
class HandsReader {
public:
    struct Answer {
        std::optional<AXValue> value;
        bool answered = false;
    };

    HandsReader(platform::desktop::Desktop& desktop, float timeout, std::optional<double> deadline)
        : timeout(timeout), deadline(deadline), desktop_(desktop) {}

    Answer read(Element element, const std::string& attribute);
    std::optional<AXValue> value(Element element, const std::string& attribute) { return read(element, attribute).value; }
    std::optional<std::string> string(Element element, const std::string& attribute);
    std::optional<bool> boolean(Element element, const std::string& attribute);
    // "AXChildren" when it is a list of elements, otherwise empty (unanswered included).
    std::vector<Element> children(Element element);
    // None when the read of "AXChildren" was not answered.
    std::optional<std::vector<Element>> answeredChildren(Element element);
    bool secure(Element element);
    std::optional<Rect> frame(Element element);

    bool answeredAll() const { return !unanswered && !cut; }

    bool timedOut = false;
    bool unanswered = false;
    bool cut = false;
    const float timeout;
    const std::optional<double> deadline;

private:
    platform::desktop::Desktop& desktop_;
};

// "action_failed" for a read the hands needed that did not come back; the reader's
// flags choose whether it says the app did not answer in time.
Failure handsUnanswered(const std::string& what, const HandsReader& reader);

} // namespace hands
