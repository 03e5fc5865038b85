#pragma once

#include "platform/desktop/AXError.h"
#include "platform/desktop/AXValue.h"
#include "platform/desktop/Element.h"
#include "platform/desktop/Geometry.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::desktop {

class Desktop;

// The answer of one attribute read: a result code (AXError) and, on success, the value.
struct AXRead {
    std::int32_t result = AXError::success;
    std::optional<AXValue> value;
};

// How a caller waits for the answer to a message it sent once: in slices of at most
// `slice` seconds, asking `keepWaiting` after each slice that leaves more to wait. A
// wait given up early fails as a time-out does; the message itself is not taken back.
struct AnswerWait {
    double slice = 0;
    std::function<bool()> keepWaiting;
};

// The accessibility interface of the simulated desktop: messages to the elements of
// other applications, each bounded by the element's messaging time-out. A message to
// an element that answers later than its time-out waits the time-out and fails with
// cannot-complete; an element that was removed answers invalid-element; a process
// that is not trusted gets api-disabled for every message. Every message that reaches
// a running application is counted in its `messagesReceived`.
class Accessibility {
public:
    explicit Accessibility(Desktop& desktop) : desktop_(desktop) {}
    // Waits for every answer as `wait` says, up to the element's own time-out.
    Accessibility(Desktop& desktop, AnswerWait wait) : desktop_(desktop), wait_(std::move(wait)) {}

    bool isProcessTrusted() const;
    // Asks the person (the description's answer decides) and answers the trust after.
    bool requestTrust();

    // 0 restores the default; a negative time-out is refused.
    std::int32_t setMessagingTimeout(Element element, float seconds);

    AXRead copyAttribute(Element element, std::string_view attribute);
    std::pair<std::int32_t, std::vector<std::string>> attributeNames(Element element);
    std::pair<std::int32_t, std::vector<std::string>> actionNames(Element element);
    std::int32_t setAttribute(Element element, std::string_view attribute, const AXValue& value);
    std::int32_t performAction(Element element, std::string_view action);
    // The deepest element at a point: of one application, or of the topmost window
    // there when asked of the system-wide element.
    std::pair<std::int32_t, std::optional<Element>> elementAtPosition(Element root, Point point);
    std::pair<std::int32_t, std::int32_t> pid(Element element);

private:
    Desktop& desktop_;
    std::optional<AnswerWait> wait_;
};

} // namespace platform::desktop
