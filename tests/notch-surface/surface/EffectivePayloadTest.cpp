// The payload as the user sees it is kept between relayouts; after every kind
// of change to what it is made from it must show that change, never the last
// one it was built from.
#include "tests/notch-surface/surface/ControlsTestSupport.h"

#include <functional>

namespace notch {
namespace {

using platform::Json;
using Kind = PressAnswer::Kind;

class EffectivePayload : public testing::ControlsFixture {};

TEST_F(EffectivePayload, EveryChangeOfASourceShowsInTheNextRead) {
    struct Case {
        const char* name;
        std::function<void()> change;
        const char* expected;
    };
    const std::vector<Case> cases{
        {"a press answer set",
         [&] { surface.answerPress(Kind::notifDismiss, 0, "", Surface::PressPaint::inPlace(), std::nullopt, false); },
         R"({"k":1,"items":[{"message":"b"},{"message":"c"}]})"},
        {"a local queued line added", [&] { surface.paintQueuedSubmitLocally("q1", "later"); },
         R"({"k":1,"items":[{"message":"b"},{"message":"c"}],"queued":[{"id":"q1","text":"later"}]})"},
        {"the press answer cleared", [&] { surface.clearPressAnswer(false); },
         R"({"k":1,"items":[{"message":"a"},{"message":"b"},{"message":"c"}],"queued":[{"id":"q1","text":"later"}]})"},
        {"a local queued line dropped", [&] { surface.dropLocalQueued("q1", false); },
         R"({"k":1,"items":[{"message":"a"},{"message":"b"},{"message":"c"}]})"},
        {"a new payload", [&] { view("thinking", R"({"k":2,"items":[{"message":"x"}]})"); },
         R"({"k":2,"items":[{"message":"x"}]})"},
        {"a new working line only", [&] { view("thinking", R"({"k":2,"items":[{"message":"x"}],"workingLine":"Reading"})"); },
         R"({"k":2,"items":[{"message":"x"}],"workingLine":"Reading"})"},
        {"a local queued line added again", [&] { surface.paintQueuedSubmitLocally("q2", "soon"); },
         R"({"k":2,"items":[{"message":"x"}],"workingLine":"Reading","queued":[{"id":"q2","text":"soon"}]})"},
        {"a local queued line expired", [&] { rig.advance(Surface::localQueuedLife); },
         R"({"k":2,"items":[{"message":"x"}],"workingLine":"Reading"})"},
        {"a local queued line the host then lists",
         [&] {
             surface.paintQueuedSubmitLocally("q3", "mine");
             surface.effectivePayload();
             view("thinking", R"({"k":3,"queued":[{"id":"q3","text":"theirs"}]})");
         },
         R"({"k":3,"queued":[{"id":"q3","text":"theirs"}]})"},
        {"a press answer set over a new payload",
         [&] {
             view("thinking", R"({"k":4,"items":[{"message":"y"},{"message":"z"}]})");
             surface.effectivePayload();
             surface.answerPress(Kind::clearAll, -1, "", Surface::PressPaint::inPlace(), std::nullopt, false);
         },
         R"({"k":4,"items":[]})"},
        {"the next view clears the answer", [&] { view("thinking", R"({"k":4,"items":[{"message":"y"},{"message":"z"}]})"); },
         R"({"k":4,"items":[{"message":"y"},{"message":"z"}]})"},
    };
    view("thinking", R"({"k":1,"items":[{"message":"a"},{"message":"b"},{"message":"c"}]})");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Read first, so that a kept payload exists to go stale.
        surface.effectivePayload();
        c.change();
        EXPECT_EQ(surface.effectivePayload(), Json::parse(c.expected));
        EXPECT_EQ(surface.effectivePayload(), surface.pressedPayload(surface.snapshot().payload));
    }
}

} // namespace
} // namespace notch
