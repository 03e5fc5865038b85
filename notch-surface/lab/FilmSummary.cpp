// A film condensed: what its frames measured, and whether its motion kept the
// laws every film is judged by.
#include "notch-surface/lab/FilmSummary.h"

#include "notch-surface/wire/RectJson.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace notch {

namespace {

// Every time in the summary is a frame number or count multiplied by this, about 8.333 ms. The
// summary also reports FilmLab::fps, so the two rates must agree.
constexpr double frameMs = 1000.0 / 120;
constexpr double fullAlpha = 0.999;
constexpr double cropMin = 0.01;
constexpr double visibleAlpha = 0.01;
constexpr double foldMin = 0.001;
constexpr double faceMoveMax = 0.5;
constexpr double thumbStepMax = 20;

// Frames counted need not be neighbours: 3 blank frames spread over the film still give 25 ms.
platform::Json msOf(std::size_t count) { return round3(static_cast<double>(count) * frameMs); }

double largestOr(const std::vector<double>& values, double none) {
    return values.empty() ? none : *std::max_element(values.begin(), values.end());
}

// Only floating-point values count. A value stored as a JSON integer is treated as absent here,
// while num accepts either kind.
std::optional<double> doubleAt(const platform::Json& record, const char* key) {
    auto it = record.find(key);
    if (it == record.end() || !it->is_number_float()) return std::nullopt;
    return it->get<double>();
}

// The largest difference between neighbours that both have the value.
double maxStep(std::size_t count, const std::function<std::optional<double>(std::size_t)>& value) {
    double step = 0;
    // Written as i + 1 < count because count - 1 would wrap for an empty film. A gap breaks the
    // chain: 10, none, 30 gives a step of 0, since no two neighbours both have a value.
    for (std::size_t i = 0; i + 1 < count; ++i) {
        auto a = value(i);
        auto b = value(i + 1);
        if (a && b) step = std::max(step, std::fabs(*b - *a));
    }
    return step;
}

// Tallies over the played frames, those with k from 0 up. The starting values stand only when no
// such frame exists.
struct FrameCounts {
    double minAlpha = 1, minContent = 1, minInline = 1, minView = 1;
    std::size_t blank = 0;
    std::optional<std::int64_t> firstBlank;
    double maxCrop = 0;
    std::size_t cropFrames = 0;
    double maxVisibleCrop = 0;
    std::size_t visibleCropFrames = 0;
    std::size_t rowFrames = 0;
    std::size_t missing = 0;
    std::optional<std::int64_t> firstMissing;
    std::optional<std::int64_t> focusLost;
    std::optional<std::int64_t> settled;
};

FrameCounts countFrames(const std::vector<FilmLab::Frame>& all, std::int64_t lastEventFrame) {
    FrameCounts c;
    const FilmLab::Frame* start = nullptr;
    for (const auto& frame : all) {
        if (frame.k < 0 && !start) start = &frame;
    }
    // The settled start, recorded with a negative k, is left out of the tallies and serves only
    // here: focus can be lost only if the film began with it.
    const bool lookForFocus = start && start->fx.focused;
    bool anyFrame = false;
    for (const auto& frame : all) {
        if (frame.k < 0) continue;
        const FilmLab::Facts& fx = frame.fx;
        // The first played frame replaces the defaults instead of being compared with them, so a
        // film whose values all lie above 1 reports its true minimum.
        c.minAlpha = anyFrame ? std::min(c.minAlpha, fx.alpha) : fx.alpha;
        c.minContent = anyFrame ? std::min(c.minContent, fx.contentAlpha) : fx.contentAlpha;
        c.minInline = anyFrame ? std::min(c.minInline, fx.inlineAlpha) : fx.inlineAlpha;
        c.minView = anyFrame ? std::min(c.minView, fx.viewAlpha) : fx.viewAlpha;
        c.maxCrop = anyFrame ? std::max(c.maxCrop, fx.crop) : fx.crop;
        anyFrame = true;
        if (fx.alpha < fullAlpha) {
            ++c.blank;
            if (!c.firstBlank) c.firstBlank = frame.k;
        }
        if (fx.crop > cropMin) {
            ++c.cropFrames;
            // Crop on a surface too faint to see still counts in cropFrames, and so against the
            // crop law, but not in the visible figures.
            if (fx.alpha >= visibleAlpha) {
                c.maxVisibleCrop = c.visibleCropFrames == 0 ? fx.crop : std::max(c.maxVisibleCrop, fx.crop);
                ++c.visibleCropFrames;
            }
        }
        if (fx.box) ++c.rowFrames;
        if (fx.missing) {
            ++c.missing;
            if (!c.firstMissing) c.firstMissing = frame.k;
        }
        // A frame without a row id cannot lose focus, so a row that is simply gone is not reported
        // here.
        if (lookForFocus && !c.focusLost && fx.rowId && !fx.focused) c.focusLost = frame.k;
        // The first frame after the last event that nothing drives; later motion does not move it.
        // With the last event at frame 60 the earliest answer is 61, told as 508.333 ms.
        if (!c.settled && frame.k > lastEventFrame && !frame.live) c.settled = frame.k;
    }
    return c;
}

// The face keys and laws of a film whose frames show the companion's face.
void addFace(const std::vector<platform::Json>& records, platform::Json& summary, platform::Json& law) {
    // Works from the JSON records, not the frames. The face list holds every played record with a
    // faceAlpha; the unfolded list leaves out those whose fold has reached foldMin, because
    // folding changes the face on purpose. A record without a fold value counts as unfolded.
    std::vector<const platform::Json*> face;
    std::vector<const platform::Json*> unfolded;
    for (const auto& record : records) {
        auto k = record.find("k");
        if (!record.contains("faceAlpha") || k == record.end() || !k->is_number_integer() || k->get<std::int64_t>() < 0) {
            continue;
        }
        face.push_back(&record);
        auto fold = doubleAt(record, "faceFold");
        if (!fold || *fold < foldMin) unfolded.push_back(&record);
    }
    if (face.empty()) return;

    std::optional<double> minFaceAlpha;
    double maxMove = 0;
    const platform::Json* first = nullptr;
    for (const platform::Json* record : unfolded) {
        if (auto alpha = doubleAt(*record, "faceAlpha")) minFaceAlpha = std::min(minFaceAlpha.value_or(*alpha), *alpha);
        auto shown = record->find("face");
        if (shown == record->end() || !shown->is_object()) continue;
        if (!first) first = &*shown;
        // Movement is measured from the first unfolded face, not from the previous frame, so slow
        // drift adds up: x at 10, 10.3 and 10.6 gives 0.6 and breaks the law, though no single
        // step passes 0.3.
        for (const char* key : {"x", "y", "w", "h"}) maxMove = std::max(maxMove, std::fabs(num(*shown, key) - num(*first, key)));
    }
    // When every face frame is folded there is nothing to judge: the alpha reads 1, the movement
    // 0, and both laws hold.
    summary["minFaceAlpha"] = round3(minFaceAlpha.value_or(1));
    summary["maxFaceMovePt"] = round3(maxMove);
    summary["foldFrames"] = face.size() - unfolded.size();
    law["faceStays1"] = minFaceAlpha.value_or(1) >= fullAlpha;
    law["faceNeverMoves"] = maxMove < faceMoveMax;

    std::vector<double> thumbs;
    for (const platform::Json* record : face) {
        if (auto x = doubleAt(*record, "thumbX")) thumbs.push_back(*x);
    }
    // A step needs two readings; with fewer, the thumb keys and the thumb law are left out
    // altogether.
    if (thumbs.size() < 2) return;
    double step = 0;
    // Unlike maxStep, this joins readings across frames that have none. Positions 10, 25, 40 give
    // a largest step of 15 and a travel of 30, and the law holds because only the step is limited.
    for (std::size_t i = 1; i < thumbs.size(); ++i) step = std::max(step, std::fabs(thumbs[i] - thumbs[i - 1]));
    const auto [low, high] = std::minmax_element(thumbs.begin(), thumbs.end());
    summary["maxThumbStepPt"] = round3(step);
    summary["thumbTravelPt"] = round3(*high - *low);
    law["thumbGlides"] = step < thumbStepMax;
}

} // namespace

// Null means it never happened, which keeps it apart from 0, the film's first frame. Frame 60
// gives 500.
platform::Json msAt(std::optional<std::int64_t> k) {
    if (!k) return nullptr;
    return round3(static_cast<double>(*k) * frameMs);
}

// An absent or non-numeric value reads as 0, so a caller that must tell the two apart needs
// doubleAt.
double num(const platform::Json& record, const char* key) {
    auto it = record.find(key);
    if (it == record.end() || !it->is_number()) return 0;
    return it->get<double>();
}

// Counts and minimums skip the settled start, but the step figures run over the whole list, so a
// leap from the settled start to frame 0 shows in them.
platform::Json filmSummary(const FilmAbout& about, const std::vector<FilmLab::Frame>& frames,
                           const std::vector<platform::Json>& records, const FilmLab::Jumps& jumps) {
    const FrameCounts c = countFrames(frames, about.lastEventFrame);
    std::size_t frameCount = 0;
    for (const auto& frame : frames) frameCount += frame.k >= 0 ? 1 : 0;

    double lineOneStep = maxStep(records.size(), [&](std::size_t i) { return doubleAt(records[i], "lineOneY"); });
    double textScroll = 0;
    for (const auto& record : records) {
        if (auto y = doubleAt(record, "textScrollY")) textScroll = std::max(textScroll, std::fabs(*y));
    }
    auto frameValue = [&](auto read) {
        return maxStep(frames.size(), [&](std::size_t i) -> std::optional<double> { return read(frames[i]); });
    };
    const double barStep = frameValue([](const FilmLab::Frame& f) -> std::optional<double> { return f.bar.height; });
    // Steps compare the row's bottom edge, and only between neighbours that both have a box, so a
    // row appearing or vanishing is no step.
    const double rowStep = frameValue([](const FilmLab::Frame& f) -> std::optional<double> {
        return f.fx.box ? std::optional<double>(f.fx.box->maxY()) : std::nullopt;
    });
    const double discStep = frameValue([](const FilmLab::Frame& f) -> std::optional<double> {
        return f.fx.disc ? std::optional<double>(f.fx.disc->midY()) : std::nullopt;
    });

    // Laws are judged on the unrounded measurements and on the jump lists, not on the step
    // figures: a large maxBarStepPt alone breaks none of them.
    platform::Json law = platform::Json::object();
    law["alphaStays1"] = c.minAlpha >= fullAlpha;
    law["cropStays0"] = c.cropFrames == 0;
    law["geometryOnTheSpring"] = jumps.bar.empty() && jumps.row.empty() && jumps.disc.empty() && jumps.text.empty();
    // Fails on any frame marked missing, and also when an event asked for a row but no played
    // frame had a box.
    law["rowMeasured"] = c.missing == 0 && !(about.wantsRow && c.rowFrames == 0);
    law["readerStaysPut"] = jumps.reader.empty();
    law["linesCrossOver"] = jumps.line.empty();
    law["statusRowGlides"] = jumps.status.empty();
    law["statusRowUnderTheQuestion"] = jumps.statusOutOfOrderFrames.empty();
    law["micInkGlides"] = jumps.mic.empty();

    platform::Json events = platform::Json::array();
    for (const auto& event : about.events) {
        events.push_back({{"frame", event.frame}, {"tMs", msAt(event.frame)}, {"t", event.t}});
    }

    platform::Json s = platform::Json::object();
    s["film"] = about.stem;
    s["name"] = about.name;
    s["design"] = about.design;
    s["label"] = about.label;
    s["fps"] = FilmLab::fps;
    s["dtMs"] = round3(frameMs);
    s["frames"] = frameCount;
    s["cells"] = about.cells;
    s["pxScale"] = std::max(about.backingScale, 1.0);
    s["events"] = std::move(events);
    s["minAlpha"] = round3(c.minAlpha);
    s["minContentAlpha"] = round3(c.minContent);
    s["minInlineAlpha"] = round3(c.minInline);
    s["minViewAlpha"] = round3(c.minView);
    s["blankFrames"] = c.blank;
    s["blankMs"] = msOf(c.blank);
    s["firstBlankMs"] = msAt(c.firstBlank);
    s["maxCrop"] = round3(c.maxCrop);
    s["cropFrames"] = c.cropFrames;
    s["cropMs"] = msOf(c.cropFrames);
    s["maxVisibleCrop"] = round3(c.maxVisibleCrop);
    s["visibleCropMs"] = msOf(c.visibleCropFrames);
    s["maxBarStepPt"] = round3(barStep);
    s["maxRowStepPt"] = round3(rowStep);
    s["maxDiscStepPt"] = round3(discStep);
    s["maxLineOneStepPt"] = round3(lineOneStep);
    s["maxTextScrollPt"] = round3(textScroll);
    s["settledMs"] = msAt(c.settled);
    // An empty list gives a count of 0 and a largest jump of 0.
    auto jumpKeys = [&](const char* count, const char* largest, const std::vector<double>& list) {
        s[count] = list.size();
        if (largest) s[largest] = round3(largestOr(list, 0));
    };
    jumpKeys("barJumps", "maxBarJumpPt", jumps.bar);
    jumpKeys("rowJumps", "maxRowJumpPt", jumps.row);
    jumpKeys("discJumps", "maxDiscJumpPt", jumps.disc);
    jumpKeys("textJumps", "maxTextJumpPt", jumps.text);
    jumpKeys("readerJumps", "maxReaderJumpPt", jumps.reader);
    jumpKeys("lineJumps", "maxLineJump", jumps.line);
    jumpKeys("statusJumps", "maxStatusJumpPt", jumps.status);
    s["statusOutOfOrderFrames"] = jumps.statusOutOfOrderFrames.size();
    jumpKeys("micJumps", "maxMicJump", jumps.mic);
    s["wantsRow"] = about.wantsRow;
    s["rowFrames"] = c.rowFrames;
    s["rowMissingFrames"] = c.missing;
    s["firstRowMissingMs"] = msAt(c.firstMissing);
    // The first row seen is no rebuild: 3 rows seen mean 2 rebuilds. The test for none keeps the
    // unsigned subtraction from wrapping.
    s["rowRebuilds"] = about.rowsSeen > 0 ? about.rowsSeen - 1 : 0;
    s["focusLostMs"] = msAt(c.focusLost);
    s["refocusClicks"] = about.refocusClicks;
    s["panelRebuilds"] = about.panelRebuilds;

    platform::Json face = platform::Json::object();
    // Face keys are gathered apart so clashes can be settled below, while the face laws go
    // straight into law. This call must therefore come before law is moved into the summary.
    addFace(records, face, law);
    s["law"] = std::move(law);
    // The summary's own keys win a clash.
    for (const auto& [key, value] : face.items()) {
        if (!s.contains(key)) s[key] = value;
    }
    return s;
}

} // namespace notch
