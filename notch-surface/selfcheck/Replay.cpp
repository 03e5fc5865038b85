/*
 * Feeds JSON message lines through the render gate and the layout engine and emits selftest lines
 * describing what came out. Text travels from run to processLine to process, which sends it by its
 * t field to a handler; the handlers update the replay's fields, and printLayout computes a layout
 * from those fields. View, delta and wave messages ask the gate first, and a refusal is reported
 * with its reason. Input without a single JSON object makes run play the built-in script instead.
 */
#include "notch-surface/selfcheck/Replay.h"

#include "notch-surface/layout/LayoutEngine.h"
#include "notch-surface/selfcheck/SelfcheckFrame.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/wire/Emit.h"
#include "notch-surface/wire/HostMessage.h"
#include "notch-surface/wire/RectJson.h"
#include "notch-surface/wire/StdinReader.h"
#include "platform/core/LineFramer.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace notch::selfcheck {

namespace {

constexpr std::size_t replyCap = Surface::replyCharactersMax;

platform::Json selftestLine() {
    platform::Json line = platform::Json::object();
    line["t"] = "selftest";
    return line;
}

void dropped(const char* what, std::string_view reason) {
    platform::Json line = selftestLine();
    line["dropped"] = what;
    line["reason"] = std::string(reason);
    emit(line);
}

std::string seqLabel(const char* prefix, const platform::Json& message) {
    return prefix + std::to_string(stampOf(message, "seq").value_or(-1));
}

std::string textOr(const platform::Json& object, const char* key) {
    if (!object.is_object()) return {};
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

platform::Rect movedRight(const platform::Rect& rect, double dx) { return {rect.x + dx, rect.y, rect.width, rect.height}; }

platform::Json parsedTokens(const Tokens& tokens) {
    platform::Json parsed = platform::Json::object();
    parsed["surface"] = hex(tokens.surface);
    parsed["accent"] = hex(tokens.teal);
    parsed["serifInk"] = hex(tokens.serifText);
    parsed["ink"] = hex(tokens.ui);
    parsed["muted"] = hex(tokens.muted);
    parsed["fontUI"] = tokens.fontUI.value_or("");
    parsed["fontSerif"] = tokens.fontSerif.value_or("");
    parsed["reducedMotion"] = tokens.reducedMotion;
    parsed["reducedTransparency"] = tokens.reducedTransparency;
    auto pushed = [&tokens](const char* key) {
        auto it = tokens.strings.find(key);
        return it == tokens.strings.end() ? std::string() : it->second;
    };
    parsed["stringSend"] = pushed("send");
    parsed["stringClearAll"] = pushed("clearAll");
    return parsed;
}

} // namespace

// The fixture geometry lets a view be laid out before a geometry line arrives. The tokens are
// shared, not copied: a config line assigns through the pointer, so other holders see the new
// values. The pointer must not be null.
Replay::Replay(std::shared_ptr<Tokens> tokens) : geometry(Frame::fixture()), tokens(std::move(tokens)) {}

// A message with no string t, or with one not listed here, is dropped without output. Geometry and
// config lines echo what was read but do not lay out again; their effect shows at the next layout
// printed.
void Replay::process(const platform::Json& message) {
    auto type = message.find("t");
    if (type == message.end() || !type->is_string()) return;
    const std::string& t = type->get_ref<const std::string&>();
    if (t == "geometry") {
        geometry = Geometry::from(message);
        platform::Json line = selftestLine();
        line["note"] = "geometry";
        line["sanitized"] = {{"notchX", round1(geometry.notchX)},
                             {"notchWidth", round1(geometry.notchWidth)},
                             {"notchHeight", round1(geometry.notchHeight)},
                             {"screenW", round1(geometry.screen.width)},
                             {"screenH", round1(geometry.screen.height)}};
        emit(line);
    } else if (t == "config") {
        *tokens = Tokens::from(message, *tokens);
        platform::Json line = selftestLine();
        line["note"] = "config";
        line["parsed"] = parsedTokens(*tokens);
        emit(line);
    } else if (t == "view") {
        view(message);
    } else if (t == "replyDelta") {
        delta(message);
    } else if (t == "wave") {
        wave(message);
    } else if (t == "editBegin") {
        editing = true;
        printLayout("editBegin");
    } else if (t == "editCancel") {
        // Cancelling returns to the payload's own opening state, which can still be editable,
        // rather than to a flat false.
        editing = Surface::draftOpensEditable(payload);
        printLayout("editCancel");
    }
}

// Both tests that can refuse stand before the first assignment, so a dropped view leaves the
// previous state, payload and text intact for later deltas and edits.
void Replay::view(const platform::Json& message) {
    auto verdict = gate.admitView(stampOf(message, "epoch"), turnOf(message, "turnId"), stampOf(message, "seq"));
    if (verdict != RenderGate::Verdict::accept) return dropped("view", rawValue(verdict));
    auto named = surfaceStateFromRaw(textOr(message, "state"));
    if (!named) return dropped("view", "unknownState");
    state = *named;
    turnChanged = gate.turnChanged;
    // The payload is replaced, not merged: a missing or non-object body becomes an empty object,
    // so a draft or receipt from the view before does not linger.
    auto body = message.find("payload");
    payload = body != message.end() && body->is_object() ? *body : platform::Json::object();
    replyText = std::string(platform::graphemePrefix(textOr(payload, "replyText"), replyCap));
    editing = Surface::draftOpensEditable(payload);
    printLayout(seqLabel("view seq=", message));
}

void Replay::delta(const platform::Json& message) {
    auto verdict = gate.admitDelta(stampOf(message, "epoch"), turnOf(message, "turnId"), stampOf(message, "seq"));
    if (verdict != RenderGate::Verdict::accept) return dropped("replyDelta", rawValue(verdict));
    auto text = message.find("text");
    if (state != SurfaceState::reply || text == message.end() || !text->is_string()) return dropped("replyDelta", "notReply");
    turnChanged = false;
    // Joining before cutting lets a combining mark at the start of the delta merge with the last
    // grapheme. With room for two graphemes, a delta of five plain letters adds two. At the cap
    // the text stays as it is, but the layout line is still printed.
    if (platform::graphemeCount(replyText) < replyCap)
        replyText = std::string(platform::graphemePrefix(replyText + text->get<std::string>(), replyCap));
    printLayout(seqLabel("delta seq=", message));
}

// Passes the same gate test as text deltas. It reports acceptance and lays nothing out, since no
// field of the picture changes; level is not read.
void Replay::wave(const platform::Json& message) {
    auto seq = stampOf(message, "seq");
    auto verdict = gate.admitDelta(stampOf(message, "epoch"), turnOf(message, "turnId"), seq);
    if (verdict != RenderGate::Verdict::accept) return dropped("wave", rawValue(verdict));
    platform::Json line = selftestLine();
    line["wave"] = "accepted";
    line["seq"] = *seq;
    emit(line);
}

void Replay::printLayout(const std::string& label) const {
    const Layout layout = LayoutEngine::compute(geometry, state, payload, replyText, editing, *tokens, std::nullopt, false);
    const double dx = layout.windowRelX;
    const platform::Rect& bar = layout.bar;
    // The smallest of three bounds, and not below zero. flareR 10 on a bar 300 wide gives 8, 7 and
    // 120, so 7; flareR 5 gives 4. The shape below grows by this on both sides: with 7, a width of
    // 300 becomes 314.
    const double flare = std::max(0.0, std::min({0.8 * layout.flareR, 7.0, 0.4 * bar.width}));
    platform::Json controls = platform::Json::object();
    for (const auto& [key, rect] : layout.controls) controls[key] = rectJSON(movedRight(rect, dx));
    platform::Json line = selftestLine();
    line["note"] = label;
    line["state"] = std::string(rawValue(state));
    line["window"] = {
        {"x", round1(dx)}, {"y", 0}, {"w", round1(layout.windowSize.width)}, {"h", round1(layout.windowSize.height)}};
    line["bar"] = rectJSON(movedRight(bar, dx));
    line["shape"] = rectJSON(platform::Rect{bar.x - flare + dx, 0, bar.width + 2 * flare, bar.height});
    line["notch"] = rectJSON(movedRight(layout.notch, dx));
    line["notchCenter"] = round1(geometry.notchX + geometry.notchWidth / 2);
    line["controls"] = std::move(controls);
    line["replyNeedsScroll"] = layout.replyNeedsScroll;
    line["turnChanged"] = turnChanged;
    line["editingDraft"] = editing;
    line["replyLen"] = platform::graphemeCount(replyText);
    emit(line);
}

void Replay::processLine(std::string_view line) {
    if (line.empty()) return;
    auto parsed = platform::parseJsonLine(line);
    if (!parsed || !parsed->is_object()) return;
    // Set for a JSON object even if its type is unknown. Blank and malformed lines do not count,
    // so input made of those still leads to the built-in script.
    replayedAnything = true;
    process(*parsed);
}

void Replay::run(std::istream& input) {
    // Held to the normal run's line cap: a longer line is dropped whole with its log line.
    platform::LineFramer framer(
        StdinReader::maxLine, [this](std::string_view line) { processLine(line); },
        [] { emitLog("dropped oversized stdin line"); });
    constexpr std::size_t chunk = 64 * 1024;
    std::string buffer(chunk, '\0');
    // A short read sets the stream's fail state but leaves bytes behind, which gcount reveals. For
    // 100000 bytes the passes take 65536 and 34464, and the third finds 0 and ends the loop.
    while (input.read(buffer.data(), static_cast<std::streamsize>(chunk)) || input.gcount() > 0) {
        framer.feed(std::string_view(buffer.data(), static_cast<std::size_t>(input.gcount())));
    }
    // Comes before the test below, so that a last line still held by the framer can count as
    // replayed.
    framer.finish();
    if (replayedAnything) return;
    for (const auto& scripted : builtInReplayScript()) processLine(scripted);
}

// Seq 7 and 8 first appear on deltas with a stale turn and a stale epoch, then again on views of
// turn c, which shows whether a refused line uses up its number. Seq 3 is sent twice as a wave.
// Near the end a geometry with a zero-sized notch is followed by a view, which puts that case to
// the layout too.
const std::vector<std::string>& builtInReplayScript() {
    static const std::vector<std::string> script = {
        R"({"t":"geometry","displayId":1,"notchX":656,"notchWidth":200,"notchHeight":32,"screen":{"x":0,"y":0,"w":1512,"h":982}})",
        R"({"t":"view","epoch":1,"turnId":"a","seq":1,"state":"hint","payload":{"hotkeyGlyph":"⌥␣"}})",
        R"({"t":"view","epoch":1,"turnId":"a","seq":2,"state":"listening","payload":{"hotkeyGlyph":"⌥␣"}})",
        R"({"t":"wave","epoch":1,"turnId":"a","seq":3,"level":0.6})",
        R"({"t":"wave","epoch":1,"turnId":"a","seq":3,"level":0.7})",
        R"({"t":"view","epoch":1,"turnId":"a","seq":4,"state":"thinking","payload":{}})",
        R"({"t":"view","epoch":1,"turnId":"b","seq":5,"state":"reply","payload":{"transcript":"alpha beta","replyText":"gamma delta epsilon","actionReceipt":"zeta","draft":{"editable":true,"revision":1,"text":"eta"},"typeRow":true}})",
        R"({"t":"replyDelta","epoch":1,"turnId":"b","seq":6,"text":" theta iota"})",
        R"({"t":"replyDelta","epoch":1,"turnId":"a","seq":7,"text":"stale-turn"})",
        R"({"t":"replyDelta","epoch":0,"turnId":"b","seq":8,"text":"stale-epoch"})",
        R"({"t":"view","epoch":0,"turnId":"z","seq":99,"state":"listening","payload":{}})",
        R"({"t":"view","epoch":1,"turnId":"c","seq":7,"state":"error","payload":{"message":"kappa lambda","retryable":true,"micHelp":true}})",
        R"({"t":"view","epoch":1,"turnId":"c","seq":8,"state":"notice","payload":{"message":"mu nu"}})",
        R"({"t":"view","epoch":1,"turnId":"c","seq":9,"state":"notif","payload":{"who":"xi","message":"omicron pi","hasAction":true}})",
        R"({"t":"view","epoch":1,"turnId":"c","seq":10,"state":"notif","payload":{"count":3}})",
        R"({"t":"view","epoch":1,"turnId":"c","seq":11,"state":"dormant","payload":{}})",
        R"({"t":"geometry","displayId":1,"notchX":0,"notchWidth":0,"notchHeight":0,"screen":{"x":0,"y":0,"w":1512,"h":982}})",
        R"({"t":"view","epoch":1,"turnId":"c","seq":12,"state":"listening","payload":{}})",
    };
    return script;
}

// Components are scaled from 0..1, rounded and clamped: 0.5 gives 127.5, then 128, printed as 80,
// and 1.2 gives ff.
std::string hex(const platform::Color& color) {
    auto byte = [](double component) { return static_cast<int>(std::clamp(std::round(component * 255), 0.0, 255.0)); };
    // A hash, six digits and the terminator fill the eight bytes exactly; the clamp to 255 keeps a
    // component at two digits.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", byte(color.red), byte(color.green), byte(color.blue));
    return text;
}

} // namespace notch::selfcheck
