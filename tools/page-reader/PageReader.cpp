#include "tools/page-reader/PageReader.h"

#include "tools/desktop-readers/AnswerLine.h"
#include "tools/desktop-readers/CommandLine.h"

namespace tools {

namespace {

struct Bail {
    std::string reason;
};

struct QueuedElement {
    platform::desktop::Element el;
    int depth = 0;
};

} // namespace

PageReader::PageReader(platform::desktop::Desktop& desktop, const platform::Clock& clock, std::vector<std::string> args)
    : desktop_(desktop), ax_(desktop.accessibility()), clock_(clock), args_(std::move(args)) {}

std::optional<platform::desktop::AXValue> PageReader::copyAttr(Element element, const std::string& attribute) {
    auto read = ax_.copyAttribute(element, attribute);
    if (read.result != platform::desktop::AXError::success) return std::nullopt;
    return read.value;
}

std::optional<std::string> PageReader::stringAttr(Element element, const std::string& attribute) {
    auto value = copyAttr(element, attribute);
    if (!value || !value->asString()) return std::nullopt;
    return *value->asString();
}

std::optional<std::string> PageReader::urlAttr(Element element, const std::string& attribute) {
    auto value = copyAttr(element, attribute);
    if (!value) return std::nullopt;
    if (const std::string* url = value->asUrl()) return *url;
    if (const std::string* text = value->asString(); text && !text->empty()) return *text;
    return std::nullopt;
}

std::vector<PageReader::Element> PageReader::childElements(Element element) {
    auto value = copyAttr(element, "AXChildren");
    if (!value) return {};
    return value->asElementList().value_or(std::vector<Element>{});
}

double PageReader::elapsedMs() const { return (clock_.uptime() - startedAt_) * 1000.0; }

platform::Json PageReader::run() {
    try {
        std::int32_t excludePid = readExcludePid(args_);
        auto front = desktop_.workspace().frontmostApplication();
        if (!front) throw Bail{"no_frontmost_app"};
        if (front->pid == excludePid) throw Bail{"self_frontmost"};
        std::string appName = front->name.value_or("");
        if (!ax_.isProcessTrusted()) throw Bail{"ax_not_trusted"};
        Element appEl = Element::application(front->pid);
        ax_.setMessagingTimeout(appEl, AX_MESSAGING_TIMEOUT);
        auto focused = copyAttr(appEl, "AXFocusedWindow");
        auto window = focused ? focused->asElement() : std::nullopt;
        if (!window) throw Bail{"no_focused_window"};

        startedAt_ = clock_.uptime();
        std::vector<QueuedElement> queue{{*window, 0}};
        std::size_t head = 0;
        std::size_t nodes = 0;
        CollectedText collected;
        std::optional<std::string> url = urlAttr(*window, "AXDocument");

        while (head < queue.size()) {
            if (nodes >= MAX_NODES || collected.chars() >= PAGE_MAX_CHARS || elapsedMs() >= MAX_MS) {
                collected.markTruncated();
                break;
            }
            QueuedElement pair = queue[head++];
            ++nodes;
            // The role is read once, and only when it is needed: every read
            // counts against the walk's budget in a slow application.
            std::optional<std::optional<std::string>> role;
            auto roleOf = [&]() -> const std::optional<std::string>& {
                if (!role) role = stringAttr(pair.el, "AXRole");
                return *role;
            };
            // A password field's value never leaves this program. Such a field
            // is a text field with the secure subrole, or has the secure role.
            auto secure = [&] {
                const auto& r = roleOf();
                if (r == "AXSecureTextField") return true;
                return (!r || *r == "AXTextField") && stringAttr(pair.el, "AXSubrole") == "AXSecureTextField";
            };
            for (const auto& attribute : TEXT_ATTRS) {
                auto text = stringAttr(pair.el, attribute);
                if (text && !(attribute == "AXValue" && secure())) collected.take(*text);
            }
            if (!url && roleOf() == "AXWebArea") url = urlAttr(pair.el, "AXURL");
            if (pair.depth < MAX_DEPTH) {
                for (const auto& child : childElements(pair.el)) {
                    if (queue.size() >= MAX_NODES) {
                        collected.markTruncated();
                        break;
                    }
                    queue.push_back({child, pair.depth + 1});
                }
            } else {
                collected.markTruncated();
            }
        }

        return platform::Json{{"ok", true},
                              {"appName", appName},
                              {"bundleId", front->bundleId ? platform::Json(*front->bundleId) : platform::Json(nullptr)},
                              {"url", url ? platform::Json(*url) : platform::Json(nullptr)},
                              {"axText", collected.joined()},
                              {"nodes", nodes},
                              {"ms", roundedMs(elapsedMs())},
                              {"truncated", collected.truncated()}};
    } catch (const Bail& failure) {
        return platform::Json{{"ok", false}, {"reason", failure.reason}};
    }
}

} // namespace tools
