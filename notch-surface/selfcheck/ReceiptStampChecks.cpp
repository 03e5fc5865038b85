// The action receipt's clock stamp as the readers make it: the host's instant
// is read and shown as that instant, a missing or unusable one falls back, and
// the fixture clock keeps its stamp.
#include "notch-surface/selfcheck/DraftBuilders.h"
#include "notch-surface/selfcheck/LiveFixtures.h"
#include "notch-surface/selfcheck/ThreadReplySections.h"
#include "notch-surface/surface/Surface.h"

#include <limits>
#include <optional>
#include <string>

namespace notch::selfcheck {

namespace {

using platform::Json;

// One instant in two units: receiptAt carries milliseconds, while receiptInstant hands back and
// clockStamp takes seconds. 1785000000000 / 1000 = 1785000000, and both fit a double exactly, so
// the checks can compare with ==. Change the two together.
constexpr double firstInstantMs = 1785000000000.0;
constexpr double firstInstant = 1785000000;

// Passes the unusable case through as nullopt, so a caller has to test the result before
// dereferencing it.
std::optional<std::string> stampOf(const Json& payload) {
    const auto at = Surface::receiptInstant(payload);
    if (!at) return std::nullopt;
    return Surface::clockStamp(*at);
}

} // namespace

void receiptReaderChecks(Frame& frame) {
    const Json pushed = {{"receiptAt", firstInstantMs}};
    const auto at = Surface::receiptInstant(pushed);
    frame.check("receipt.a-pushed-instant-is-read", at && *at == firstInstant);
    frame.check("receipt.a-pushed-instant-renders-that-instant-not-now",
                at && Surface::clockStamp(*at) == Surface::clockStamp(firstInstant));
    const auto plain = stampOf(pushed);
    const auto withReceipt = stampOf({{"actionReceipt", "Sent"}, {"receiptAt", firstInstantMs}});
    frame.check("receipt.a-replay-of-the-same-instant-renders-identically", plain && withReceipt && *plain == *withReceipt);
    frame.check("receipt.a-pushed-instant-is-not-the-local-clock", plain && *plain != Surface::clockStamp(firstInstant + 3600));
    frame.check("receipt.an-absent-key-falls-back-to-the-local-stamp",
                !Surface::receiptInstant(Json::object()) && !Surface::receiptInstant({{"actionReceipt", "Sent"}}));
    // Zero and -1 are well-formed numbers and must still be refused, as must text that already
    // looks like a stamp.
    const Json garbage[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 0, -1, "2:47pm"};
    bool allIgnored = true;
    // Once one value is accepted, the && stops calling the reader, so the single check fails
    // without naming the value.
    for (const Json& value : garbage) allIgnored = allIgnored && !Surface::receiptInstant({{"receiptAt", value}});
    frame.check("receipt.garbage-falls-back-rather-than-rendering-nonsense", allIgnored);
    frame.check("receipt.the-fixture-clock-is-unchanged", Surface::clockStamp(Surface::fixtureClock()) == "2:47pm");
}

void receiptControllerChecks(Frame& frame) {
    auto& live = liveFixtures(frame);
    Surface& s = pearlSurface(live);
    // A reference to the fixture's own counter, so numbers used here stay used for later work on
    // the same surface.
    int& seq = live.pearlSeq;
    // Returns a copy read at the moment of the call, so first keeps the old text while later
    // pushes change the controller.
    auto shownStamp = [&] { return s.receipts().receiptStamp; };
    pushReceipt(s, seq, "rc1", firstInstantMs);
    const std::string first = shownStamp();
    frame.check("receipt.the-controller-renders-the-pushed-instant", first == Surface::clockStamp(firstInstant));
    pushReceipt(s, seq, "rc1", firstInstantMs);
    frame.check("receipt.a-controller-replay-is-byte-identical", shownStamp() == first);
    // Three hours later: another stamp under any zone and clock style.
    pushReceipt(s, seq, "rc1", 1785010800000.0);
    frame.check("receipt.the-controller-follows-a-new-pushed-instant",
                shownStamp() == Surface::clockStamp(1785010800) && shownStamp() != first);
    // With no instant to compare against, the check can ask only that some stamp is shown.
    pushReceipt(s, seq, "rc2", std::nullopt);
    frame.check("receipt.an-old-main-still-gets-a-local-stamp", !shownStamp().empty());
    // Must follow the rc2 push: that one leaves a stamp in place, so an empty result here proves
    // that this reply cleared it. The payload has neither actionReceipt nor receiptAt.
    s.handle({{"t", "view"},
              {"epoch", 9},
              {"turnId", "rc3"},
              {"seq", ++seq},
              {"state", "reply"},
              {"payload", {{"replyText", "Nothing sent."}, {"typeRow", true}}}});
    frame.check("receipt.a-reply-without-one-clears-the-stamp", shownStamp().empty());
}

} // namespace notch::selfcheck
