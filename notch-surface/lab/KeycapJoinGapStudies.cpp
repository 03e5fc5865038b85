/*
 * Runs a fixed series of scenes on one SnapshotRun, after pushing the solid material. Each scene
 * names its picture file, and the variants differ in underscore-led payload keys. The meeting
 * cards get their payloads from table rows, the other scenes inline.
 */
#include "notch-surface/lab/DefaultScenes.h"
#include "notch-surface/lab/LabFixtures.h"
#include "notch-surface/lab/MaterialFixtures.h"
#include "notch-surface/lab/SceneBuilders.h"
#include "notch-surface/lab/SnapshotRun.h"

#include <string>

namespace notch {

namespace {

using platform::Json;
using namespace scenes;

struct JoinCard {
    const char* file;
    const char* turn;
    bool longMessage;
    int join;
    int messageCap;
    int align; // below 0: no alignment key
};

Json meetingCard(const JoinCard& card) {
    Json payload = {{"who", "Vesk"},
                    {"link", fixtures::meetingLink},
                    {"_meta", fixtures::meetingMeta},
                    {"message", card.longMessage ? fixtures::longMeetingReminder : fixtures::meetingReminder},
                    {"_join", card.join},
                    {"_msgCap", card.messageCap}};
    // Zero is a real alignment, the top one below, so the test is on the sign; with -1 the payload
    // has no such key at all.
    if (card.align >= 0) payload["_joinAlign"] = card.align;
    return payload;
}

} // namespace

void keycapJoinGapStudies(SnapshotRun& run) {
    pushMaterial(run, NotchMaterial::solid, false);
    for (auto [n, file] :
         {Numbered{6, "E5-A-hairline.png"}, Numbered{7, "E5-B-filled.png"}, Numbered{8, "E5-C-shadowed-key.png"}})
        r5Scene(run, file, {{"_esc", n}}, numberedTurn("e5", n));
    // The short reminder goes with a cap of 60, the long one with 130. The last three payloads
    // differ in the alignment alone.
    for (const JoinCard& card :
         {JoinCard{"J5-A-short.png", "j5a1", false, 3, 60, -1}, JoinCard{"J5-A-long.png", "j5a2", true, 3, 130, -1},
          JoinCard{"J5-B-short.png", "j5b1", false, 4, 60, 1}, JoinCard{"J5-B-long-top.png", "j5b2", true, 4, 130, 0},
          JoinCard{"J5-B-long-center.png", "j5b3", true, 4, 130, 1}, JoinCard{"J5-B-long-bottom.png", "j5b4", true, 4, 130, 2}})
        viewScene(run, card.file, card.turn, "notif", meetingCard(card));
    // At 0 the payload is an empty object, not a gap of zero; 8 and 16 are sent as they are.
    for (auto [n, file] : {Numbered{0, "G-A-current.png"}, Numbered{8, "G-B-plus8.png"}, Numbered{16, "G-C-plus16.png"}})
        r5Scene(run, file, n >= 1 ? Json{{"_gap", n}} : Json::object(), numberedTurn("g5", n));
    r5Scene(run, "INPUT-font-match.png", Json::object(), "i5");
    prodScene(run, "R6-SENT-A-current.png", {{"actionReceipt", "Sent"}, {"_sent", 0}}, std::string(fixtures::draftOffer),
              std::string(fixtures::pushAsk), "r6a");
}

} // namespace notch
