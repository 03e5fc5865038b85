// Return and Escape in the text fields the surface is the delegate of: the live
// call's type field sends its line, and Escape anywhere gives the keyboard back.
#include "notch-surface/surface/Surface.h"

namespace notch {

bool Surface::controlTextViewDoCommand(platform::TextField& control, platform::TextView&, std::string_view selector) {
    const bool live = cmpLiveField_ && &control == cmpLiveField_.get();
    if (live && selector == "insertNewline:") {
        companionLiveFieldSubmitted();
        return true;
    }
    if (selector != "cancelOperation:") return false;
    endKeyIfNeeded();
    emitTyped("escapeHint", live ? platform::Json{{"layer", "liveType"}} : platform::Json::object());
    return true;
}

} // namespace notch
