// The "card" checks of how a card's close and dismiss controls are built on
// live surfaces: the drop card's dismiss target, the notification card's
// close, the card every click names, and the list's dismiss ink against its rules.
#include "notch-surface/layout/LayoutMetrics.h"
#include "notch-surface/selfcheck/MotionPressSections.h"
#include "notch-surface/selfcheck/Near.h"
#include "notch-surface/selfcheck/PressFixtures.h"
#include "notch-surface/selfcheck/Probes.h"
#include "notch-surface/selfcheck/ThreadProbes.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/view/FirstMouseButton.h"
#include "notch-surface/wire/Emit.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace notch::selfcheck {

namespace {

using platform::Json;
using platform::Rect;

const char* const deckReply = "Maya replied about the Q3 deck: the numbers look right, ship it.";

// Grows a glyph to a 28 by 28 target about its own centre. A 16 wide glyph gets an inset of -(28 -
// 16) / 2 = -6, which is 6 more on each side.
Rect hitTarget(const Rect& glyph) { return glyph.insetBy(-(28 - glyph.width) / 2, -(28 - glyph.height) / 2); }

std::vector<FirstMouseButton*> pressButtons(const Surface& surface) {
    std::vector<FirstMouseButton*> buttons;
    allPressButtons(surface.content(), buttons);
    return buttons;
}

// Compares the built button with the layout's control: the glyph stays 16 wide while the button
// around it is 28, and both share a centre. A missing button or control fails the check.
bool dropDismissTarget(Frame& frame) {
    auto surface = pressSurface(frame, "notice",
                                {{"message", "1 file attached"}, {"chips", Json::array({"Q3 deck.pdf"})}, {"dropActions", true}});
    const FirstMouseButton* discard = nullptr;
    for (auto* button : pressButtons(*surface))
        if (button->accessibilityLabel().find("Discard") != std::string::npos) {
            discard = button;
            break;
        }
    const auto control = surface->snapshot().layout.control("dropDismiss");
    if (!discard || !control) return false;
    const Rect& hit = discard->frame();
    // `near` accepts a width slightly under 28, so the extra `>= 28` makes that a hard minimum.
    return near(control->width, 16) && near(hit.width, 28) && hit.width >= 28 && near(hit.midX(), control->midX()) &&
           near(hit.midY(), control->midY());
}

// Looks through the content's direct children alone and needs the whole label to match; -1 means
// no such child.
int subviewIndex(const Surface& surface, const std::string& label) {
    const auto& children = surface.content().subviews();
    for (std::size_t i = 0; i < children.size(); ++i)
        if (children[i]->accessibilityLabel() == label) return static_cast<int>(i);
    return -1;
}

bool notifCardClose(Frame& frame) {
    auto surface = pressSurface(frame, "notif",
                                {{"who", "Vesk"},
                                 {"message", "Design review with Priya starts soon."},
                                 {"meta", "in 1 min · 1 hr · Zoom"},
                                 {"hasAction", true},
                                 {"link", "https://zoom.us/j/123456789"}});
    const Layout& layout = surface->snapshot().layout;
    const auto c = layout.control("notifClose");
    const auto w = layout.control("notifWho");
    const auto m = layout.control("notifMessage");
    if (!c || !w || !m) return false;
    // The full 28 point target must fit inside the bar, although the glyph is what has to stay
    // clear of the sender. The message starts at or below the glyph's bottom edge, and the glyph
    // may begin at most 1 above the sender's line.
    const bool geometry = rectContained(layout.bar, hitTarget(*c)) && rectsClear(*c, *w) && m->minY() >= c->maxY() &&
                          c->minY() >= w->minY() - 1 && near(c->width, 16);

    // A single message has a close even with an empty sender, while a bare count and an item list
    // have none, even a list of one.
    const bool carriers =
        layoutFor(frame, SurfaceState::notif, {{"who", ""}, {"message", deckReply}}).control("notifClose") &&
        !layoutFor(frame, SurfaceState::notif, {{"count", 2}}).control("notifClose") &&
        !layoutFor(frame, SurfaceState::notif, {{"items", Json::array({{{"message", deckReply}}})}}).control("notifClose");

    const int card = subviewIndex(*surface, "Notification");
    const int close = subviewIndex(*surface, "Dismiss notification");
    // The close has to come later than the card among the siblings. A missing close is -1 and
    // fails here too, because the card's index is at least 0.
    bool built = card >= 0 && close > card;
    if (built) {
        const Rect& frameOf = surface->content().subviews()[static_cast<std::size_t>(close)]->frame();
        // The height may drop from 28 to 22, since the button must end above the message and yet
        // stay centred on the glyph.
        built = near(frameOf.width, 28) && frameOf.height >= 22 && near(frameOf.midX(), c->midX()) &&
                near(frameOf.midY(), c->midY()) && frameOf.maxY() <= m->minY() + 0.01;
    }
    return geometry && carriers && built;
}

bool pressesNameTheCard(Frame& frame) {
    auto captured = std::make_shared<std::vector<Json>>();
    // The tap outlives this call unless it is cleared, so it shares ownership of the list, and it
    // is reset below once both surfaces are gone. Without the reset, later checks would go on
    // feeding this list.
    emitTap = [captured](const Json& event) { captured->push_back(event); };
    {
        auto carded = pressSurface(frame, "notif", {{"who", ""}, {"message", deckReply}, {"card", 7}});
        carded->notifCloseTapped();
        carded->notifLinkTapped();
        carded->notifTapped();
        auto plain = pressSurface(frame, "notif", {{"who", ""}, {"message", deckReply}});
        plain->notifCloseTapped();
    }
    emitTap = nullptr;
    std::vector<std::optional<long long>> cards;
    for (const auto& event : *captured) {
        if (!event.is_object() || event.value("t", "") != "click") continue;
        const auto card = event.find("card");
        // A click without a whole-number card is recorded as an empty entry, not skipped, so the
        // comparison can tell an unnamed click from a lost one.
        cards.push_back(card != event.end() && card->is_number_integer() ? std::optional(card->get<long long>()) : std::nullopt);
    }
    // Three presses on card 7, then one on a card with no number. Order and count both matter, so
    // an extra or missing click fails.
    const std::vector<std::optional<long long>> expected = {7, 7, 7, std::nullopt};
    return cards == expected;
}

bool unreadRuleMeetsDismissInk(Frame& frame) {
    Json items = Json::array();
    for (int i = 0; i < 3; ++i)
        items.push_back({{"message", "Row " + std::to_string(i) + " — a message long enough to wrap the column twice over."}});
    auto surface = pressSurface(frame, "notif", {{"items", items}});
    const platform::View& content = surface->content();
    std::vector<Rect> dismisses;
    for (auto* button : pressButtons(*surface)) {
        // Buttons and rules may sit in nested views, so both are brought into the content's
        // coordinates before their edges are compared.
        const Rect at = button->superview() ? content.convertFrom(button->frame(), button->superview()) : button->frame();
        if (near(at.width, 20) && near(at.height, 20)) dismisses.push_back(at);
    }
    std::vector<const platform::View*> found;
    rules(content, found);
    const double d = LayoutEngine::notifDismissInset(*frame.tokens);
    // Three rows need three dismiss buttons and two rules between them. The inset must stay under
    // 10, half of the 20 point button, or no ink would be left between the two sides.
    if (!(d > 0 && d < 10) || dismisses.size() != 3 || found.size() != 2) return false;
    const platform::View& rule = *found.front();
    const Rect ruleAt = rule.superview() ? content.convertFrom(rule.frame(), rule.superview()) : rule.frame();
    // The button's right edge less the inset is where its ink ends. The tolerance of 0.51 allows a
    // half point of rounding.
    return near(dismisses.front().maxX() - d, ruleAt.maxX(), 0.51);
}

} // namespace

void cardCloseChecks(Frame& frame) {
    frame.check("card.the-drop-dismiss-target-is-bigger-than-its-glyph", dropDismissTarget(frame));
    frame.check("card.the-notif-card-carries-a-close-above-its-body", notifCardClose(frame));
    frame.check("card.a-press-names-the-card-it-was-made-on", pressesNameTheCard(frame));
    frame.check("card.the-unread-rule-and-the-dismiss-ink-end-on-one-line", unreadRuleMeetsDismissInk(frame));
}

} // namespace notch::selfcheck
