#include "hands-executor/ax/HandsSelect.h"

#include "hands-executor/ax/HandsConstants.h"
#include "hands-executor/ax/HandsEffect.h"
#include "hands-executor/ax/HandsLabels.h"
#include "hands-executor/ax/HandsMenu.h"
#include "hands-executor/ax/HandsReader.h"
#include "hands-executor/protocol/Cancellation.h"
#include "platform/desktop/AXError.h"

#include <vector>

namespace hands {

using platform::desktop::Element;
namespace AXError = platform::desktop::AXError;

namespace {

constexpr double pollSeconds = 0.02;

std::optional<Element> openMenu(HandsReader& reader, Element popup) {
    for (Element child : reader.children(popup))
        if (reader.string(child, "AXRole") == "AXMenu") return child;
    return std::nullopt;
}

// One run of the popup's state machine: opening, choosing, settling, and the
// closing step on every way out before the choice is made.
class Selection {
public:
    Selection(HandsActing& acting, const HandsNode& popup, const std::string& option, std::int64_t generation)
        : acting_(acting), desktop_(acting.desktop()), popup_(popup.element), option_(option), generation_(generation) {}

    HandsSelection run(const std::optional<HandsOptionKey>& key) {
        if (auto error = handsPerform(desktop_, popup_, "AXPress"); error != AXError::success && error != AXError::cannotComplete)
            throw handsEffectFailure("opening the popup", error);
        try {
            auto entry = choose(key);
            if (!entry) {
                close();
                return {seen_ ? HandsSelection::Outcome::noSuchChoice : HandsSelection::Outcome::menuNotOpened, false, {}};
            }
            press(*entry);
        } catch (...) {
            if (!chosen_) close();
            throw;
        }
        return settle();
    }

private:
    // The one entry titled exactly as the option, or none when the menu never showed
    // it before the open deadline.
    std::optional<Element> choose(const std::optional<HandsOptionKey>& key) {
        double deadline = handsUptimeMs(desktop_) + handsSelectOpenWaitMs;
        for (;;) {
            cancellation().check(generation_);
            HandsReader reader(desktop_, handsMessagingTimeout, deadline);
            if (auto menu = openMenu(reader, popup_)) {
                menu_ = menu;
                std::vector<std::pair<Element, std::optional<std::string>>> entries;
                bool filled = false;
                for (Element entry : reader.children(*menu)) {
                    auto title = reader.string(entry, "AXTitle");
                    filled = filled || (title && !title->empty());
                    entries.emplace_back(entry, title);
                }
                seen_ = true;
                if (filled) return pick(reader, entries, key);
            }
            desktop_.time().wait(pollSeconds);
            if (handsUptimeMs(desktop_) >= deadline) return std::nullopt;
        }
    }

    std::optional<Element> pick(const HandsReader& reader,
                                const std::vector<std::pair<Element, std::optional<std::string>>>& entries,
                                const std::optional<HandsOptionKey>& key) {
        if (!reader.answeredAll()) throw handsUnanswered("its choices could not be read and nothing was chosen", reader);
        std::vector<std::string> titles;
        std::vector<Element> matches;
        for (const auto& [entry, title] : entries) {
            if (title && !title->empty()) titles.push_back(*title);
            if (title == option_) matches.push_back(entry);
        }
        if (key) acting_.looks.optionCache[*key] = titles;
        if (matches.size() > 1) throw Failure("ambiguous_target", "More than one choice has exactly that title");
        if (matches.empty()) {
            seen_ = true;
            return std::nullopt;
        }
        return matches.front();
    }

    void press(Element entry) {
        handsRefuseForceQuit(desktop_, entry);
        cancellation().check(generation_);
        auto error = handsPerform(desktop_, entry, "AXPress");
        // A press that timed out may still land: the menu is left alone.
        if (error == AXError::cannotComplete) chosen_ = true;
        if (error != AXError::success) throw handsEffectFailure("choosing that option", error);
        chosen_ = true;
    }

    HandsSelection settle() {
        double deadline = handsUptimeMs(desktop_) + handsSelectSettleMs;
        HandsReader reader(desktop_, handsMessagingTimeout, deadline);
        // The reads of the pass that finds the deadline gone are skipped, so "not
        // landed" reports what the popup showed when it was last read.
        std::optional<AXScalar> last;
        for (;;) {
            bool cut = reader.cut;
            auto value = handsScalar(reader.value(popup_, "AXValue"));
            if (!value)
                if (auto title = reader.string(popup_, "AXTitle")) value = AXScalar::string(*title);
            if (reader.cut == cut) last = value;
            bool open = openMenu(reader, popup_).has_value();
            if (value && value->isString() && value->text() == option_ && !open)
                return {HandsSelection::Outcome::pressed, true, value};
            if (handsUptimeMs(desktop_) >= deadline) return {HandsSelection::Outcome::pressed, false, last};
            cancellation().check(generation_);
            desktop_.time().wait(pollSeconds);
        }
    }

    void close() {
        if (menu_) {
            handsPerform(desktop_, *menu_, "AXCancel");
            return;
        }
        HandsReader reader(desktop_, handsActionTimeout, std::nullopt);
        if (reader.boolean(popup_, "AXExpanded") == true)
            handsSetAttribute(desktop_, popup_, "AXExpanded", platform::desktop::AXValue::boolean(false));
    }

    HandsActing& acting_;
    platform::desktop::Desktop& desktop_;
    Element popup_;
    const std::string& option_;
    std::int64_t generation_;
    std::optional<Element> menu_;
    bool seen_ = false;
    bool chosen_ = false;
};

} // namespace

HandsSelection handsSelect(HandsActing& acting, const HandsNode& popup, const std::string& option,
                           const std::optional<HandsOptionKey>& key, std::int64_t generation) {
    return Selection(acting, popup, option, generation).run(key);
}

} // namespace hands
