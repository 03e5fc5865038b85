/*
 * Answers the window's key equivalents. The static matchers hold no state and only turn modifiers
 * and characters into a mode number, a yes or no, or a selector name. performKeyEquivalent tries
 * them in a fixed order, offering most keys to the surface before sending an action to the
 * responder or application. A surface that returns false lets the key travel on, and a final false
 * tells the caller that nobody took it.
 */
#include "notch-surface/view/NotchWindow.h"

#include "platform/ui/Application.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/View.h"

#include <cctype>

namespace notch {
namespace {

// The masked flags must equal command exactly: adding shift, control or option fails the match,
// while flags outside the mask are ignored.
bool commandAlone(unsigned modifiers) {
    return (modifiers & NotchWindow::editingModifierMask) == platform::ModifierFlags::command;
}

bool shiftCommand(unsigned modifiers) {
    return (modifiers & NotchWindow::editingModifierMask) == (platform::ModifierFlags::shift | platform::ModifierFlags::command);
}

// The one character a key made, lower-cased; none for anything else.
std::optional<char> single(std::string_view characters) {
    // Size counts bytes, so a character encoded in several bytes gives none. The cast to unsigned
    // char matters because tolower is undefined for negative values other than EOF.
    if (characters.size() != 1) return std::nullopt;
    return static_cast<char>(std::tolower(static_cast<unsigned char>(characters[0])));
}

} // namespace

NotchWindow::NotchWindow(platform::Application& application, const platform::Rect& contentRect, unsigned styleMask)
    : platform::Window(application, contentRect, styleMask) {}

std::optional<int> NotchWindow::companionModeKey(unsigned modifiers, std::string_view characters) {
    auto c = single(characters);
    if (!commandAlone(modifiers) || !c || *c < '1' || *c > '3') return std::nullopt;
    return *c - '0';
}

bool NotchWindow::isComposeUndo(unsigned modifiers, std::string_view characters) {
    return commandAlone(modifiers) && single(characters) == 'z';
}

std::optional<std::string_view> NotchWindow::undoRedoSelector(unsigned modifiers, std::string_view characters) {
    // single has already lower-cased the key, so a shifted Z matches too and the modifiers alone
    // separate undo from redo.
    if (single(characters) != 'z') return std::nullopt;
    if (commandAlone(modifiers)) return "undo:";
    if (shiftCommand(modifiers)) return "redo:";
    return std::nullopt;
}

bool NotchWindow::isCommandSubmit(unsigned modifiers, std::string_view characters) {
    auto c = single(characters);
    return commandAlone(modifiers) && (c == '\r' || c == '\n' || c == '\x03');
}

std::optional<std::string_view> NotchWindow::editingSelector(unsigned modifiers, std::string_view characters) {
    if (!commandAlone(modifiers)) return std::nullopt;
    // No single character becomes a null character, which no case matches, so it ends in the
    // default.
    switch (single(characters).value_or('\0')) {
    case 'c': return "copy:";
    case 'x': return "cut:";
    case 'v': return "paste:";
    case 'a': return "selectAll:";
    default: return std::nullopt;
    }
}

bool NotchWindow::performKeyEquivalent(const platform::Event& event) {
    if (platform::Window::performKeyEquivalent(event)) return true;
    const unsigned modifiers = event.modifierFlags;
    const std::string_view characters = event.charactersIgnoringModifiers;
    if (auto n = companionModeKey(modifiers, characters); n && surface && surface->companionModeKey(*n)) return true;
    // Command-Z first tries to restore the compose text. Only if that fails does it become an
    // ordinary undo; redo skips this step.
    if (isComposeUndo(modifiers, characters) && surface && surface->restoreComposeFromRecovery(std::nullopt)) return true;
    if (auto action = undoRedoSelector(modifiers, characters)) {
        if (firstResponder() && firstResponder()->tryToPerform(*action)) return true;
        // Undo and redo end here whether or not anyone performs them; nothing below sees them.
        return application() && application()->sendAction(*action);
    }
    if (isCommandSubmit(modifiers, characters) && surface && surface->commandReturnSubmit()) return true;
    auto action = editingSelector(modifiers, characters);
    if (!action) return false;
    if (surface) {
        // The surface may claim paste, select all and copy. Cut has no such step and goes straight
        // to the application, as do the other three when refused.
        if (*action == "paste:" && surface->armComposeForPaste(platform::Pasteboard::general(), std::nullopt)) return true;
        if (*action == "selectAll:" && surface->selectWholeThread()) return true;
        if (*action == "copy:" && surface->copyThreadSelection()) return true;
    }
    return application() && application()->sendAction(*action);
}

} // namespace notch
