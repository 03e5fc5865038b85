/*
 * Takes a snapshot of the desktop for the caller and keeps what later actions are compared with.
 * observe reads the parameters, forgets the old observation, finds the frontmost application and
 * lets walkWindow list the elements of its focused window, then adds the displays, the pointer and
 * perhaps a screenshot. walkWindow stores targets in the kept observation as it goes, but the id
 * is set only after the walk and the screenshot have succeeded. An observation that breaks off
 * earlier therefore has no id under which its targets could be used.
 */
#include "hands-executor/ax/Observe.h"

#include "hands-executor/ax/Displays.h"
#include "hands-executor/ax/ElementAttributes.h"
#include "hands-executor/ax/HandsReader.h"
#include "hands-executor/ax/ScreenshotCapture.h"
#include "hands-executor/ax/VeskIdentity.h"
#include "hands-executor/protocol/Failure.h"
#include "hands-executor/protocol/Readers.h"
#include "platform/core/Uuid.h"
#include "platform/desktop/SystemVersion.h"

#include <cmath>
#include <ctime>
#include <unordered_set>

namespace hands {

namespace {

using platform::Json;
using platform::desktop::Desktop;
using platform::desktop::ElementHash;

struct ObserveParams {
    bool screenshot = false;
    // Unset means that screenshotDisplay picks the display from the window's position.
    std::optional<std::uint32_t> displayId;
    std::int64_t maxDimension = observeDefaultMaxDimension;
    double timeBudgetMs = observeDefaultBudgetMs;
};

ObserveParams readParams(const Json& params) {
    fields(params, {"screenshot", "displayId", "maxDimension", "timeBudgetMs"});
    ObserveParams read;
    read.screenshot = boolean(member(params, "screenshot"), "screenshot", false);
    // The upper limit is the largest 32-bit unsigned value, so the cast cannot wrap.
    if (const Json* id = member(params, "displayId"))
        read.displayId = static_cast<std::uint32_t>(integer(id, "displayId", 0, 4294967295.0));
    if (const Json* side = member(params, "maxDimension")) read.maxDimension = integer(side, "maxDimension", 1, 2147483647.0);
    if (const Json* budget = member(params, "timeBudgetMs")) read.timeBudgetMs = number(budget, "timeBudgetMs");
    // Written as a negated comparison so that a NaN is refused along with zero and negative
    // numbers.
    if (!(read.timeBudgetMs > 0)) throw invalid("timeBudgetMs must be positive");
    return read;
}

// UTC without fractions of a second, as 2024-05-01T12:34:56Z.
std::string capturedAt(double secondsSince1970) {
    // Rounds down, so 1714566896.9 becomes 2024-05-01T12:34:56Z; a plain cast would round times
    // before 1970 up instead.
    std::time_t whole = static_cast<std::time_t>(std::floor(secondsSince1970));
    std::tm utc{};
    if (!gmtime_r(&whole, &utc)) return "";
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

struct Walk {
    Json elements = Json::array();
    bool truncated = false;
};

// Breadth first from the window until the budget is spent. Each message waits at
// most the budget, never the system's default, in slices that watch for a cancel.
Walk walkWindow(Element window, const ObserveParams& params, const std::string& observationId, std::int64_t generation,
                OwnWindowGuard& guard, KeptObservation& kept, Reads reads) {
    double start = handsUptimeMs(reads.desktop);
    // The queue grows while `position` moves through it. Finished elements stay in place, and what
    // lies beyond `position` is still to be visited.
    std::vector<Element> queue{window};
    std::unordered_set<Element, ElementHash> visited;
    std::size_t position = 0;
    Walk walk;
    int reported = 0;
    for (; position < queue.size(); ++position) {
        guard.cancellation.check(generation);
        // The budget is tested between elements, so an element already begun is finished even if
        // that runs over.
        if (handsUptimeMs(reads.desktop) - start >= params.timeBudgetMs) break;
        // A copy, because adding children below may move the queue's storage and leave a reference
        // dangling.
        Element element = queue[position];
        // An element reachable by two paths, or by a loop, is handled once.
        if (!visited.insert(element).second) continue;
        auto roleValue = attribute(reads, element, "AXRole");
        std::string role = roleValue && roleValue->asString() ? *roleValue->asString() : std::string();
        // Read before the label and the value, because both readers are told whether the element
        // is secure.
        bool secure = axSecure(reads, element);
        std::string label = axLabel(reads, element, secure);
        std::vector<std::string> actions = axActionNames(reads, element);
        std::optional<AXScalar> value = axScalarValue(reads, element, secure);
        std::optional<Rect> frame = axBounds(reads, element);
        // An element needs a frame and something to show or do. A bare layout group is left out of
        // the list, though its children are still queued.
        if (frame && (!label.empty() || value || !actions.empty() || secure)) {
            // Numbers the reported elements, not the visited ones: if the window itself is
            // skipped, its first reported child ends in ":0".
            std::string id = observationId + ":" + std::to_string(reported++);
            std::optional<bool> focused = axBoolean(reads, element, "AXFocused");
            std::optional<bool> selected = axBoolean(reads, element, "AXSelected");
            // Built member by member, without the pair arrays a brace list makes and copies.
            Json entry = Json::object();
            auto& members = entry.get_ref<Json::object_t&>();
            // Seven members are always present and up to three are optional. They are appended
            // without a search for duplicates, so each key must be added only once.
            members.reserve(10);
            members.emplace_back("id", id);
            members.emplace_back("role", role);
            members.emplace_back("label", label);
            members.emplace_back("bounds", rectangle(*frame));
            members.emplace_back("enabled", axEnabled(reads, element));
            members.emplace_back("actions", actions);
            members.emplace_back("secure", secure);
            // Unknown states are omitted, not reported as null or false.
            if (value) members.emplace_back("value", value->json());
            if (focused) members.emplace_back("focused", *focused);
            if (selected) members.emplace_back("selected", *selected);
            walk.elements.push_back(std::move(entry));
            // Keeps the values just reported, because validatedTarget later compares the live
            // element with them one by one.
            kept.targets.insert_or_assign(
                id, Target{element, *frame, label, role, value, selected, axActivationPoint(reads, element, *frame)});
        }
        if (auto children = attribute(reads, element, "AXChildren"))
            if (auto list = children->asElementList()) queue.insert(queue.end(), list->begin(), list->end());
    }
    // True when the budget ended the walk with elements still queued, even if those had all been
    // visited already.
    walk.truncated = position < queue.size();
    return walk;
}

// A requested display wins, then the one that holds the window's centre, then the first. With a
// 1440-wide first screen, a window at x 1400 and 400 wide has its centre at 1600 and so belongs to
// a screen to the right. The last case needs a list that is not empty.
std::uint32_t screenshotDisplay(const ObserveParams& params, const std::vector<platform::desktop::Screen>& screens,
                                const std::optional<Rect>& windowFrame) {
    if (params.displayId) return *params.displayId;
    if (windowFrame) {
        Point centre{windowFrame->x + windowFrame->width / 2, windowFrame->y + windowFrame->height / 2};
        for (const auto& screen : screens)
            if (screen.frame.contains(centre)) return screen.id;
    }
    return screens.front().id;
}

} // namespace

Json observe(const Json& params, std::int64_t generation, OwnWindowGuard& guard, KeptObservation& kept) {
    ObserveParams read = readParams(params);
    // Comes after the parameters are read, so a malformed request leaves the earlier observation
    // in place.
    kept.invalidate();
    Desktop& desktop = guard.desktop;

    auto app = frontmostApplication(guard);
    if (!app) throw Failure("action_failed", "No frontmost application");
    std::string observationId = platform::makeUuid();
    Json frontmostApp = {{"pid", app->pid}, {"name", app->name.value_or("")}};
    if (app->bundleId) frontmostApp["bundleId"] = *app->bundleId;

    // Every message of this observation may wait the whole budget for its answer, in
    // slices, so a cancel or the end of input is honoured at once whatever the budget.
    ReadSlices slices{guard.cancellation, generation, read.timeBudgetMs / 1000.0};
    Reads reads(desktop, slices);
    Element application = Element::application(app->pid);
    std::optional<Element> window, focusedElement;
    Walk walk;
    // Stays so when the process lacks the accessibility permission. The observation still succeeds
    // then, with an empty element list, and the caller learns the reason from this text.
    std::string accessibility = "permission_required";
    if (desktop.accessibility().isProcessTrusted()) {
        window = axElement(attribute(reads, application, "AXFocusedWindow"));
        focusedElement = axElement(attribute(reads, application, "AXFocusedUIElement"));
        accessibility = "no_focused_window";
        if (window) {
            walk = walkWindow(*window, read, observationId, generation, guard, kept, reads);
            accessibility = "available";
        }
    }

    auto screens = activeDisplays(desktop);
    // Assembled key by key so that the element list is moved in, never copied.
    Json result = Json::object();
    result["observationId"] = observationId;
    result["capturedAt"] = capturedAt(desktop.time().now());
    result["frontmostApp"] = std::move(frontmostApp);
    result["displays"] = displays(screens);
    result["elements"] = std::move(walk.elements);
    result["truncated"] = walk.truncated;
    result["accessibility"] = accessibility;
    Point pointer = desktop.windowServer().pointer();
    result["cursor"] = {{"x", pointer.x}, {"y", pointer.y}};

    if (read.screenshot) {
        // A failure here or in the capture fails the whole observation, not just the screenshot.
        if (platform::desktop::systemVersion(desktop).major < 14)
            throw Failure("unsupported_operation", "Screenshots require macOS 14 or later");
        std::optional<Rect> windowFrame = window ? axBounds(reads, *window) : std::nullopt;
        result["screenshot"] = capture(guard, screenshotDisplay(read, screens, windowFrame), read.maxDimension, generation);
    }

    // The last look for a cancel before the new observation takes effect.
    guard.cancellation.check(generation);
    kept.observationId = observationId;
    kept.observedPid = app->pid;
    kept.observedWindow = window;
    // Read again at the end, so a window that moved during the walk is kept with its latest frame.
    kept.observedWindowBounds = window ? axBounds(reads, *window) : std::nullopt;
    kept.observedFocusedElement = focusedElement;
    return result;
}

} // namespace hands
