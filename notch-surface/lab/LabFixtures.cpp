#include "notch-surface/lab/LabFixtures.h"

namespace notch::fixtures {

const std::string_view labReply =
    "Here's today in short:\n\n"
    "- **Northwind Billing** sent a payment notice for invoice **#INV-20418**, due on this Friday.\n"
    "- A **Brightlane** marketing e-mail was filed under your new **Promotions** label.\n"
    "- **PR #312** on the web repo was approved by Samir and is now ready to merge.\n\n"
    "**Tracker:** the issue tracker lost its connection overnight and needed reconnecting; it is back up now.\n\n"
    "**Also:** you said you'd water the plants after lunch today, so consider this your friendly reminder.";

platform::Json labHistory() {
    return platform::Json::array({{{"who", "user"}, {"text", "Hey, are you there?"}},
                                  {{"who", "vesk"}, {"text", "Yep, I'm here. What do you need?"}}});
}

platform::Json meetingPair(platform::Json extra) {
    platform::Json payload = {{"transcript", meetingQuestion}, {"replyText", meetingAnswer}};
    for (auto& [key, value] : extra.items()) payload[key] = value;
    return payload;
}

namespace {

platform::Json geometry(int displayId, double notchX, double notchWidth, double notchHeight, double w, double h) {
    return {{"t", "geometry"},
            {"displayId", displayId},
            {"notchX", notchX},
            {"notchWidth", notchWidth},
            {"notchHeight", notchHeight},
            {"screen", {{"x", 0}, {"y", 0}, {"w", w}, {"h", h}}}};
}

platform::Json island(platform::Json message) {
    message["virtual"] = true;
    return message;
}

} // namespace

platform::Json physicalNotch() { return geometry(0, 663, 185, 32, 1512, 982); }
platform::Json wideIsland() { return island(geometry(3, 1625, 190, 30, 3440, 1440)); }
platform::Json narrowBead() { return island(geometry(5, 660, 130, 30, 1450, 900)); }

} // namespace notch::fixtures
