// The production meeting card (a join bar as wide as the message), what the
// lab join key does to it, and the channel tag a history row's "via" adds
// beside its bubble.
#include "notch-surface/layout/HistoryWindow.h"
#include "notch-surface/selfcheck/LabScenes.h"
#include "notch-surface/selfcheck/LayoutSceneSections.h"

#include <cmath>
#include <string>
#include <vector>

namespace notch::selfcheck {

namespace {

using platform::FontWeight;
using platform::Json;

// Lays out a meeting card and a summary-only card and compares control frames. The width and
// position checks read the join, message and meta frames directly, so the three lookups are tested
// first; when one is missing, the width check is recorded as failed without reading a frame.
void productionCardChecks(Frame& frame) {
    const Layout card = notifLayout(frame, scene::meetingCard());
    auto join = card.control("notifJoin");
    auto message = card.control("notifMessage");
    auto meta = card.control("notifMeta");
    frame.check("prod.meeting-card-is-the-J5-A-bar", !card.has("notifLink") && join && join->height == 32 && meta);
    if (!join || !message || !meta) {
        frame.check("prod.meeting-bar-spans-the-content-width", false);
    } else {
        // The widths may differ by up to about 0.6, but the left edges must match exactly, so a
        // bar as wide as the message yet shifted sideways still fails.
        frame.check("prod.meeting-bar-spans-the-content-width", near(join->width, message->width, 0.6) && join->x == message->x);
        frame.check("prod.meeting-timing-line-is-above-the-bar", join->y >= maxY(*meta));
    }
    frame.check("prod.meeting-meta-is-a-production-key", productionMetaPresent(frame));
    const Layout summary = notifLayout(frame, scene::summaryOnlyCard());
    frame.check("prod.summary-only-card-has-no-bar",
                hasNone(summary, {"notifJoin", "notifLink"}) && hasAll(summary, {"notifMeta", "notifMessage"}));
}

// Lays out the join scene with the lab key set to one treatment. The checks below expect 1 to give
// a join button without a link, 2 a short text link, and 0 the plain link that the text link is
// measured against.
Layout joined(const Frame& frame, int treatment) {
    return notifLayout(frame, scene::with(scene::joinScene(), "_join", treatment));
}

void joinButtonChecks(Frame& frame) {
    const Layout l = joined(frame, 1);
    auto join = l.control("notifJoin");
    auto meta = l.control("notifMeta");
    frame.check("lab.join-button-replaces-the-url", join && !l.has("notifLink"));
    frame.check("lab.join-button-is-30-r9-sized", join && join->height == 30 && join->width == 64);
    frame.check("lab.join-button-keeps-the-meta-line", meta.has_value());
    if (!join || !meta) {
        frame.check("lab.join-button-clears-the-meta-line", false);
    } else {
        frame.check("lab.join-button-clears-the-meta-line", !intersects(*join, *meta) && join->x >= maxX(*meta));
        const double w = textWidth(scene::metaLine, frame.tokens->uiFont(11.5, FontWeight::regular));
        // The frame must be 4 to 10 points wider than the measured words: words 120 wide allow a
        // frame from 124 to 130. A frame stretched across the free space could pass the overlap
        // check above but fails here.
        frame.check("lab.join-meta-frame-hugs-its-words", meta->width >= w + 4 && meta->width <= w + 10);
        frame.check("lab.join-meta-frame-leaves-real-slack", join->x - 20 > maxX(*meta));
    }
    // Half a point of tolerance on each side: a bar at x 10 with width 100 becomes 9.5 to 110.5.
    // The width grows by 1 because the origin has already moved left by 0.5.
    platform::Rect grown{l.bar.x - 0.5, l.bar.y - 0.5, l.bar.width + 1, l.bar.height + 1};
    frame.check("lab.join-button-inside-the-card",
                join && join->x >= grown.x && join->y >= grown.y && maxX(*join) <= maxX(grown) && maxY(*join) <= maxY(grown));
    std::string longMeta;
    for (int i = 0; i < 6; ++i) longMeta += "in 1 min \u00B7 30 min \u00B7 " + scene::serviceName + " \u00B7 ";
    const Layout crowded = notifLayout(frame, scene::merged(scene::joinScene(), {{"_join", 1}, {"_meta", longMeta}}));
    auto crowdedJoin = crowded.control("notifJoin");
    auto crowdedMeta = crowded.control("notifMeta");
    frame.check("lab.join-long-meta-drops-to-its-own-row", crowdedJoin && crowdedMeta && !intersects(*crowdedJoin, *crowdedMeta));

    const Layout text = joined(frame, 2);
    const Layout raw = joined(frame, 0);
    auto textLink = text.control("notifLink");
    auto rawLink = raw.control("notifLink");
    // The untreated link is the yardstick for this check and the next: the text link must stand at
    // exactly its y and take less than half its width. Against a raw link 200 wide, 99 passes and
    // 100 fails.
    frame.check("lab.join-text-link-keeps-the-inline-row",
                textLink && !text.has("notifJoin") && rawLink && textLink->y == rawLink->y);
    frame.check("lab.join-text-link-frame-is-measured", textLink && rawLink && textLink->width < rawLink->width / 2);
    frame.check("lab.join-copy-hides-no-destination", text.has("notifMeta"));
    frame.check("lab.join-button-needs-a-link",
                !notifLayout(frame, scene::merged(scene::joinScene(), {{"link", ""}, {"_join", 1}})).has("notifJoin"));
}

Json channelScene(Json history) {
    return scene::merged(scene::restingTurnScene(), {{"scrolled", true}, {"history", std::move(history)}});
}

} // namespace

void meetingCardChecks(Frame& frame) {
    productionCardChecks(frame);
    joinButtonChecks(frame);
}

void channelTagChecks(Frame& frame) {
    // Row keys combine the history index with the speaker, so this single entry is looked up as
    // hist.0.user, and its via as a separate row, hist.0.via.
    const Json tagged = Json::array({{{"who", "user"}, {"text", "Did you see my note?"}, {"via", scene::messagingService}}});
    const Layout l = replyLayout(frame, channelScene(tagged));
    auto bubble = l.threadRow("hist.0.user");
    auto tag = l.threadRow("hist.0.via");
    // A user bubble stands at the column's right edge, so its tag sits in the
    // free space to its left, wholly clear of it and level with it.
    frame.check("prod.channel-tag-sits-outside-its-bubble", bubble && tag && maxX(*tag) <= bubble->x &&
                                                                !intersects(*tag, *bubble) &&
                                                                std::abs(midY(*tag) - midY(*bubble)) < 1.5);
    const Layout untagged =
        replyLayout(frame, channelScene(Json::array({{{"who", "user"}, {"text", "Did the Northwind invoice get paid yet?"}}})));
    frame.check("prod.channel-tag-only-when-via-is-present",
                untagged.threadRow("hist.0.user") && !untagged.threadRow("hist.0.via"));
    frame.check("prod.channel-tag-renders-in-normal-mode", normalChannelTag(frame, channelScene(tagged)));

    // Index 2 alone carries a via, with user rows before and after it, so a tag that leaked to a
    // neighbour or was repeated would show in the keys gathered below. The index counts both
    // speakers, which makes the second user message hist.2.user, not hist.1.user.
    const Json five = Json::array({{{"who", "user"}, {"text", "first"}},
                                   {{"who", "vesk"}, {"text", "answer"}},
                                   {{"who", "user"}, {"text", "second"}, {"via", scene::chatService}},
                                   {{"who", "vesk"}, {"text", "answer two"}},
                                   {{"who", "user"}, {"text", "third"}}});
    const Layout many = replyLayout(frame, channelScene(five));
    std::vector<std::string> viaKeys;
    // These point into many.threadRows, so the layout must outlive them. They stay null when a key
    // is absent, and the check tests for that before it reads via.
    const ThreadRow* second = nullptr;
    const ThreadRow* first = nullptr;
    for (const auto& row : many.threadRows) {
        if (row.key.ends_with(".via")) viaKeys.push_back(row.key);
        if (row.key == "hist.2.user") second = &row;
        if (row.key == "hist.0.user") first = &row;
    }
    frame.check("prod.a-channel-tag-belongs-to-exactly-its-own-row", viaKeys == std::vector<std::string>{"hist.2.via"} &&
                                                                         second && second->via == scene::chatService && first &&
                                                                         !first->via);
    // Four hundred characters must come back as a label of size 16. Blank text and a number give
    // no label, and the service name comes through unchanged, so the clamp leaves an ordinary
    // label alone.
    auto long400 = LayoutEngine::viaLabel(Json(std::string(400, 'x')));
    frame.check("prod.channel-tag-is-clamped",
                long400 && long400->size() == 16 && !LayoutEngine::viaLabel(Json("  ")) && !LayoutEngine::viaLabel(Json(42)) &&
                    LayoutEngine::viaLabel(Json(scene::messagingService)) == scene::messagingService);
}

} // namespace notch::selfcheck
