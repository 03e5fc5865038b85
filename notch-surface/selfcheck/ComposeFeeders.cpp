/*
 * Sends hand-built messages into a Surface through handle and reads the compose row back, so a
 * section can drive a turn and then judge it. The numbered feeders either take a sequence number
 * or raise the caller's cell by reference before writing it, so the caller's cell stays in step
 * with what was sent. The builders that return Json send nothing themselves; the caller hands the
 * message on. The probes tolerate a missing row, button or scroll view and report that as null,
 * false or no entry.
 */
#include "notch-surface/selfcheck/ComposeFeeders.h"

#include "notch-surface/selfcheck/RideSurface.h"
#include "notch-surface/surface/Surface.h"
#include "platform/ui/Button.h"
#include "platform/ui/ClipView.h"
#include "platform/ui/FileUrl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextView.h"

#include <algorithm>
#include <cmath>

namespace notch::selfcheck {

using platform::Json;

void dsRestore(Surface& surface, const std::string& sessionId, const std::string& text, std::int64_t epoch) {
    surface.handle({{"t", "composeDraftRestore"}, {"sessionId", sessionId}, {"text", text}, {"epoch", epoch}});
}

void dsView(Surface& surface, std::int64_t epoch, std::int64_t seq, const std::string& state) {
    surface.handle({{"t", "view"},
                    {"epoch", epoch},
                    {"turnId", "durable-" + std::to_string(epoch)},
                    {"seq", seq},
                    {"state", state},
                    {"payload", {{"typeRow", true}, {"replyText", "Fixture reply."}}}});
}

bool ksClockArms(const Surface& surface) {
    const auto& compose = surface.compose();
    // A row state that was never set counts as not holding, so the clock stays down on a fresh
    // surface.
    return compose.lastComposeState.value_or(false) &&
           (!compose.composeFocused || surface.composeEditing().composeAutoFocusedUntouched);
}

namespace csSendDisc {

platform::Button* walk(platform::View& view) {
    if (auto* button = dynamic_cast<platform::Button*>(&view)) {
        // A button with another title does not end the search; the loop below still goes through
        // its subviews.
        if (button->attributedTitle().string() == "\u2191") return button;
    }
    for (const auto& child : view.subviews()) {
        if (auto* found = walk(*child)) return found;
    }
    return nullptr;
}

} // namespace csSendDisc

void typeInto(Surface& surface, const std::string& text) {
    auto* field = dynamic_cast<platform::TextView*>(surface.composeView());
    if (!field) return;
    // Moving the caret to the end first empties the selection, so the insert adds to the words and
    // replaces none of them.
    field->setSelectedRange({field->length(), 0});
    field->insertText(text, field->selectedRange());
}

void look(const Surface& surface, ScrollTrack& track) {
    const platform::ScrollView* scroll = composeRow(surface);
    if (!scroll) return;
    const double scrolled = scroll->contentView().bounds().y;
    // The absolute value counts a scroll in either direction.
    track.largestScroll = std::max(track.largestScroll, std::fabs(scrolled));
    // A frame at 10 scrolled by 22 puts the first line at -12, so a row that jumps shows up as a
    // change between entries.
    track.firstLineY.push_back(scroll->frame().minY() - scrolled);
}

bool rideUnchanged(const Surface& surface, const std::optional<RideMark>& before) {
    return rideMark(surface, "typeField") == before;
}

bool queuedAnswerHeld(const Surface& surface, const std::string& text) {
    const auto& answers = surface.press().pressAnswers;
    return std::any_of(answers.begin(), answers.end(), [&](const PressAnswer& answer) {
        return answer.kind == PressAnswer::Kind::queuedTypeSubmit && answer.submittedText == text;
    });
}

Json sameTurnView(int& seq, const Json& payload) {
    // The cell goes up before it is written: a cell at 100 sends 101 and stays at 101 for the next
    // feeder. Epoch 1 and turn "tw" match streamedSentence, so the two can be interleaved on one
    // turn.
    return {{"t", "view"}, {"epoch", 1}, {"turnId", "tw"}, {"seq", ++seq}, {"state", "reply"}, {"payload", payload}};
}

Json streamedSentence(int& seq) {
    return {{"t", "replyDelta"},
            {"epoch", 1},
            {"turnId", "tw"},
            {"seq", ++seq},
            {"text", " The invoice is R$ 182,40 and it was due Friday, so it is inside the grace period."}};
}

std::vector<std::string> numberedDropUrls(int count) {
    std::vector<std::string> urls;
    // A count of 3 ends at /tmp/f2; zero or less gives an empty list. The files are not created.
    for (int i = 0; i < count; ++i) urls.push_back(platform::fileUrlFromPath("/tmp/f" + std::to_string(i)));
    return urls;
}

} // namespace notch::selfcheck
