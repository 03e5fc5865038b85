/*
 * Supplies the polish checks with a reply payload and with one hosted surface to push it into.
 * Pushes go out through the section's sender, and the accessors read the surface's current
 * snapshot or compose field on each call, so a check sees what its last push left. Where there is
 * no compose row, lookups come back empty and the typing helpers do nothing.
 */
#include "notch-surface/selfcheck/PolishFixtures.h"

#include "notch-surface/surface/ComposeTextView.h"
#include "notch-surface/surface/Surface.h"
#include "platform/ui/ScrollView.h"

namespace notch::selfcheck {

using platform::Json;
using platform::Rect;

Json polishReply() {
    return {{"transcript", std::string(readerQuestion)},
            {"replyText", "Thursday from 9 to 11, and Friday after 2."},
            {"typeRow", true}};
}

std::vector<std::string> historyTexts(const Json& payload) {
    std::vector<std::string> texts;
    const auto rows = payload.find("history");
    if (rows == payload.end() || !rows->is_array()) return texts;
    // A row that is not an object still adds an empty string, so indexes into the result match the
    // payload's rows.
    for (const auto& row : *rows) texts.push_back(row.is_object() ? row.value("text", "") : "");
    return texts;
}

void PolishSurface::push(const std::string& turn, const Json& payload, const std::string& state) {
    sender_.push(s(), turn, payload, state);
}

ComposeTextView* PolishSurface::cv() { return s().composeField(); }

platform::View* PolishSurface::rowView() {
    ComposeTextView* view = cv();
    return view ? view->enclosingScrollView() : nullptr;
}

std::optional<Rect> PolishSurface::row() {
    const platform::View* scroll = rowView();
    return scroll ? std::optional<Rect>(scroll->frame()) : std::nullopt;
}

std::optional<Rect> PolishSurface::control(const std::string& key) { return s().snapshot().layout.control(key); }

// The null test comes first, so a missing view cannot match a window whose first responder is also
// null.
bool PolishSurface::firstResponderIs(const ComposeTextView* view) { return view && s().window().firstResponder() == view; }

SurfaceState PolishSurface::state() { return s().snapshot().state; }

const Json& PolishSurface::payload() { return s().snapshot().payload; }

bool PolishSurface::pending() { return payload().value("pending", false); }

std::string PolishSurface::transcript() { return payload().value("transcript", ""); }

void PolishSurface::type(const std::string& text) {
    if (ComposeTextView* view = cv()) {
        // Focus is taken before the text goes in; insert() skips this step and relies on an
        // earlier type() or beginKey().
        s().beginKey(*view);
        view->insertText(text);
    }
}

void PolishSurface::insert(const std::string& text) {
    if (ComposeTextView* view = cv()) view->insertText(text);
}

void PolishSurface::pressReturn() {
    if (ComposeTextView* view = cv()) view->insertNewline();
}

} // namespace notch::selfcheck
