// Recording one film: the surface brought to a known rest, the script's setup
// applied, then stepped by hand at 120 frames a second, every frame measured
// and the moving ones pictured, the record written and the film's line told.
#include "notch-surface/lab/FilmLab.h"

#include "notch-surface/lab/FilmSummary.h"
#include "notch-surface/lab/FrameJumps.h"
#include "notch-surface/lab/LabFile.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/wire/Emit.h"
#include "notch-surface/wire/PixelSnap.h"
#include "notch-surface/wire/RunMode.h"
#include "platform/fs/FileOperations.h"

#include <algorithm>
#include <cmath>

namespace notch {

namespace {

// Frames pictured after the surface came to rest, so its last moves show.
constexpr std::int64_t restTail = 13;
constexpr double cropMarginX = 24;
constexpr double cropMarginY = 30;

struct TimedEvent {
    std::int64_t frame = 0;
    const platform::Json* event = nullptr;
};

const platform::Json& listAt(const platform::Json& script, const char* key) {
    static const platform::Json none = platform::Json::array();
    auto found = script.find(key);
    return found != script.end() && found->is_array() ? *found : none;
}

// A film wants a type row when one of its events shows one.
bool wantsRow(const platform::Json& setup, const platform::Json& at) {
    for (const auto* list : {&setup, &at}) {
        for (const auto& event : *list) {
            if (!event.is_object()) continue;
            auto payload = event.find("payload");
            if (payload == event.end() || !payload->is_object()) continue;
            auto row = payload->find("typeRow");
            if (row != payload->end() && row->is_boolean() && row->get<bool>()) return true;
        }
    }
    return false;
}

std::vector<TimedEvent> timeline(const platform::Json& at) {
    std::vector<TimedEvent> events;
    for (const auto& event : at) events.push_back({static_cast<std::int64_t>(FilmLab::frameOf(event)), &event});
    std::stable_sort(events.begin(), events.end(), [](const TimedEvent& a, const TimedEvent& b) { return a.frame < b.frame; });
    return events;
}

std::string tOf(const platform::Json& event) {
    auto t = event.is_object() ? event.find("t") : event.end();
    return t != event.end() && t->is_string() ? t->get<std::string>() : std::string();
}

bool driven(const Surface& surface) { return surface.springLive() || surface.workingSwapLive(); }

std::array<double, 3> leadingChannels(const Surface& surface) {
    const auto& cur = surface.spring().cur;
    return {cur[0], cur[1], cur[2]};
}

// The part of the window every frame's bar and target fit in, with a margin.
platform::Rect sheetCrop(const std::vector<FilmLab::Frame>& frames, double winW, double canvasH) {
    double left = 0, right = 0, height = 0;
    bool first = true;
    for (const auto& frame : frames) {
        const double l = std::min(frame.bar.minX(), frame.targetMinX);
        const double r = std::max(frame.bar.maxX(), frame.targetMaxX);
        const double h = std::max(frame.bar.height, frame.targetH);
        left = first ? l : std::min(left, l);
        right = first ? r : std::max(right, r);
        height = first ? h : std::max(height, h);
        first = false;
    }
    left = std::max(left - cropMarginX, 0.0);
    right = std::min(right + cropMarginX, winW);
    const double width = std::max(right - left, 1.0);
    height = std::max(std::min(height + cropMarginY, canvasH), 1.0);
    return {left, 0, width, height};
}

} // namespace

std::optional<platform::Json> FilmLab::film(const platform::Json& script, const std::string& design, const std::string& dir) {
    auto nameAt = script.is_object() ? script.find("_film") : script.end();
    if (!labEnabled || !script.is_object() || script.empty() || nameAt == script.end() || !nameAt->is_string() ||
        nameAt->get_ref<const std::string&>().empty()) {
        labErrorLine("film: a script without a _film name was skipped");
        return std::nullopt;
    }
    // The run checks every script first; a film recorded on its own is held to the same bounds.
    if (auto why = refusal(script)) fail(*why);
    const std::string name = nameAt->get<std::string>();
    const std::string stem = name + "-" + design;
    Surface& surface = surface_;

    // The known rest.
    turnPrefix = "film-" + stem;
    rowsSeen.clear();
    refocusClicks = 0;
    const bool snapshotMode = runMode == RunMode::snapshot;
    if (snapshotMode) surface.rollFilm(true);
    bool& hidden = SurfaceLabAccess::presence(surface).hidden;
    const bool wasHidden = hidden;
    hidden = true;
    surface.resetRowDictationForLab();
    surface.setMicClockOverride(0.0);
    surface.handle({{"t", "config"}, {"tokens", {{"design", design}, {"reducedMotion", false}}}});
    surface.endKeyIfNeeded();
    surface.clearCompose();
    const platform::Json& setup = listAt(script, "setup");
    const platform::Json& at = listAt(script, "at");
    apply({{"t", "view"}, {"turnId", "rest"}, {"state", "dormant"}, {"payload", platform::Json::object()}});
    for (const auto& event : setup) apply(event);
    surface.jumpToTarget();
    surface.settleCompanionForLab();
    rebuildBase = surface.rides().rebuildCount;

    // The timeline.
    const std::vector<TimedEvent> events = timeline(at);
    const std::int64_t lastEventFrame = events.empty() ? 0 : events.back().frame;
    const std::int64_t lastFrame = std::max(static_cast<std::int64_t>(lengthFrame(script)), lastEventFrame + 1);
    const double canvasH = std::max(surface.snapshot().layout.windowSize.height, 1.0);

    std::vector<Frame> frames;
    std::vector<platform::Json> records;
    std::vector<Cell> cells;
    Jumps jumps;
    auto record = [&](std::int64_t k, const std::vector<std::string>& captions, bool capture, double barJump) {
        Facts fx = facts(k, captions);
        NotchView& view = SurfaceLabAccess::view(surface);
        const JumpSight sight{view.currentBar.height, surface.spring().springCurve, surface.springLive()};
        measureJumps(k, fx, frames.empty() ? nullptr : &frames.back(), captions, barJump, sight, jumps);
        records.push_back(fx.json);
        const auto& target = surface.spring().target;
        frames.push_back({k, fx, driven(surface), view.currentBar, target[0], target[0] + target[1], target[2]});
        if (!capture) return;
        view.setNeedsDisplay(true);
        SurfaceLabAccess::content(surface).setNeedsDisplay(true);
        auto picture = composite_(canvasH, stem + " frame " + std::to_string(k));
        if (!picture) return;
        if (auto png = picture->pngData()) cells.push_back({k, std::move(*png), records.back()});
    };

    record(-1, {"settled start"}, true, 0);
    std::size_t next = 0;
    std::optional<std::int64_t> quietSince;
    for (std::int64_t k = 0; k <= lastFrame; ++k) {
        if (k > 0) {
            if (surface.springLive()) surface.stepSpring(dt);
            if (surface.workingSwapLive()) surface.stepWorkingLineSwap(dt);
            if (auto clock = surface.editors().micClockOverride) {
                surface.setMicClockOverride(*clock + dt);
                surface.dirtyMic();
            }
            surface.stepCompanionClock(dt, 0);
        }
        const auto noted = leadingChannels(surface);
        surface.drainFilmTurn();
        std::vector<std::string> captions;
        for (; next < events.size() && events[next].frame == k; ++next) captions.push_back(apply(*events[next].event));
        const auto now = leadingChannels(surface);
        double barJump = 0;
        for (std::size_t i = 0; i < now.size(); ++i) barJump = std::max(barJump, std::fabs(now[i] - noted[i]));

        const bool moving = driven(surface);
        if (moving) {
            quietSince.reset();
        } else if (!quietSince) {
            quietSince = k;
        }
        const bool inMotion = moving || k <= lastEventFrame || (quietSince && k - *quietSince < restTail);
        const bool pictured = !captions.empty() || k == lastFrame || (k % sampleEvery == 0 && inMotion);
        record(k, captions, pictured, barJump);
    }

    // The film's end.
    FilmAbout about;
    about.stem = stem;
    about.name = name;
    about.design = design;
    about.label = label_;
    about.cells = cells.size();
    for (const auto& event : events) about.events.push_back({event.frame, tOf(*event.event)});
    about.lastEventFrame = lastEventFrame;
    about.wantsRow = wantsRow(setup, at);
    about.rowsSeen = rowsSeen.size();
    about.refocusClicks = refocusClicks;
    about.panelRebuilds = surface.rides().rebuildCount - rebuildBase;
    about.backingScale = surfaceBackingScale;
    platform::Json summary = filmSummary(about, frames, records, jumps);

    platform::Json film = platform::Json::object();
    film["summary"] = summary;
    film["frames"] = records;
    film["script"] = {{"setup", script.contains("setup") ? script["setup"] : platform::Json::array()},
                      {"at", script.contains("at") ? script["at"] : platform::Json::array()}};
    write(film, platform::joinPath(dir, stem + ".json"));

    const double winW = std::max(surface.snapshot().layout.windowSize.width, 1.0);
    writeSheet(cells, sheetCrop(frames, winW, canvasH), winW, canvasH, stem, summary, platform::joinPath(dir, stem + ".png"));

    platform::Json line = platform::Json::object();
    line["t"] = "film";
    line["film"] = stem;
    line["frames"] = lastFrame + 1;
    line["cells"] = cells.size();
    for (const char* key : {"minAlpha", "maxCrop", "maxBarStepPt", "barJumps", "rowJumps", "discJumps", "textJumps",
                            "readerJumps", "lineJumps", "statusJumps", "statusOutOfOrderFrames", "micJumps",
                            "rowMissingFrames", "rowRebuilds", "panelRebuilds", "law"}) {
        line[key] = summary[key];
    }
    emit(line);

    if (snapshotMode) surface.rollFilm(false);
    hidden = wasHidden;
    surface.setMicClockOverride(std::nullopt);
    return summary;
}

} // namespace notch
