/*
 * Turns the payload's "companion" object into a CompanionView whose fields are already cut,
 * trimmed and checked against known names. CompanionView::from starts from the defaults and hands
 * the nested objects to readStatus, readLive, readCards and takeShare, which leave the defaults
 * alone when their part is unusable. Text lengths are counted in graphemes rather than bytes, so a
 * cut does not split a visible character. faceOverlay later works from the stored fields alone.
 */
#include "notch-surface/companion/CompanionView.h"

#include "notch-surface/companion/VeskFaceAsset.h"
#include "notch-surface/wire/LooseDictionary.h"
#include "notch-surface/wire/RawValues.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace notch {
namespace {

using platform::Json;

constexpr RawNames<CompanionView::Mode, 7> modeNames{{
    {CompanionView::Mode::rest, "rest"},
    {CompanionView::Mode::hover, "hover"},
    {CompanionView::Mode::status, "status"},
    {CompanionView::Mode::ptt, "ptt"},
    {CompanionView::Mode::panel, "panel"},
    {CompanionView::Mode::live, "live"},
    {CompanionView::Mode::hidden, "hidden"},
}};

constexpr RawNames<CompanionView::StatusKind, 6> statusNames{{
    {CompanionView::StatusKind::working, "working"},
    {CompanionView::StatusKind::done, "done"},
    {CompanionView::StatusKind::error, "error"},
    {CompanionView::StatusKind::callEnded, "callEnded"},
    {CompanionView::StatusKind::cancelled, "cancelled"},
    {CompanionView::StatusKind::moved, "moved"},
}};

constexpr std::array<std::string_view, 10> faceStates{"idle",     "listening", "connecting", "live",  "speaking",
                                                      "thinking", "working",   "done",       "muted", "error"};
// A phase outside this set means no call at all, because inCall() tests whether livePhase is
// empty.
constexpr std::array<std::string_view, 5> livePhases{"connecting", "listening", "speaking", "working", "reconnecting"};

template <std::size_t N>
bool among(const std::array<std::string_view, N>& set, const std::string& value) {
    return std::find(set.begin(), set.end(), value) != set.end();
}

const Json* objectAt(const Json& object, const char* key) {
    const Json* value = memberOf(object, key);
    return value && value->is_object() ? value : nullptr;
}

std::string stringAt(const Json& object, const char* key) { return textIn(object, key); }

// The first n characters, trimmed after the cut.
std::string cut(const Json& object, const char* key, std::size_t n) {
    // Leading white space uses up part of the allowance: with n = 3, "  ab" is cut to "  a" and
    // trimmed to "a".
    std::string text = stringAt(object, key);
    return std::string(platform::trimWhitespaceAndNewlines(platform::graphemePrefix(text, n)));
}

std::string lastCharacters(const std::string& text, std::size_t n) {
    std::size_t count = platform::graphemeCount(text);
    if (count <= n) return text;
    // The byte length of the leading part is the offset where the tail starts: "hello" with n = 2
    // has a prefix of 3 characters, and the text from byte 3 on is "lo".
    return text.substr(platform::graphemePrefix(text, count - n).size());
}

// Tells whether a separator starts at byte i and sets width to its length in bytes, which the
// caller must skip as a whole. The caller may step through other characters byte by byte, since
// the lead bytes 0xC2 and 0xE2 never occur inside a UTF-8 sequence.
bool isSpace(std::string_view text, std::size_t i, std::size_t& width) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    width = 1;
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') return true;
    // U+0085, U+00A0, U+2028 and U+2029 separate words as well.
    if (c == 0xC2 && i + 1 < text.size()) {
        unsigned char d = static_cast<unsigned char>(text[i + 1]);
        if (d == 0x85 || d == 0xA0) return width = 2, true;
    }
    if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80) {
        unsigned char d = static_cast<unsigned char>(text[i + 2]);
        if (d == 0xA8 || d == 0xA9) return width = 3, true;
    }
    return false;
}

// Runs of white space become one space; both ends are trimmed.
std::string words(std::string_view text) {
    std::string out;
    bool pending = false;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t width = 1;
        if (isSpace(text, i, width)) {
            // A space is only noted here and written when the next other byte arrives. Leading
            // space is dropped because out is still empty, and trailing space because nothing
            // follows it: " a \n b " becomes "a b".
            pending = !out.empty();
            i += width;
            continue;
        }
        if (pending) out += ' ';
        pending = false;
        out += text[i++];
    }
    return out;
}

double number(const Json& object, const char* key) { return numberOf(object, key).value_or(0); }

bool flag(const Json& object, const char* key) { return flagIn(object, key); }

// Reads the cards of a call. One entry that is not an object voids the whole list, even when it
// stands beyond the cap; a card without a title is merely skipped.
std::vector<CompanionView::LiveCard> readCards(const Json& live) {
    std::vector<CompanionView::LiveCard> cards;
    const Json* list = memberOf(live, "cards");
    if (!list || !list->is_array()) return cards;
    for (const auto& entry : *list)
        if (!entry.is_object()) return cards;
    std::size_t looked = 0;
    for (const auto& entry : *list) {
        // The cap counts entries looked at, not cards kept: of four entries with the first
        // untitled, the second and third are kept and the fourth is never reached.
        if (looked++ == CompanionView::cardsCap) break;
        CompanionView::LiveCard card;
        card.title = words(cut(entry, "title", CompanionView::cardTextCap));
        if (card.title.empty()) continue;
        std::string icon = cut(entry, "icon", 12);
        // An unknown icon key is dropped while the card stays, so a non-empty icon always has a
        // symbol in cardIcons().
        if (CompanionView::cardSymbol(icon)) card.icon = icon;
        card.id = cut(entry, "id", 64);
        card.working = cut(entry, "phase", 12) == "working";
        card.sub = words(cut(entry, "sub", CompanionView::cardTextCap));
        card.action = words(cut(entry, "action", 24));
        cards.push_back(std::move(card));
    }
    return cards;
}

void readLive(CompanionView& view, const Json& live) {
    std::string phase = cut(live, "phase", 16);
    // The phase is checked before anything is stored, so a view outside a call carries no label,
    // times, cards or caption from this object.
    if (!among(livePhases, phase)) return;
    view.livePhase = phase;
    view.liveLabel = cut(live, "label", 40);
    view.liveStartedAt = std::max(number(live, "startedAt"), 0.0);
    view.freeCancelUntil = std::max(number(live, "freeCancelUntil"), 0.0);
    view.muted = flag(live, "muted");
    view.liveTyping = flag(live, "typing");
    view.liveSwitch = flag(live, "switchShown");
    view.liveCards = readCards(live);
    if (const Json* caption = memberOf(live, "caption"); caption && caption->is_string())
        view.liveCaption = words(lastCharacters(caption->get<std::string>(), CompanionView::captionCap));
}

// Stores kind and text together or not at all; code that finds statusKind set can rely on a
// non-empty statusText.
void readStatus(CompanionView& view, const Json& status) {
    auto kind = fromRawName(statusNames, cut(status, "kind", 16));
    if (!kind) return;
    std::string text = cut(status, "text", CompanionView::textCap);
    if (text.empty()) return;
    view.statusKind = kind;
    view.statusText = text;
}

} // namespace

const std::array<std::pair<std::string_view, std::string_view>, 10>& CompanionView::cardIcons() {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 10> icons{{
        {"check", "checkmark"},
        {"x", "xmark"},
        {"cal", "calendar"},
        {"link", "link"},
        {"doc", "doc.text"},
        {"pen", "pencil"},
        {"bell", "bell"},
        {"phone", "phone"},
        {"search", "magnifyingglass"},
        {"cart", "cart"},
    }};
    return icons;
}

std::optional<std::string> CompanionView::cardSymbol(const std::string& icon) {
    for (const auto& [key, symbol] : cardIcons())
        if (key == icon) return std::string(symbol);
    return std::nullopt;
}

void CompanionView::takeShare(const Json& value) {
    if (!value.is_object()) return;
    std::string text = words(std::string(platform::graphemePrefix(stringAt(value, "text"), 80)));
    std::string stop = words(std::string(platform::graphemePrefix(stringAt(value, "stop"), 24)));
    // Both texts are complete before either field is written, so an unusable value leaves an
    // earlier share untouched.
    if (text.empty() || stop.empty()) return;
    shareText = text;
    shareStop = stop;
}

std::optional<CompanionView> CompanionView::from(const Json& payload) {
    const Json* c = objectAt(payload, "companion");
    if (!c) return std::nullopt;
    CompanionView view;
    view.mode = fromRawName(modeNames, cut(*c, "mode", 12)).value_or(Mode::rest);
    if (const Json* status = objectAt(*c, "status")) readStatus(view, *status);
    view.unread = flag(*c, "unread");
    // Clamped before the cast, which drops the fraction: 120 gives 99, -4 gives 0 and 3.7 gives 3.
    view.badge = static_cast<int>(std::clamp(number(*c, "badge"), 0.0, 99.0));
    std::string face = cut(*c, "face", 16);
    view.face = among(faceStates, face) ? face : "idle";
    std::string expression = cut(*c, "expression", 16);
    // An unknown expression becomes empty, which is not the same as "rest": empty lets happy and
    // face choose the overlay, "rest" suppresses it.
    view.expression = VeskFaceAsset::isKey(expression) ? expression : "";
    view.happy = flag(*c, "happy");
    view.tip = flag(*c, "tip");
    view.dict = flag(*c, "dict");
    if (const Json* live = objectAt(*c, "live")) readLive(view, *live);
    if (const Json* ptt = objectAt(*c, "ptt")) {
        // Spoken words keep their last wordsCap characters, while the ghost text below keeps its
        // first cardTextCap.
        if (const Json* w = memberOf(*ptt, "words"); w && w->is_string())
            view.pttWords = words(lastCharacters(w->get<std::string>(), wordsCap));
        if (const Json* g = memberOf(*ptt, "ghost"); g && g->is_string())
            view.pttGhost = words(platform::graphemePrefix(g->get_ref<const std::string&>(), cardTextCap));
    }
    if (const Json* first = objectAt(*c, "firstRun"))
        view.firstRunStep = static_cast<int>(std::clamp(number(*first, "step"), 0.0, 2.0));
    if (const Json* share = memberOf(*c, "share")) view.takeShare(*share);
    if (const Json* keys = objectAt(*c, "keys")) {
        view.keyTalk = cut(*keys, "talk", keyCap);
        view.keyCall = cut(*keys, "call", keyCap);
        view.keyType = cut(*keys, "type", keyCap);
        view.keyMod = cut(*keys, "mod", 8);
    }
    return view;
}

// Picks the face clip by precedence: a named expression, then happy, then the face state. An
// expression of "rest" gives no overlay even when happy is set, and the faces "idle" and "live"
// fall through to none.
std::optional<std::string> CompanionView::faceOverlay() const {
    if (!expression.empty()) return expression == "rest" ? std::nullopt : std::optional<std::string>(expression);
    if (happy) return "happy";
    if (face == "listening" || face == "connecting") return "listen";
    if (face == "speaking") return "speak";
    if (face == "thinking") return "think";
    if (face == "working") return "work";
    if (face == "done") return "happy";
    if (face == "muted") return "muted";
    if (face == "error") return "concern";
    return std::nullopt;
}

} // namespace notch
