/*
 * Builds JSON payloads and turns them into layouts or typography that the checks can compare.
 * Scene builders often start from one another and then set or erase keys, so a change to a base
 * scene reaches those derived from it. The layout helpers pass a payload to the layout engine, and
 * the normal-run probes call them inside withLabKeysDisabled and reduce the result to a bool, a
 * fingerprint, a rectangle or a whole layout. The geometry and key helpers at the end hold the
 * tolerances and edge rules those probes rely on.
 */
#include "notch-surface/selfcheck/LabScenes.h"

#include "notch-surface/layout/TextMeasure.h"
#include "notch-surface/selfcheck/Probes.h"

#include <cmath>

namespace notch::selfcheck {

using platform::Json;
using platform::Rect;

namespace scene {

Json plainReply() { return {{"replyText", "hello"}, {"typeRow", true}}; }
Json bareReply() { return {{"replyText", "hello"}}; }
Json suppressedRow() { return {{"replyText", "hello"}, {"typeRow", false}}; }

// Layers many underscore keys over the plain reply, keeping its replyText and typeRow. One payload
// can then show whether any of these keys leaks into a normal run.
Json hostile() {
    Json p = plainReply();
    p.update(Json{{"_md", true},
                  {"_typo", 2},
                  {"_ufont", 3},
                  {"_w", 620},
                  {"_v", 2},
                  {"_bub", 4},
                  {"_type", 14},
                  {"_esc", 2},
                  {"_serifLink", true},
                  {"_meta", "in 1 min"},
                  {"_ph", "pwned"},
                  {"_drop", true},
                  {"_join", 1},
                  {"_sent", 2},
                  {"_sentAt", "9:99pm"},
                  {"_pres", 2},
                  {"_turn", 2},
                  {"_capH", 200}});
    return p;
}

Json errorCard() {
    return {{"message", "That didn't go through \u2014 check your connection and try again."}, {"retryable", true}};
}

// The smallest full thread: one earlier user message, the current transcript and the reply, all
// short.
Json shortThread() {
    return {{"replyText", "hi"}, {"transcript", "yo"}, {"history", Json::array({{{"who", "user"}, {"text", "old"}}})}};
}

Json twoLineNotification() { return {{"who", "a"}, {"message", "b"}}; }
Json linkCard() { return {{"who", "Vesk"}, {"message", "m"}, {"link", shortLink}}; }

Json meetingCard() {
    return {{"who", "Vesk"}, {"message", "Design sync starts in 1 minute"}, {"link", meetingLink}, {"meta", metaLine}};
}

// Derived by erasing the link, so it keeps the same message and meta as meetingCard and a layout
// difference can be put down to the link.
Json summaryOnlyCard() {
    Json p = meetingCard();
    p.erase("link");
    return p;
}

// Moves the meta text from the production key "meta" to the lab key "_meta" and asks for the serif
// link. With lab keys off, neither underscore key should count.
Json joinScene() {
    Json p = meetingCard();
    p.erase("meta");
    p["_serifLink"] = true;
    p["_meta"] = metaLine;
    return p;
}

const std::string& longMeetingText() {
    // A function-local static is built on the first call and lives until the program ends, so the
    // returned reference stays valid. The adjacent literals join into one string, which is why the
    // pieces end in a space.
    static const std::string text =
        "Quarterly review with Dana Reyes starts in 1 minute. Dana asked about the $4,200 still owed to Northwind "
        "and wants it settled today. Bring the figures from #finance-ops so the Finance department can sign off "
        "before Friday.";
    return text;
}

namespace {
const std::string oneLineMessage = "Northwind kickoff with Dana Reyes starts in 1 minute today."; // 59 bytes
}

// The message is 59 characters, one below the _msgCap of 60. Lengthening the sentence by two
// characters would take it past that number and change what the scene exercises.
Json oneLineMeetingCard() {
    return {{"who", "Vesk"}, {"message", oneLineMessage}, {"link", meetingLink}, {"_meta", metaLine}, {"_join", 4},
            {"_msgCap", 60}};
}

// Same message and link as oneLineMeetingCard, but the meta line sits under the production key and
// no underscore keys are present.
Json signOffMeetingCard() { return {{"who", "Vesk"}, {"message", oneLineMessage}, {"link", meetingLink}, {"meta", metaLine}}; }

Json bubbleScene() {
    Json p = plainReply();
    p["transcript"] = turnTranscript;
    p["history"] =
        Json::array({{{"who", "user"}, {"text", "Hey, are you there?"}}, {{"who", "vesk"}, {"text", "Yep, I'm here."}}});
    return p;
}

// Holds no underscore keys. Checks add the ones they need through r6Sent, which merges them over
// this base.
Json sentBase() {
    return {{"transcript", "Push it to 3pm and let her know"},
            {"replyText", "I drafted a reply for Diana: send it as is, or edit it first."}}; // 61 bytes
}

Json draftObject() {
    return {{"editable", true}, {"revision", 1}, {"body", "Hi Dana, could we move the walkthrough to 3pm today? Thanks"}};
}

Json turnScene() {
    return {{"_typo", 2},
            {"_md", true},
            {"_w", 580},
            {"_ufont", 2},
            {"_bub", 4},
            {"transcript", turnTranscript},
            {"replyText", turnReply},
            {"_type", 14},
            {"typeRow", true}};
}

Json restingTurnScene() {
    Json p = turnScene();
    p["_pres"] = 1;
    p["_capH"] = 360;
    return p;
}

// The first entry alone carries "via", so a channel tag is expected at index 0, the row
// normalChannelTag looks up.
Json turnHistory() {
    return Json::array({{{"who", "user"}, {"text", "Did the Northwind invoice get paid yet?"}, {"via", messagingService}},
                        {{"who", "vesk"}, {"text", "Not yet \u2014 it's due Friday."}}});
}

Json scrolledTurnScene() {
    Json p = restingTurnScene();
    p["scrolled"] = true;
    p["history"] = turnHistory();
    // Replaces the 360 inherited from restingTurnScene; the other lab keys carry over unchanged.
    p["_capH"] = 410;
    return p;
}

// Null means removal here, so this helper can't store an explicit null. Taking base by value
// leaves the caller's payload untouched.
Json with(Json base, const std::string& key, Json value) {
    if (value.is_null())
        base.erase(key);
    else
        base[key] = std::move(value);
    return base;
}

// The merge is shallow: {a: 1, b: 2} with {b: 3} over it gives {a: 1, b: 3}, and a nested object
// or array is replaced whole. Unlike with(), a null in over is assigned and doesn't erase the key.
Json merged(Json base, const Json& over) {
    for (const auto& [key, value] : over.items()) base[key] = value;
    return base;
}

// The notch spans x 420 to 600, so its centre is 510 and not the screen's 512. Checks on this
// display shouldn't assume the two coincide.
Geometry shortDisplay(double height) {
    Geometry geo;
    geo.displayId = 9;
    geo.notchX = 420;
    geo.notchWidth = 180;
    geo.notchHeight = 32;
    geo.screen = {0, 0, 1024, height};
    geo.isVirtual = false;
    return geo;
}

} // namespace scene

// These three helpers leave the lab-key mode alone, so the result depends on the mode in force at
// the call. The normal-run probes therefore call them inside their lambda.
Layout replyLayout(const Frame& frame, const Json& payload) { return layoutFor(frame, SurfaceState::reply, payload); }
Layout notifLayout(const Frame& frame, const Json& payload) { return layoutFor(frame, SurfaceState::notif, payload); }
Layout neoLayout(const Frame& frame, const Json& payload) { return layoutForNeo(frame, payload); }

std::string normalFingerprint(const Frame& frame, const Json& payload) {
    return withLabKeysDisabled([&] { return layoutFingerprint(replyLayout(frame, payload)); });
}

bool normalWidthIs580(const Frame& frame, const Json& payload) {
    return withLabKeysDisabled([&] { return near(replyLayout(frame, payload).bar.width, 580, 0.5); });
}

bool normalKeycapOnly(const Frame& frame, const Json& payload) {
    return withLabKeysDisabled([&] {
        return !replyLayout(frame, payload).has("escChip") && !replyLayout(frame, payload).has("escFooter") &&
               replyLayout(frame, payload).has("escKey");
    });
}

// Both the classic and the neo layout must have the field at exactly 54, with no tolerance. A
// missing field in either one gives false.
bool normalEntryRowIs54(const Frame& frame, const Json& payload) {
    return withLabKeysDisabled([&] {
        auto classic = replyLayout(frame, payload).control("typeField");
        auto neo = neoLayout(frame, payload).control("typeField");
        return classic && classic->height == 54 && neo && neo->height == 54;
    });
}

// Pairs with productionMetaPresent: the same card and text, with only the key changed from "_meta"
// to "meta". Together they show that the key decides whether the row appears.
bool normalMetaAbsent(const Frame& frame) {
    return withLabKeysDisabled([&] {
        return !notifLayout(frame, {{"who", "a"}, {"message", "b"}, {"_meta", "in 1 min"}}).has("notifMeta");
    });
}

bool productionMetaPresent(const Frame& frame) {
    return withLabKeysDisabled([&] {
        return notifLayout(frame, {{"who", "a"}, {"message", "b"}, {"meta", "in 1 min"}}).has("notifMeta");
    });
}

bool normalSerifLinkIgnored(const Frame& frame, const Json& payload) {
    return withLabKeysDisabled([&] {
        Layout l = notifLayout(frame, payload);
        return !l.has("notifLink") && l.has("notifJoin");
    });
}

// The join button must be as wide as the message, within 0.6, and exactly 32 high. Widths of 400
// and 400.5 pass, 400 and 401 don't.
bool normalJoinIgnored(const Frame& frame, const Json& payload) {
    return withLabKeysDisabled([&] {
        Layout l = notifLayout(frame, payload);
        auto join = l.control("notifJoin");
        auto message = l.control("notifMessage");
        return join && message && !l.has("notifLink") && near(join->width, message->width, 0.6) && join->height == 32;
    });
}

// Compares against the fixed linkCard, so the payload has to be that card plus lab keys. A
// different message or link could change the fingerprint for ordinary reasons.
bool normalLinkFingerprintIdentical(const Frame& frame, const Json& payload) {
    return withLabKeysDisabled([&] {
        return layoutFingerprint(notifLayout(frame, payload)) == layoutFingerprint(notifLayout(frame, scene::linkCard()));
    });
}

bool normalSentIgnored(const Frame& frame, const Json& payload) {
    return withLabKeysDisabled([&] {
        Layout l = replyLayout(frame, payload);
        auto receipt = l.control("receipt");
        return !l.has("sentChip") && l.has("send") && l.has("edit") && receipt && receipt->height > 16;
    });
}

// Strips the two sent keys from a copy and lays out both versions with lab keys off. Other lab
// keys stay in both, so the comparison isolates these two.
bool normalSentFingerprintIdentical(const Frame& frame, const Json& payload) {
    Json copy = payload;
    copy.erase("_sent");
    copy.erase("_sentAt");
    return withLabKeysDisabled(
        [&] { return layoutFingerprint(replyLayout(frame, payload)) == layoutFingerprint(replyLayout(frame, copy)); });
}

bool normalTurnChromeAbsent(const Frame& frame, const Json& payload) {
    return withLabKeysDisabled([&] {
        return hasNone(replyLayout(frame, payload), {"scrollGrab", "scrollTrack", "scrollThumb"});
    });
}

// "scrolled" is a production key and must still open the thread with at least one row and a
// positive document height, while the scroll track, thumb and grab stay absent.
bool normalScrolledOpensViewport(const Frame& frame, const Json& payload) {
    return withLabKeysDisabled([&] {
        Layout l = replyLayout(frame, scene::with(payload, "scrolled", true));
        return l.has("threadScroll") && l.threadRows.size() >= 1 && l.threadDocH > 0 &&
               hasNone(l, {"scrollTrack", "scrollThumb", "scrollGrab"});
    });
}

// The payload should carry at least one of the three erased keys, otherwise both layouts come from
// equal input and the result says nothing.
bool normalCapIgnored(const Frame& frame, const Json& payload) {
    Json copy = payload;
    for (const char* key : {"_turn", "_capH", "_pres"}) copy.erase(key);
    return withLabKeysDisabled(
        [&] { return layoutFingerprint(replyLayout(frame, payload)) == layoutFingerprint(replyLayout(frame, copy)); });
}

bool normalChannelTag(const Frame& frame, const Json& payload) {
    return withLabKeysDisabled([&] { return replyLayout(frame, payload).threadRow("hist.0.via").has_value(); });
}

// Asks for "_ink" and accepts an alpha of 0.99 or more, so a tiny rounding difference from full
// opacity doesn't fail the probe.
bool normalInkIsFull(const Frame& frame) {
    return withLabKeysDisabled([&] { return TypoSpec::from({{"_ink", true}}, *frame.tokens).histVeskColor.alpha >= 0.99; });
}

TypoSpec normalTypography(const Frame& frame, const Json& payload) {
    return withLabKeysDisabled([&] { return TypoSpec::from(payload, *frame.tokens); });
}

bool normalMarkdown(const Frame& frame, const Json& payload) {
    return withLabKeysDisabled([&] { return TypoSpec::from(payload, *frame.tokens).markdown; });
}

bool normalRenderIdentical(const Frame& frame, const Json& payload) {
    // A list item and a bold run make a markdown setting taken from the payload likely to show up
    // as a difference.
    const std::string text = "- one\n**two**";
    return withLabKeysDisabled([&] {
        auto asked = TypoSpec::from(payload, *frame.tokens).replyAttributed(text, *frame.tokens, true);
        auto plain = TypoSpec::from(Json::object(), *frame.tokens).replyAttributed(text, *frame.tokens, true);
        // Both results must exist before their contents are compared, so two failed renders don't
        // count as identical.
        return asked && plain && *asked == *plain;
    });
}

// The layout is computed while lab keys are off and returned by value, for checks that need more
// than a yes or no.
Layout normalLayout(const Frame& frame, const Json& payload) {
    return withLabKeysDisabled([&] { return replyLayout(frame, payload); });
}

TypoSpec uSpec(const Frame& frame, int v) { return TypoSpec::from({{"_typo", 2}, {"_ufont", v}}, *frame.tokens); }

Layout j5Layout(const Frame& frame, std::optional<int> align, int cap) {
    Json p{{"who", "Vesk"},
           {"message", scene::longMeetingText()},
           {"link", scene::meetingLink},
           {"_meta", scene::metaLine},
           {"_join", 4},
           {"_msgCap", cap}};
    // The key is left out when no alignment is given, which exercises the default. An explicit 0
    // is still written, because the test is for presence and not for the value.
    if (align) p["_joinAlign"] = *align;
    return notifLayout(frame, p);
}

// Entries in over win, so a check can replace the transcript or reply as well as add lab keys.
Json r6Payload(const Json& over) {
    return scene::merged({{"transcript", scene::turnTranscript}, {"replyText", scene::turnReply}}, over);
}

Layout r6Sent(const Frame& frame, const Json& over) { return replyLayout(frame, scene::merged(scene::sentBase(), over)); }

std::optional<Rect> defaultPresenceTranscript(const Frame& frame) {
    return withLabKeysDisabled([&] { return replyLayout(frame, r6Payload({{"_pres", 0}})).control("transcript"); });
}

platform::Color whiteFill(double a) { return platform::Color::white().withAlpha(a); }

// The bound is inclusive, and a NaN on either side gives false.
bool near(double a, double b, double tolerance) { return std::abs(a - b) <= tolerance; }

bool sameRect(const std::optional<Rect>& a, const std::optional<Rect>& b, double tolerance) {
    // Two absent rectangles are not the same here, so a control missing from both layouts can't
    // pass by accident. Use sameOrBothAbsent where absence is acceptable.
    if (!a || !b) return false;
    return near(a->x, b->x, tolerance) && near(a->y, b->y, tolerance) && near(a->width, b->width, tolerance) &&
           near(a->height, b->height, tolerance);
}

bool sameOrBothAbsent(const Layout& a, const Layout& b, const std::string& key) {
    auto x = a.control(key);
    auto y = b.control(key);
    if (!x && !y) return true;
    return sameRect(x, y);
}

// Comparisons are strict, so rectangles that only share an edge don't intersect: x 0 to 10 and x
// 10 to 20 give false. The size tests are needed because a zero-width rectangle at x 5 would
// otherwise count as inside 0 to 10.
bool intersects(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height && a.width > 0 &&
           a.height > 0 && b.width > 0 && b.height > 0;
}

bool rectContainedBy(const Rect& outer, const Rect& inner) {
    return inner.x >= outer.x - 0.5 && inner.y >= outer.y - 0.5 && maxX(inner) <= maxX(outer) + 0.5 &&
           maxY(inner) <= maxY(outer) + 0.5;
}

double maxX(const Rect& r) { return r.x + r.width; }
double maxY(const Rect& r) { return r.y + r.height; }
double midX(const Rect& r) { return r.x + r.width / 2; }
double midY(const Rect& r) { return r.y + r.height / 2; }

// Also true for a layout with no controls at all, so probes pair it with a positive test when they
// need proof that something was laid out.
bool hasNone(const Layout& layout, std::initializer_list<const char*> keys) {
    for (const char* key : keys)
        if (layout.has(key)) return false;
    return true;
}

bool hasAll(const Layout& layout, std::initializer_list<const char*> keys) {
    for (const char* key : keys)
        if (!layout.has(key)) return false;
    return true;
}

// Rounding up keeps the result from being narrower than the measured text: 41.2 becomes 42, while
// 41 stays 41.
double textWidth(const std::string& text, const platform::Font& font) { return std::ceil(TextMeasure::width(text, font)); }

} // namespace notch::selfcheck
