// The jump measures: what moved further between two frames than the surface's
// springs could carry it in one frame.
#include "notch-surface/lab/FrameJumps.h"

#include "notch-surface/wire/RectJson.h"
#include "notch-surface/wire/SpringStep.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace notch {

namespace {

// Three rows are still measured for text jumps, four are not.
constexpr int maxRows = 4;

// The pointer leads into `record`, so it must not outlive it or a change to it.
const platform::Json* found(const platform::Json& record, const char* key) {
    auto it = record.find(key);
    return it == record.end() ? nullptr : &*it;
}

// Accepts only numbers stored as floating point; an integer is refused just like a missing key.
std::optional<double> doubleAt(const platform::Json& record, const char* key) {
    const platform::Json* value = found(record, key);
    if (!value || !value->is_number_float()) return std::nullopt;
    return value->get<double>();
}

// Two records agree on a key when both lack it or both hold equal values.
bool sameAt(const platform::Json& a, const platform::Json& b, const char* key) {
    const platform::Json* x = found(a, key);
    const platform::Json* y = found(b, key);
    if (!x || !y) return !x && !y;
    return *x == *y;
}

// While a compose field shows four rows or more its text scrolls by design.
bool passesRowTest(const platform::Json& record) {
    const platform::Json* rows = found(record, "composeRows");
    // A record without a whole-number composeRows passes the test too.
    return !rows || !rows->is_number_integer() || rows->get<std::int64_t>() < maxRows;
}

// All or nothing: one entry that is not a floating-point number discards the whole map, so
// lineJump skips the frame instead of taking the gap for zero ink.
std::optional<std::map<std::string, double>> inksAt(const platform::Json& record) {
    const platform::Json* inks = found(record, "lineInk");
    if (!inks || !inks->is_object()) return std::nullopt;
    std::map<std::string, double> out;
    for (const auto& [key, value] : inks->items()) {
        if (!value.is_number_float()) return std::nullopt;
        out[key] = value.get<double>();
    }
    return out;
}

void note(platform::Json& json, const char* key, std::vector<double>& list, double jump) {
    list.push_back(jump);
    json[key] = round3(jump);
}

// Sets the move of the box's top against what may explain it: the bar's height change and, if both
// frames have a row ride that can account for it, the box's own growth. A move of 14 with a bar
// change of 10 and a covered growth of 3 leaves 1, which is no jump. Without the ride 4 is left,
// and the full 14 is returned, not the remainder.
std::optional<double> rowJump(const FilmLab::Facts& fx, const FilmLab::Frame& prev, double dH, CompanionMotion::Curve curve) {
    if (!prev.fx.box || !fx.box) return std::nullopt;
    double covered = 0;
    if (prev.fx.rowRide && fx.rowRide) {
        const double h = std::fabs(fx.box->height - prev.fx.box->height);
        if (h <= rideStep(prev.fx.rowRide, curve) + jumpSlackPt) covered = h;
    }
    const double d = std::fabs(fx.box->minY() - prev.fx.box->minY());
    if (d - std::fabs(dH) - covered > jumpSlackPt) return d;
    return std::nullopt;
}

// Like rowJump, but with no allowance for row growth: a move of 6 while the bar changes by 5
// leaves 1 and passes.
std::optional<double> discJump(const FilmLab::Facts& fx, const FilmLab::Frame& prev, double dH) {
    if (!prev.fx.disc || !fx.disc) return std::nullopt;
    const double d = std::fabs(fx.disc->minY() - prev.fx.disc->minY());
    if (d - std::fabs(dH) > jumpSlackPt) return d;
    return std::nullopt;
}

// Both frames must pass the row test, so the step from three rows to four, or back, is not judged.
std::optional<double> textJump(const platform::Json& now, const platform::Json& before) {
    if (!passesRowTest(now) || !passesRowTest(before)) return std::nullopt;
    auto a = doubleAt(now, "textScrollY");
    auto b = doubleAt(before, "textScrollY");
    if (!a || !b) return std::nullopt;
    const double d = std::fabs(*a - *b);
    if (d > jumpSlackPt) return d;
    return std::nullopt;
}

// The outcome depends on where the reader stood before. Away from the bottom, a move beyond the
// slack counts. At the bottom, it may follow growing text freely as long as it stays there. A
// change of turn ends the comparison, since the two positions then belong to different replies.
std::optional<double> readerJump(const FilmLab::Facts& fx, const FilmLab::Frame& prev, const std::vector<std::string>& captions) {
    if (!prev.fx.reader || !fx.reader || prev.fx.reader->turn != fx.reader->turn) return std::nullopt;
    // A scroll the film asked for moves the reader on purpose.
    for (const auto& caption : captions) {
        if (caption.starts_with("scroll")) return std::nullopt;
    }
    if (!prev.fx.reader->atBottom) {
        const double d = std::fabs(fx.reader->y - prev.fx.reader->y);
        if (d > jumpSlackPt) return d;
        return std::nullopt;
    }
    if (fx.reader->atBottom) return std::nullopt;
    // Leaving the bottom always counts.
    return std::max(fx.reader->travel - fx.reader->y, barJumpMin);
}

// Returns the largest ink change over the lines of both frames. The threshold is about 0.071, so
// going from 0.40 to 0.47 passes and from 0.40 to 0.48 is a jump.
std::optional<double> lineJump(const platform::Json& now, const platform::Json& before) {
    auto a = inksAt(now);
    auto b = inksAt(before);
    if (!a || !b || !sameAt(now, before, "turn") || !sameAt(now, before, "state")) return std::nullopt;
    std::set<std::string> keys;
    for (const auto& entry : *a) keys.insert(entry.first);
    for (const auto& entry : *b) keys.insert(entry.first);
    double d = 0;
    for (const auto& key : keys) {
        auto x = a->find(key);
        auto y = b->find(key);
        // A line found in only one frame has ink 0 in the other, so one that appears at 0.5 at
        // once counts as a change of 0.5.
        d = std::max(d, std::fabs((x == a->end() ? 0 : x->second) - (y == b->end() ? 0 : y->second)));
    }
    if (d > inkJumpMin) return d;
    return std::nullopt;
}

// Returns the largest of three signs: the status row moving further than its ride, its ink
// dropping from full, and the answer's top moving further than its ride. Points and ink share one
// number, but a reported move is always above 1, since it has to exceed the slack.
std::optional<double> statusJump(const FilmLab::Facts& fx, const FilmLab::Frame& prev, CompanionMotion::Curve curve) {
    if (prev.fx.turn != fx.turn || !sameAt(fx.json, prev.fx.json, "state")) return std::nullopt;
    double jump = 0;
    if (prev.fx.status && fx.status) {
        const double d = std::fabs(fx.status->minY() - prev.fx.status->minY());
        if (d - rideStep(prev.fx.statusRide, curve) > jumpSlackPt) jump = d;
        // Only the frame that leaves full ink counts: 1 to 0.7 gives 0.3, while 0.7 to 0.5 on the
        // next frame adds nothing.
        if (prev.fx.statusInk >= 0.999 && fx.statusInk < 0.999) jump = std::max(jump, 1 - fx.statusInk);
    }
    if (prev.fx.answerTop && fx.answerTop) {
        const double d = std::fabs(*fx.answerTop - *prev.fx.answerTop);
        if (d - rideStep(prev.fx.answerRide, curve) > jumpSlackPt) jump = std::max(jump, d);
    }
    if (jump > 0) return jump;
    return std::nullopt;
}

std::optional<double> micJump(const platform::Json& now, const platform::Json& before) {
    auto a = doubleAt(now, "micInk");
    auto b = doubleAt(before, "micInk");
    if (!a || !b) return std::nullopt;
    const double d = std::fabs(*a - *b);
    if (d > inkJumpMin) return d;
    return std::nullopt;
}

// Question lines must end above the status row and waiting lines start below it, with one point of
// overlap allowed. For a status row from 100 to 120, a question line ending at 101 passes and one
// ending at 101.5 does not; a waiting line may start at 119.
bool outOfOrder(const FilmLab::Facts& fx) {
    if (!fx.status) return false;
    for (const auto& rect : fx.question) {
        if (rect.maxY() > fx.status->minY() + jumpSlackPt) return true;
    }
    for (const auto& rect : fx.waiting) {
        if (rect.minY() < fx.status->maxY() - jumpSlackPt) return true;
    }
    return false;
}

} // namespace

// Steps a copy of the ride's position and velocity by one film frame and measures the distance;
// the ride itself stays where it is.
double rideStep(const std::optional<Surface::RideChannel>& ride, CompanionMotion::Curve curve) {
    if (!ride) return 0;
    return std::fabs(springStep({ride->x, ride->v}, FilmLab::dt, curve).x - ride->x);
}

// Needs `fx.json` already filled for this frame, because the text, line and mic measures read
// their numbers from the two records rather than from the facts.
void measureJumps(std::int64_t k, FilmLab::Facts& fx, const FilmLab::Frame* prev, const std::vector<std::string>& captions,
                  double barJump, const JumpSight& sight, FilmLab::Jumps& jumps) {
    platform::Json& json = fx.json;
    // With a caption the bar's jump is written even when it is tiny, but it enters the list only
    // above the threshold.
    if (!captions.empty() || barJump > barJumpMin) json["barJumpPt"] = round3(barJump);
    if (barJump > barJumpMin) jumps.bar.push_back(barJump);

    if (prev) {
        // Signed here; the row and disc measures use its size as their allowance.
        const double dH = sight.barHeight - prev->bar.height;
        const platform::Json& before = prev->fx.json;
        if (auto jump = rowJump(fx, *prev, dH, sight.curve)) note(json, "rowJumpPt", jumps.row, *jump);
        if (auto jump = discJump(fx, *prev, dH)) note(json, "discJumpPt", jumps.disc, *jump);
        if (auto jump = textJump(json, before)) note(json, "textJumpPt", jumps.text, *jump);
        if (auto jump = readerJump(fx, *prev, captions)) note(json, "readerJumpPt", jumps.reader, *jump);
        if (auto jump = lineJump(json, before)) note(json, "lineJump", jumps.line, *jump);
        if (auto jump = statusJump(fx, *prev, sight.curve)) note(json, "statusJump", jumps.status, *jump);
        if (auto jump = micJump(json, before)) note(json, "micJump", jumps.mic, *jump);
    }

    if (outOfOrder(fx)) {
        json["statusOutOfOrder"] = true;
        // Only an overlap that stays while the shape stands still counts.
        if (!sight.springDriven) jumps.statusOutOfOrderFrames.push_back(k);
    }
}

} // namespace notch
