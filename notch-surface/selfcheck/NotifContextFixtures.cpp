/*
 * Builds the payloads and the screen geometry that the notification context checks lay out and
 * send to surfaces. The queued and destination variants start from the context payload and change
 * a few keys, so an edit to that base reaches all three. Each call returns a fresh value, which a
 * caller may alter freely.
 */
#include "notch-surface/selfcheck/NotifContextFixtures.h"

#include "notch-surface/selfcheck/SelfcheckFrame.h"
#include "notch-surface/selfcheck/ShapeProbes.h"

namespace notch::selfcheck::notifContext {

using platform::Json;

Geometry geometry(double height) {
    Geometry geo = shapeGeometry();
    geo.screen.height = height;
    return geo;
}

// The sentence has 58 characters with its trailing space; three copies give 174, so four (232) are
// needed before the cut to 200.
std::string firstItem() { return repeated("Notification context carries the clicked message in full. ", 4).substr(0, 200); }

Json items() {
    return Json::array({{{"text", firstItem()}},
                        {{"text", "Second opened notification stays reachable too."}},
                        {{"text", "Third opened notification remains in the scroll document."}},
                        {{"text", "Fourth opened notification is not collapsed into a +N summary."}}});
}

Json contextPayload() {
    // 52 characters, a person.
    const std::string sentence = "Tell Jonas the budget review moves to Friday morning";
    // The draft body is 52 * 16 = 832 characters, long enough to compete with the reply for
    // height.
    return {{"transcript", "reply to Jonas with this draft"},
            {"replyText", repeated("I drafted the answer and there is more explanatory text. ", 12)},
            {"typeRow", true},
            {"draft",
             {{"editable", true},
              {"revision", 1},
              {"channel", "email"},
              {"to", "Jonas Berg"},
              {"subject", "Budget review"},
              {"body", repeated(sentence, 16)}}},
            {"notifContext", items()}};
}

Json queuedPayload() {
    Json p = contextPayload();
    p.erase("typeRow");
    p["pending"] = true;
    p["queued"] = Json::array({{{"id", "q1"}, {"text", "Queued follow-up while this draft is still streaming."}}});
    return p;
}

Json destinationPayload() {
    Json p = contextPayload();
    // Emptied rather than erased: both keys stay present.
    p["transcript"] = "";
    p["replyText"] = "";
    p["queued"] = Json::array({{{"id", "q1"}, {"text", "First follow-up"}}, {{"id", "q2"}, {"text", "Second follow-up"}}});
    return p;
}

} // namespace notch::selfcheck::notifContext
