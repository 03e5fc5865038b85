#pragma once

#include "platform/core/Clock.h"
#include "platform/core/Json.h"
#include "platform/desktop/Desktop.h"
#include "tools/page-reader/CollectedText.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tools {

inline constexpr std::size_t MAX_NODES = 1500;
inline constexpr double MAX_MS = 400;
inline constexpr int MAX_DEPTH = 24;
inline constexpr float AX_MESSAGING_TIMEOUT = 0.25f;
inline const std::vector<std::string> TEXT_ATTRS = {"AXValue", "AXTitle", "AXDescription", "AXPlaceholderValue"};

// page-reader: the address and the accessibility text of the frontmost
// application's focused window, walked breadth first within fixed bounds.
class PageReader {
public:
    PageReader(platform::desktop::Desktop& desktop, const platform::Clock& clock, std::vector<std::string> args);

    platform::Json run();

private:
    using Element = platform::desktop::Element;

    std::optional<platform::desktop::AXValue> copyAttr(Element element, const std::string& attribute);
    std::optional<std::string> stringAttr(Element element, const std::string& attribute);
    std::optional<std::string> urlAttr(Element element, const std::string& attribute);
    std::vector<Element> childElements(Element element);
    double elapsedMs() const;

    platform::desktop::Desktop& desktop_;
    platform::desktop::Accessibility ax_;
    const platform::Clock& clock_;
    std::vector<std::string> args_;
    double startedAt_ = 0;
};

} // namespace tools
