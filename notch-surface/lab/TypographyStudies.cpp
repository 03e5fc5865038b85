/*
 * Produces a fixed series of study images, each pairing an output file name and a turn id with a
 * JSON payload whose underscore-prefixed keys choose a variant. Payloads are built by merging a
 * few such keys onto shared fixtures, so neighbouring images can be compared by the keys that
 * differ. One function at the bottom runs five groups in order on a single SnapshotRun passed by
 * reference. Scenes go through helpers such as viewScene and r4Scene, except three that drive the
 * run directly to get a full-screen render.
 */
#include "notch-surface/lab/DefaultScenes.h"
#include "notch-surface/lab/LabFixtures.h"
#include "notch-surface/lab/SceneBuilders.h"
#include "notch-surface/lab/SnapshotRun.h"

#include <string>

namespace notch {

namespace {

using platform::Json;
using namespace scenes;

// The payload is taken by value and moved on, so a caller that passes a named object, as
// cardStudies does with its reminder, can still merge from it afterwards.
void notifScene(SnapshotRun& run, const std::string& file, const std::string& turn, Json payload) {
    viewScene(run, file, turn, "notif", std::move(payload));
}

Json meetingCard() { return {{"who", "Vesk"}, {"message", fixtures::meetingReminder}, {"link", fixtures::meetingLink}}; }

// The callers here pass only keys the base object lacks, such as "_typo" or "_w", so no result
// depends on which side of the merge would win a duplicate.
Json digestWithHistory(Json extra) {
    return fixtures::merged(
        {{"transcript", fixtures::labQuestion}, {"replyText", fixtures::labReply}, {"history", fixtures::labHistory()}}, extra);
}

// Converted to std::string once, at static initialisation. The two loops that vary "_type" pass it
// in the slot where the other labReplyScene calls pass std::nullopt.
const std::string openItems(fixtures::openItemsReply);

void voiceAndWidthStudies(SnapshotRun& run) {
    viewScene(run, "S1A-one-voice.png", "s1a", "reply", digestWithHistory({{"_typo", 1}, {"_md", true}}));
    viewScene(run, "S1B-serif-disciplined.png", "s1b", "reply", digestWithHistory({{"_typo", 2}, {"_md", true}}));
    // The empty object carries no override keys, so this image is the reference for the two before
    // it.
    labReplyScene(run, "S1C-current-baseline.png", Json::object(), true, std::nullopt, "s1c");
    labReplyScene(run, "S2A-525-current.png", {{"_typo", 2}, {"_md", true}}, true, std::nullopt, "s2a");
    labReplyScene(run, "S2B-580.png", {{"_typo", 2}, {"_md", true}, {"_w", 580}}, true, std::nullopt, "s2b");
    labReplyScene(run, "S2C-620.png", {{"_typo", 2}, {"_md", true}, {"_w", 620}}, true, std::nullopt, "s2c");
    // The number serves twice: as the "_type" value and as the input to the turn id. The pair 10
    // and "S3B-hairline.png" must therefore stay together.
    for (auto [n, file] :
         {Numbered{0, "S3A-current-bare.png"}, Numbered{10, "S3B-hairline.png"}, Numbered{11, "S3C-soft-pill.png"}})
        labReplyScene(run, file, {{"_typo", 2}, {"_md", true}, {"_w", 580}, {"_type", n}, {"typeRow", true}}, false, openItems,
                      numberedTurn("s3", n));
    labReplyScene(run, "S4A-footer-left.png", {{"_typo", 2}, {"_md", true}, {"_esc", 1}, {"typeRow", true}}, false, std::nullopt,
                  "s4a");
    labReplyScene(run, "S4B-corner-glyph.png", {{"_typo", 2}, {"_md", true}, {"_esc", 2}, {"typeRow", true}}, false, std::nullopt,
                  "s4b");
}

void cardStudies(SnapshotRun& run) {
    notifScene(run, "S5A-with-link.png", "s5a", meetingCard());
    // Same text as the card before it but without "link", which leaves notifCard with no link row
    // or button to place.
    notifScene(run, "S5B-no-link.png", "s5b", {{"who", "Vesk"}, {"message", fixtures::meetingReminder}});
    notifScene(run, "S5C-with-time-chip.png", "s5c", fixtures::merged(meetingCard(), {{"_meta", fixtures::meetingMeta}}));
    Json reminder = {{"who", "Reminder"}, {"message", fixtures::invoiceReminder}};
    notifScene(run, "S6A-reminder-card.png", "s6a", reminder);
    notifScene(run, "S6B-reminder-with-meta.png", "s6b",
               fixtures::merged(reminder, {{"_meta", "set yesterday · also texted you"}}));
}

void fontAndScreenStudies(SnapshotRun& run) {
    for (auto [n, file] : {Numbered{0, "U1-geist-medium.png"}, Numbered{1, "U2-geist-regular.png"},
                           Numbered{2, "U3-system-sf.png"}, Numbered{3, "U4-serif-bubble.png"}})
        labReplyScene(run, file, {{"_typo", 2}, {"_md", true}, {"_ufont", n}}, true, std::nullopt, numberedTurn("u", n));
    for (auto [w, file] : {Numbered{525, "FS-525-current.png"}, Numbered{580, "FS-580.png"}, Numbered{620, "FS-620.png"}}) {
        // Send comes before render in each round; swapped, a file would be captured before its own
        // "_w" had been sent.
        run.sendView(numberedTurn("fs", w), "reply", digestWithHistory({{"_typo", 2}, {"_md", true}, {"_w", w}}));
        run.renderFullScreen(file, NotchMaterial::solid);
    }
    for (auto [n, file] : {Numbered{12, "IN1-middot.png"}, Numbered{13, "IN2-parens.png"}})
        labReplyScene(run, file, {{"_typo", 2}, {"_md", true}, {"_w", 580}, {"_type", n}, {"typeRow", true}}, false, openItems,
                      numberedTurn("in", n));
}

// In notifCard "_serifLink" matters only for "_join" 0 or 2, where it raises the link row from 16
// to 21.
Json finalMeetingCard() { return fixtures::merged(meetingCard(), {{"_meta", fixtures::meetingMeta}, {"_serifLink", true}}); }

void keycapJoinAndSentStudies(SnapshotRun& run) {
    notifScene(run, "MTG-final-serif-link.png", "mtgf", finalMeetingCard());
    r3Scene(run, "ESC-A-corner-keycap.png", {{"_type", 14}, {"typeRow", true}, {"_esc", 2}}, false, std::nullopt, "e3a");
    r3Scene(run, "ESC-B-footer-left.png", {{"_type", 14}, {"typeRow", true}, {"_esc", 1}}, false, std::nullopt, "e3b");
    r3Scene(run, "ESC-C-none.png", {{"_type", 14}, {"typeRow", true}}, false, std::nullopt, "e3c");
    for (auto [n, file] :
         {Numbered{0, "JOIN-A-raw-link.png"}, Numbered{1, "JOIN-B-join-button.png"}, Numbered{2, "JOIN-C-join-text-link.png"}}) {
        // Built afresh in each round, so a "_join" set for one file cannot carry over into the
        // next.
        Json card = finalMeetingCard();
        if (n != 0) card["_join"] = n;
        notifScene(run, file, numberedTurn("j3", n), card);
    }
    r3Scene(run, "BUBBLE-final-sfpro-rect.png", Json::object(), true, std::nullopt, "b3f");
    const std::string offer(fixtures::draftOffer);
    // Common base of the three receipt images; the second and third merge "_sent" and one more key
    // onto it.
    Json sent = {{"transcript", fixtures::pushAsk}, {"actionReceipt", "Sent"}};
    r3Scene(run, "SENT-A-current.png", sent, false, offer, "r3a");
    r3Scene(run, "SENT-B-inline-serif.png", fixtures::merged(sent, {{"_sent", 1}, {"_sentAt", "2:47pm"}}), false, offer, "r3b");
    r3Scene(run, "SENT-C-button-morph.png", fixtures::merged(sent, {{"_sent", 2}, {"draft", fixtures::draftCard()}}), false,
            offer, "r3c");
}

void rowStudies(SnapshotRun& run) {
    // Shared by the r4Scene calls below and kept const: variants are merged copies, so no image
    // can alter the base of a later one.
    const Json rest = fixtures::rowPicks();
    r4Scene(run, "T1-at-rest.png", rest, std::nullopt, std::nullopt, std::nullopt, "t41");
    r4Scene(run, "T2-scrolled.png", fixtures::merged(rest, {{"_turn", 2}, {"scrolled", true}}), fixtures::paidHistory(),
            std::nullopt, std::nullopt, "t42");
    r4Scene(run, "T3-after-send.png", fixtures::merged(rest, {{"actionReceipt", "Sent"}, {"_sent", 1}, {"_sentAt", "2:47pm"}}),
            std::nullopt, std::string(fixtures::draftOffer), std::string(fixtures::pushAsk), "t43");
    // The numbers are "_pres" values rather than positions, which is why 4 comes before 3.
    // Reordering the pairs changes only the rendering order, while renumbering them changes the
    // images.
    for (auto [n, file] : {Numbered{1, "P-A-taller.png"}, Numbered{2, "P-B-brighter.png"}, Numbered{4, "P-C-accent.png"},
                           Numbered{3, "P-C-accent-alt-tint.png"}})
        r4Scene(run, file, fixtures::merged(rest, {{"_pres", n}}), std::nullopt, std::nullopt, std::nullopt,
                numberedTurn("p4", n));
    for (auto [n, file] : {Numbered{3, "E3-A-plain.png"}, Numbered{4, "E3-B-accent-key.png"}, Numbered{5, "E3-C-symbol.png"}})
        r4Scene(run, file, fixtures::merged(rest, {{"_esc", n}}), std::nullopt, std::nullopt, std::nullopt,
                numberedTurn("e4", n));
    // In notifCard, 3 gives a button as wide as the content, 32 high below the text, and 4 gives a
    // 72 by 30 button at the right of the text.
    for (auto [n, file] : {Numbered{3, "J3-A-fullwidth.png"}, Numbered{4, "J3-B-right-column.png"}})
        notifScene(run, file, numberedTurn("j4", n),
                   fixtures::merged(meetingCard(), {{"_meta", fixtures::meetingMeta}, {"_join", n}}));
}

} // namespace

void typographyStudies(SnapshotRun& run) {
    voiceAndWidthStudies(run);
    cardStudies(run);
    fontAndScreenStudies(run);
    keycapJoinAndSentStudies(run);
    rowStudies(run);
}

} // namespace notch
