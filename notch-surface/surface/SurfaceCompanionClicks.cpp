// Clicks on the companion's drawn parts: which part a press lands on and
// flashes, which target a click names, and the click it sends.
#include "notch-surface/surface/Surface.h"

#include "notch-surface/wire/RunMode.h"

#include <array>
#include <charconv>
#include <string_view>
#include <utility>

namespace notch {
namespace {

// Frames are hit with 2 points of slack on every side.
constexpr double hitSlack = 2;
constexpr double flashSec = 0.15;
// Only indices 0 to 2 are tested, so "cmp.card.3.act" would never become a click target, even
// though pressable accepts that key.
constexpr int liveCardsHit = 3;

// Searched in this order: the first key whose grown frame holds the point wins.
constexpr std::array<std::pair<std::string_view, std::string_view>, 19> targetTable{{
    {"cmp.first.ok", "firstRunOk"},  {"cmp.tab.type", "tabType"},     {"cmp.tab.dict", "tabDictate"},
    {"cmp.tab.talk", "tabTalk"},     {"cmp.sw.type", "tabType"},      {"cmp.sw.dict", "tabDictate"},
    {"cmp.sw.talk", "tabTalk"},      {"cmp.lsw.type", "lswitchType"}, {"cmp.lsw.dict", "lswitchDictate"},
    {"cmp.collapse", "collapse"},    {"cmp.expand", "expand"},        {"cmp.ptt.x", "pttX"},
    {"cmp.ptt.send", "pttSend"},     {"cmp.ptt.words", "pttKeep"},    {"cmp.live.type", "liveType"},
    {"cmp.live.mute", "liveMute"},   {"cmp.live.end", "liveEnd"},     {"cmp.live.send", "liveSend"},
    {"cmp.share.stop", "shareStop"},
}};

// Containers and captions: drawn, but never pressed themselves.
constexpr std::array<std::string_view, 9> neverPressed{"cmp.ear",      "cmp.face",     "cmp.first",
                                                       "cmp.live.cap", "cmp.live.row", "cmp.live.caption",
                                                       "cmp.switch",   "cmp.lswitch",  "cmp.share"};

// Shared by companionTarget, which builds names such as "liveCard:2", and companionClicked, which
// strips the prefix to get the index back.
constexpr std::string_view liveCardPrefix = "liveCard:";

platform::Rect grown(const platform::Rect& rect) { return rect.insetBy(-hitSlack, -hitSlack); }

// A key with no frame in the current layout never hits, so the whole table can be searched
// whatever is drawn.
bool grownHit(const Layout& layout, std::string_view key, platform::Point point) {
    auto rect = layout.control(std::string(key));
    return rect && grown(*rect).contains(point);
}

bool restLike(CompanionDrawn drawn) {
    return drawn == CompanionDrawn::rest || drawn == CompanionDrawn::hover || drawn == CompanionDrawn::status;
}

// A card answers only through its action part: "cmp.card.0.act" passes, "cmp.card.0" does not.
// Keys ending in ".seg" are refused before anything else is checked.
bool pressable(std::string_view key) {
    if (!key.starts_with("cmp.") || key.ends_with(".seg")) return false;
    for (auto never : neverPressed) {
        if (key == never) return false;
    }
    return !key.starts_with("cmp.card.") || key.ends_with(".act");
}

} // namespace

// The map is walked in key order, not in the order of targetTable. Where two grown frames overlap,
// the key that sorts first is the one returned.
std::optional<std::string> Surface::companionPressKey(const std::map<std::string, platform::Rect>& controls,
                                                      platform::Point point) {
    for (const auto& [key, rect] : controls) {
        if (pressable(key) && grown(rect).contains(point)) return key;
    }
    return std::nullopt;
}

void Surface::flashCompanionPress(const std::string& key) {
    view_->cmpPressed = key;
    if (auto rect = snapshot_.layout.control(key)) view_->setNeedsDisplayInRect(grown(*rect));
    // Offline runs keep the pressed look until the next flash, so a picture shows it.
    if (runMode != RunMode::normal) return;
    // A second press on another part replaces cmpPressed before this runs, and the key comparison
    // then leaves the newer flash alone.
    loop_.postAfter(flashSec, weakly([key](Surface& s) {
                        if (s.view_->cmpPressed != key) return;
                        s.view_->cmpPressed.reset();
                        // The layout is looked up again because it may have changed during the
                        // delay. If the control is gone, its old frame is unknown, so the whole
                        // view is redrawn.
                        if (auto rect = s.snapshot_.layout.control(key)) {
                            s.view_->setNeedsDisplayInRect(grown(*rect));
                        } else {
                            s.view_->setNeedsDisplay(true);
                        }
                    }));
}

// Goes from the specific to the general: named parts first, then live cards, then the bar or ear
// as a whole. The order matters because the last step would otherwise claim clicks meant for a
// button lying on the bar.
std::optional<std::string> Surface::companionTarget(platform::Point point) const {
    const Layout& layout = snapshot_.layout;
    if (!layout.companion) return std::nullopt;
    for (const auto& [key, target] : targetTable) {
        if (grownHit(layout, key, point)) return std::string(target);
    }
    if (*layout.companion == CompanionDrawn::live) {
        for (int card = 0; card < liveCardsHit; ++card) {
            if (grownHit(layout, "cmp.card." + std::to_string(card) + ".act", point)) {
                return std::string(liveCardPrefix) + std::to_string(card);
            }
        }
    }
    // In any other drawn state, a press that misses every part names no target.
    if (!restLike(*layout.companion)) return std::nullopt;
    if (!layout.bar.contains(point) && !grownHit(layout, "cmp.ear", point)) return std::nullopt;
    // The first-run panel and the share pill take no fall-back click.
    for (const char* quiet : {"cmp.first", "cmp.share"}) {
        // These frames are tested without slack. The panel's own button and the pill's stop part
        // were already matched through the table above.
        if (auto rect = layout.control(quiet); rect && rect->contains(point)) return std::nullopt;
    }
    return std::string(snapshot_.state == SurfaceState::notif ? "sliver" : "ear");
}

// Returns false only when the point names no target; otherwise the click has been handled here.
bool Surface::companionClicked(platform::Point point) {
    auto target = companionTarget(point);
    if (!target) return false;
    // Sending goes through the live field's submit path, so no "liveSend" event is emitted from
    // here.
    if (*target == "liveSend") {
        companionLiveFieldSubmitted();
        return true;
    }
    std::string_view name = *target;
    if (name.starts_with(liveCardPrefix)) {
        std::string_view digits = name.substr(liveCardPrefix.size());
        int card = 0;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), card);
        // The whole suffix must parse as an int: "liveCard:2" gives 2, while an empty, overflowing
        // or partly numeric suffix falls through to the plain event below.
        if (!digits.empty() && error == std::errc() && end == digits.data() + digits.size()) {
            platform::Json extra{{"index", card}};
            const auto& model = view_->companionView;
            // The model may be absent or hold fewer cards than the index. The event then carries
            // the index alone, as it does when the card's id is empty.
            if (model && card >= 0 && static_cast<std::size_t>(card) < model->liveCards.size() &&
                !model->liveCards[static_cast<std::size_t>(card)].id.empty()) {
                extra["id"] = model->liveCards[static_cast<std::size_t>(card)].id;
            }
            emitEvent("liveCard", extra);
            return true;
        }
    }
    emitEvent(*target);
    return true;
}

} // namespace notch
