// The film script's vocabulary: host messages as the host would send them, and
// lab verbs that stand for what the user does, each with its caption.
#include "notch-surface/lab/FilmLab.h"

#include "notch-surface/surface/ComposeTextView.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace notch {

namespace {

constexpr int labEpoch = 1;
constexpr const char* clickedBackIn = " (clicked back in)";

// The fallback also stands in for a value of another type, so a script's number where text is
// expected is not an error.
std::string stringOr(const platform::Json& event, const char* key, const char* fallback) {
    auto found = event.find(key);
    return found != event.end() && found->is_string() ? found->get<std::string>() : fallback;
}

std::string characters(const std::string& text) { return std::to_string(platform::graphemeCount(text)); }

// The integer part of a count, saturated to 64 bits; `fallback` when it is no number.
std::int64_t wholeCount(const platform::Json& event, const char* key, std::int64_t fallback) {
    auto found = event.find(key);
    if (found == event.end() || !found->is_number()) return fallback;
    constexpr auto most = std::numeric_limits<std::int64_t>::max();
    // The comparison is made on unsigned values before the cast; a count above the signed maximum
    // would otherwise turn negative.
    if (found->is_number_unsigned()) return static_cast<std::int64_t>(std::min<std::uint64_t>(found->get<std::uint64_t>(), most));
    if (found->is_number_integer()) return found->get<std::int64_t>();
    const double value = std::trunc(found->get<double>());
    // The signed maximum has no exact double, so the bound is 2^63 itself: from there up the cast
    // would be undefined, and the count saturates instead.
    if (value >= 0x1p63) return most;
    if (value < -0x1p63) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

std::string wholePoints(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", value);
    return text;
}

} // namespace

// Works on a copy, so the script's own event keeps its placeholders and can be resolved afresh
// when it is applied again.
platform::Json FilmLab::resolved(const platform::Json& value) const {
    platform::Json out = value;
    resolveInPlace(out);
    return out;
}

// Replaces the two placeholders with ids the surface holds at this moment, going through nested
// arrays and objects. Only a string that is the whole placeholder matches: "$enter" is replaced,
// "see $enter" is left alone.
void FilmLab::resolveInPlace(platform::Json& value) const {
    if (value.is_string()) {
        // `text` refers into `value`, so it must not be read once `value` has been assigned.
        const auto& text = value.get_ref<const std::string&>();
        if (text == "$enter") {
            value = surface_.composeEditing().lastQueuedSubmitId;
        } else if (text == "$mic") {
            value = surface_.composeEditing().dictationCaptureId;
        }
        return;
    }
    if (value.is_structured()) {
        for (auto& item : value) resolveInPlace(item);
    }
}

// Placeholders are resolved before the event runs, so "$enter" means the submit queued by an
// earlier event, not one this event causes.
std::string FilmLab::apply(const platform::Json& event) {
    std::string caption = perform(resolved(event));
    // Whatever the event deferred to the next turn is in place before the next frame.
    surface_.drainFilmTurn();
    return caption;
}

// The lab's own verbs are tried first; any other type, even an empty one, is passed on as a host
// message. An event that is not an object does nothing and has no caption.
std::string FilmLab::perform(const platform::Json& event) {
    if (!event.is_object()) return {};
    const std::string t = stringOr(event, "t", "");
    if (t == "view") return applyView(event);
    if (t == "replyDelta") return applyDelta(event);
    if (t == "focus") return applyFocus();
    if (t == "type") return applyType(event);
    if (t == "backspace") return applyBackspace(event);
    if (t == "enter") return applyEnter();
    if (t == "micPress") return applyMicPress();
    if (t == "scroll") return applyScroll(event);
    return applyHostMessage(event, t);
}

// Wraps the script's short form in a full view message. With prefix "p", turn "a" is sent as "p-a"
// while the caption keeps the short "a". The full id is remembered, and later deltas and waves are
// addressed to it.
std::string FilmLab::applyView(const platform::Json& event) {
    const std::string turnId = stringOr(event, "turnId", "a");
    const std::string state = stringOr(event, "state", "reply");
    auto found = event.find("payload");
    platform::Json payload = found != event.end() && found->is_object() ? *found : platform::Json::object();

    std::string caption = "view " + state + " " + turnId;
    auto queued = payload.find("queued");
    if (queued != payload.end() && queued->is_array() && !queued->empty()) {
        caption += " queued " + std::to_string(queued->size());
    }
    currentTurn = turnPrefix + "-" + turnId;
    platform::Json message = {{"t", "view"}, {"epoch", labEpoch}, {"turnId", currentTurn}, {"seq", nextSeq_()}, {"state", state}};
    // The payload is moved away here, so the caption's queue count has to be read before this
    // point.
    message["payload"] = std::move(payload);
    surface_.handle(message);
    return caption;
}

std::string FilmLab::applyDelta(const platform::Json& event) {
    const std::string text = stringOr(event, "text", "");
    surface_.handle({{"t", "replyDelta"}, {"epoch", labEpoch}, {"turnId", currentTurn}, {"seq", nextSeq_()}, {"text", text}});
    return "delta +" + characters(text) + "ch";
}

// Gives the field the keyboard if something else has it and returns whether that was needed. These
// refocusings are counted, unlike the script's own "focus" event, which calls beginKey directly.
bool FilmLab::clickBackIn(platform::View& field) {
    if (surface_.window().firstResponder() == &field) return false;
    ++refocusClicks;
    surface_.beginKey(field);
    return true;
}

std::string FilmLab::applyFocus() {
    ComposeTextView* field = surface_.composeField();
    if (!field) return "focus (no row)";
    surface_.beginKey(*field);
    return "focus";
}

std::string FilmLab::applyType(const platform::Json& event) {
    ComposeTextView* field = surface_.composeField();
    if (!field) return "type (no row)";
    const std::string text = stringOr(event, "text", "");
    const bool refocused = clickBackIn(*field);
    // The caret goes to the end first, so typed text is appended wherever the selection stood.
    field->setSelectedRange({field->length(), 0});
    if (!text.empty()) field->insertText(text);
    return "type +" + characters(text) + "ch" + (refocused ? clickedBackIn : "");
}

std::string FilmLab::applyBackspace(const platform::Json& event) {
    ComposeTextView* field = surface_.composeField();
    if (!field) return "backspace (no row)";
    // Without a number the count is 1; zero or less deletes nothing. The caption shows the count
    // asked for, not the number of deletions made.
    const std::int64_t count = wholeCount(event, "count", 1);
    const bool refocused = clickBackIn(*field);
    field->setSelectedRange({field->length(), 0});
    // Never more deletions than the field has text for, whatever the count says.
    for (std::int64_t done = 0; done < count && field->length() > 0; ++done) {
        const std::size_t before = field->length();
        field->deleteBackward();
        // Stops when a deletion did not shorten the text; otherwise a huge count would keep
        // looping on a field that refuses to shrink.
        if (field->length() >= before) break;
    }
    return "backspace ×" + std::to_string(count) + (refocused ? clickedBackIn : "");
}

std::string FilmLab::applyEnter() {
    ComposeTextView* field = surface_.composeField();
    if (!field) return "enter (no row)";
    // Enter goes to the row's field directly and does not click back in, so it leaves
    // refocusClicks unchanged.
    field->insertNewline();
    return "enter";
}

std::string FilmLab::applyMicPress() {
    if (!surface_.composeMicButton()) return "mic press (no mic)";
    surface_.micPressed();
    // Read after the press, so the caption names the state that the press led to.
    return "mic press (" + surface_.composeEditing().rowDictation + ")";
}

std::string FilmLab::applyScroll(const platform::Json& event) {
    auto* reader = surface_.reader().replyScroll.get();
    auto metrics = reader ? surface_.replyRestMetrics() : std::nullopt;
    if (!reader || !reader->documentView() || !metrics) return "scroll (no answer)";

    // A document of 500 in a view of 200 can travel 300; one shorter than its view has a travel of
    // 0, not a negative one.
    const double travel = std::max(metrics->docH - metrics->viewH, 0.0);
    auto to = event.find("to");
    double target = 0;
    // Numbers are held within the travel, so 900 becomes 300 there. Without "to", or with a string
    // other than "bottom", the target stays at the top.
    if (to != event.end() && to->is_number()) target = std::clamp(to->get<double>(), 0.0, travel);
    if (to != event.end() && to->is_string() && to->get_ref<const std::string&>() == "bottom") target = travel;

    auto& clip = reader->contentView();
    const auto document = reader->documentView()->frame();
    // The target counts from the document's top, so the frame's own origin is added to get the
    // clip view's point.
    clip.scrollToPoint({document.minX(), document.minY() + target});
    reader->reflectScrolledClipView(clip);
    if (to != event.end() && to->is_string()) return "scroll to " + to->get<std::string>();
    return "scroll to " + wholePoints(target);
}

std::string FilmLab::applyHostMessage(platform::Json event, const std::string& t) {
    // A film never ends the run: the loop ends the film instead.
    if (t == "shutdown") {
        shutdownAsked = true;
        return t;
    }
    // An epoch given by the script is kept, so a film can also send messages from another epoch.
    if (!event.contains("epoch")) event["epoch"] = labEpoch;
    // A wave without a sequence number gets the next one together with the current turn, replacing
    // any turn it named. A wave that brings its own number is sent as written.
    if (t == "wave" && !event.contains("seq")) {
        event["seq"] = nextSeq_();
        event["turnId"] = currentTurn;
    }
    surface_.handle(event);
    return t;
}

} // namespace notch
