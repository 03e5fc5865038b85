/*
 * Builds the JSON payloads and the longer texts that the scenes share. The functions return a
 * fresh value on each call, so a scene can change its own without touching another's. Variants are
 * layered: a base object is built first, then the keys that differ are written on top.
 */
#include "notch-surface/lab/LabFixtures.h"

#include "notch-surface/companion/SnapshotAssetPath.h"
#include "notch-surface/lab/LabJson.h"

namespace notch::fixtures {

// The header's extern declaration gives this const external linkage; without it the constant would
// be local to this file and other users would not link.
const std::string_view labReply =
    "Here's today in short:\n\n"
    "- Northwind Billing sent a payment notice for invoice **#INV-20418**, due on this Friday.\n"
    "- A Brightlane marketing e-mail went under your new **Promotions** label — no action needed.\n"
    "- PR #312 on the web repo, approved by Samir, now carries the **ready-to-merge** label.\n\n"
    "**Tracker:** Linear lost its connection overnight and needed reconnecting; it is back up and running.\n\n"
    "**Also:** Serena Williams is on the cover of the magazine you’ve been meaning to pick up.";

const std::string_view longMeetingReminder =
    "Halvorsen Co.'s sync with Priya Raman starts in 1 minute. Before it: approve the Q3 deck, send Jonas the signed "
    "contract, and reply to the Brightlane team about the launch date they asked to move. Bring the budget notes.";

// Works on its own copy of the base, so an object the caller keeps stays as it was. A key in both
// takes the value from extra; one only in the base stays.
platform::Json merged(platform::Json base, const platform::Json& extra) {
    for (const auto& [key, value] : extra.items()) setMember(base, key, value);
    return base;
}

platform::Json labHistory() {
    return platform::Json::array(
        {{{"who", "user"}, {"text", "Hey, are you there?"}}, {{"who", "vesk"}, {"text", "Yep, I'm here. What do you need?"}}});
}

// Gives four rows: the payment pair, then the two of labHistory. Only the payment question carries
// "via".
platform::Json paidHistory() {
    platform::Json rows = platform::Json::array(
        {{{"who", "user"}, {"text", paymentQuestion}, {"via", paymentApp}}, {{"who", "vesk"}, {"text", dueAnswer}}});
    for (const auto& row : labHistory()) rows.push_back(row);
    return rows;
}

// The extra keys go on last, so a scene can replace the question or the answer as well as add to
// them.
platform::Json meetingPair(platform::Json extra) {
    return merged({{"transcript", meetingQuestion}, {"replyText", meetingAnswer}}, extra);
}

platform::Json pickedTypography() { return {{"_typo", 2}, {"_md", true}, {"_w", 580}, {"_ufont", 2}, {"_bub", 4}}; }

platform::Json rowPicks() { return {{"_pres", 1}, {"_type", 14}, {"typeRow", true}, {"_turn", 1}, {"_capH", 360}}; }

// Follows rowPicks in all but "_pres", which goes from 1 to 2, so a change made there reaches
// both.
platform::Json rowPicksBright() { return merged(rowPicks(), {{"_pres", 2}}); }

platform::Json draftCard() { return {{"editable", true}, {"revision", 1}, {"body", draftBody}}; }

// The ages are fixed texts, not worked out from a clock, so the order is kept by hand, from 2m to
// 8h.
platform::Json unreadNotices() {
    auto notice = [](std::string_view message, std::string_view at) { return platform::Json{{"message", message}, {"at", at}}; };
    return platform::Json::array({notice("Maya asked for the pricing slide from Tuesday's review.", "2m"),
                                  notice("Tomorrow's stand-up moved to 9:30.", "25m"),
                                  notice("Invoice #INV-20388 from Arbor Supply was paid.", "1h"),
                                  notice("PR #312 has a new review comment from Samir.", "2h"),
                                  notice("Two mentions in #product you have not read.", "3h"),
                                  notice("The pricing page draft came back from marketing for your final read.", "5h"),
                                  notice("Your table at Oste is booked for Friday at 11:00.", "6h"),
                                  notice("Fjord Bank asks for the receipt of Monday's card payment.", "8h")});
}

platform::Json labTokens() {
    return {{"colors",
             {{"surface", "#000000"}, {"ink", "#f4f1ea"}, {"serifInk", "#f4f1ea"}, {"accent", "#16a394"}, {"muted", "#9ba3ae"}}},
            {"fonts", {{"ui", "Geist"}, {"serif", "Newsreader"}}}};
}

platform::Json labConfig(platform::Json tokens) {
    platform::Json config = {{"t", "config"},
                             {"logoPath", snapshotAssetPath("../../assets/brand/vesk-body-3d.png")},
                             {"fontsPath", snapshotAssetPath("native/fonts")}};
    config["tokens"] = std::move(tokens);
    return config;
}

// Five doubles stand in a row, so swapped arguments still compile: the notch's left edge, width
// and height come before the screen's size.
platform::Json geometryMessage(int displayId, double notchX, double notchWidth, double notchHeight, double w, double h) {
    return {{"t", "geometry"},          {"displayId", displayId},     {"notchX", notchX},
            {"notchWidth", notchWidth}, {"notchHeight", notchHeight}, {"screen", {{"x", 0}, {"y", 0}, {"w", w}, {"h", h}}}};
}

namespace {

// Only the islands get this key; the physical notch's message lacks it, rather than holding false.
platform::Json island(platform::Json message) {
    message["virtual"] = true;
    return message;
}

} // namespace

// The left edge centres the notch and must follow a change of either width: (3440 - 190) / 2 =
// 1625 and (1450 - 130) / 2 = 660. Here (1512 - 185) / 2 = 663.5 is given as 663.
platform::Json physicalNotch() { return geometryMessage(0, 663, 185, 32, 1512, 982); }
platform::Json wideIsland() { return island(geometryMessage(3, 1625, 190, 30, 3440, 1440)); }
platform::Json narrowBead() { return island(geometryMessage(5, 660, 130, 30, 1450, 900)); }

} // namespace notch::fixtures
