// Recording one film: the surface brought to a known rest, the script's setup
// applied, then stepped by hand at 120 frames a second, every frame measured
// and the moving ones pictured, the record written and the film's line told.
#include "notch-surface/lab/FilmRecording.h"

#include "notch-surface/lab/FilmSummary.h"
#include "notch-surface/lab/FrameJumps.h"
#include "notch-surface/lab/LabFile.h"
#include "notch-surface/lab/LabJson.h"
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

std::string tOf(const platform::Json& event) {
    auto t = event.is_object() ? event.find("t") : event.end();
    return t != event.end() && t->is_string() ? t->get<std::string>() : std::string();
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
    auto name = script.is_object() ? script.find("_film") : script.end();
    if (!labEnabled || !script.is_object() || script.empty() || name == script.end() || !name->is_string() ||
        name->get_ref<const std::string&>().empty()) {
        labErrorLine("film: a script without a _film name was skipped");
        return std::nullopt;
    }
    // The run checks every script first; a film recorded on its own is held to the same bounds.
    if (auto why = refusal(script)) fail(*why);
    if (auto why = nameRefusal(script, design)) fail(*why);
    FilmRecording recording(*this, script, design);
    recording.recordStart();
    while (recording.nextFrame()) {
    }
    return recording.finish(dir);
}

FilmRecording::FilmRecording(FilmLab& lab, const platform::Json& script, const std::string& design, bool pictures)
    : lab_(lab), surface_(lab.surface()), script_(script), name_(script["_film"].get<std::string>()), design_(design),
      stem_(name_ + "-" + design), pictures_(pictures), snapshotMode_(runMode == RunMode::snapshot) {
    restOnTheSetup();
    for (const auto& event : listAt(script_, "at")) {
        events_.push_back({static_cast<std::int64_t>(FilmLab::frameOf(event)), &event});
    }
    std::stable_sort(events_.begin(), events_.end(), [](const TimedEvent& a, const TimedEvent& b) { return a.frame < b.frame; });
    lastEventFrame_ = events_.empty() ? 0 : events_.back().frame;
    lastFrame_ = std::max(static_cast<std::int64_t>(FilmLab::lengthFrame(script_)), lastEventFrame_ + 1);
    // A shutdown in the setup leaves the film its first frame only.
    if (lab_.shutdownAsked) lastFrame_ = 0;
    canvasH_ = std::max(surface_.snapshot().layout.windowSize.height, 1.0);
}

FilmRecording::~FilmRecording() {
    if (snapshotMode_) surface_.rollFilm(false);
    SurfaceLabAccess::presence(surface_).hidden = wasHidden_;
    surface_.setMicClockOverride(std::nullopt);
}

void FilmRecording::restOnTheSetup() {
    lab_.turnPrefix = "film-" + stem_;
    lab_.rowsSeen.clear();
    lab_.refocusClicks = 0;
    lab_.shutdownAsked = false;
    if (snapshotMode_) surface_.rollFilm(true);
    bool& hidden = SurfaceLabAccess::presence(surface_).hidden;
    wasHidden_ = hidden;
    hidden = true;
    surface_.resetRowDictationForLab();
    surface_.setMicClockOverride(0.0);
    surface_.handle({{"t", "config"}, {"tokens", {{"design", design_}, {"reducedMotion", false}}}});
    surface_.endKeyIfNeeded();
    surface_.clearCompose();
    lab_.apply({{"t", "view"}, {"turnId", "rest"}, {"state", "dormant"}, {"payload", platform::Json::object()}});
    for (const auto& event : listAt(script_, "setup")) lab_.apply(event);
    surface_.jumpToTarget();
    surface_.settleCompanionForLab();
    lab_.rebuildBase = surface_.rides().rebuildCount;
}

void FilmRecording::recordStart() { record(-1, {"settled start"}, pictures_, 0); }

// Nothing else moves the surface: no run-loop turn happens during a film.
void FilmRecording::advance() {
    if (surface_.springLive()) surface_.stepSpring(FilmLab::dt);
    if (surface_.workingSwapLive()) surface_.stepWorkingLineSwap(FilmLab::dt);
    if (auto clock = surface_.editors().micClockOverride) {
        surface_.setMicClockOverride(*clock + FilmLab::dt);
        surface_.dirtyMic();
    }
    surface_.stepCompanionClock(FilmLab::dt, 0);
}

bool FilmRecording::nextFrame() {
    if (next_ > lastFrame_) return false;
    const std::int64_t k = next_++;
    if (k > 0) advance();
    const auto noted = leadingChannels();
    surface_.drainFilmTurn();
    std::vector<std::string> captions;
    for (; nextEvent_ < events_.size() && events_[nextEvent_].frame == k; ++nextEvent_) {
        captions.push_back(lab_.apply(*events_[nextEvent_].event));
    }
    // A shutdown ends the film with this frame; what follows it is never played.
    if (lab_.shutdownAsked) lastFrame_ = k;
    // How far the shape moved at once with this frame's drained work and events.
    const auto now = leadingChannels();
    double barJump = 0;
    for (std::size_t i = 0; i < now.size(); ++i) barJump = std::max(barJump, std::fabs(now[i] - noted[i]));

    const bool moving = driven();
    if (moving) {
        quietSince_.reset();
    } else if (!quietSince_) {
        quietSince_ = k;
    }
    const bool inMotion = moving || k <= lastEventFrame_ || (quietSince_ && k - *quietSince_ < restTail);
    const bool pictured = !captions.empty() || k == lastFrame_ || (k % FilmLab::sampleEvery == 0 && inMotion);
    record(k, captions, pictures_ && pictured, barJump);
    return next_ <= lastFrame_;
}

std::array<double, 3> FilmRecording::leadingChannels() const {
    const auto& cur = surface_.spring().cur;
    return {cur[0], cur[1], cur[2]};
}

bool FilmRecording::driven() const { return surface_.springLive() || surface_.workingSwapLive(); }

void FilmRecording::record(std::int64_t k, const std::vector<std::string>& captions, bool capture, double barJump) {
    FilmLab::Facts fx = lab_.facts(k, captions);
    NotchView& view = SurfaceLabAccess::view(surface_);
    const JumpSight sight{view.currentBar.height, surface_.spring().springCurve, surface_.springLive()};
    measureJumps(k, fx, frames_.empty() ? nullptr : &frames_.back(), captions, barJump, sight, jumps_);
    records_.push_back(fx.json);
    const auto& target = surface_.spring().target;
    frames_.push_back({k, std::move(fx), driven(), view.currentBar, target[0], target[0] + target[1], target[2]});
    if (!capture) return;
    view.setNeedsDisplay(true);
    SurfaceLabAccess::content(surface_).setNeedsDisplay(true);
    // A picture that cannot be had or encoded leaves the frame without a cell.
    auto picture = lab_.composite()(canvasH_, stem_ + " frame " + std::to_string(k));
    if (!picture) return;
    if (auto png = picture->pngData()) cells_.push_back({k, std::move(*png), records_.back()});
}

platform::Json FilmRecording::summary() const {
    FilmAbout about;
    about.stem = stem_;
    about.name = name_;
    about.design = design_;
    about.label = lab_.label();
    about.cells = cells_.size();
    for (const auto& event : events_) about.events.push_back({event.frame, tOf(*event.event)});
    about.lastEventFrame = lastEventFrame_;
    about.wantsRow = wantsRow(listAt(script_, "setup"), listAt(script_, "at"));
    about.rowsSeen = lab_.rowsSeen.size();
    about.refocusClicks = lab_.refocusClicks;
    about.panelRebuilds = surface_.rides().rebuildCount - lab_.rebuildBase;
    about.backingScale = surfaceBackingScale;
    return filmSummary(about, frames_, records_, jumps_);
}

platform::Json FilmRecording::finish(const std::string& dir) {
    platform::Json summary = this->summary();
    platform::Json film = platform::Json::object();
    film["summary"] = summary;
    film["frames"] = records_;
    film["script"] = {{"setup", script_.contains("setup") ? script_["setup"] : platform::Json::array()},
                      {"at", script_.contains("at") ? script_["at"] : platform::Json::array()}};
    const std::string recordPath = platform::joinPath(dir, stem_ + ".json");
    auto record = labJsonFile(film);
    if (!record) FilmLab::fail("cannot write " + recordPath + ": the value cannot be written as JSON");

    // Every sheet is made before anything is written, and the record and the
    // sheets land as one set, the record last: a film that fails leaves the
    // folder as it was, and a new record always stands with its own sheets.
    const double winW = std::max(surface_.snapshot().layout.windowSize.width, 1.0);
    const std::string sheetPath = platform::joinPath(dir, stem_ + ".png");
    LabFileBytes recordFile{recordPath, std::move(*record)};
    // A film that pictured no frame still keeps its measured record; the sheet then ends the run.
    if (cells_.empty()) FilmLab::writeFilmFiles({recordFile}, sheetPath, 0);
    std::vector<LabFileBytes> files =
        FilmLab::sheetFiles(cells_, sheetCrop(frames_, winW, canvasH_), winW, canvasH_, stem_, summary, sheetPath);
    const std::size_t sheets = files.size();
    files.push_back(std::move(recordFile));
    FilmLab::writeFilmFiles(files, sheetPath, sheets);

    platform::Json line = platform::Json::object();
    line["t"] = "film";
    line["film"] = stem_;
    line["frames"] = lastFrame_ + 1;
    line["cells"] = cells_.size();
    for (const char* key :
         {"minAlpha", "maxCrop", "maxBarStepPt", "barJumps", "rowJumps", "discJumps", "textJumps", "readerJumps", "lineJumps",
          "statusJumps", "statusOutOfOrderFrames", "micJumps", "rowMissingFrames", "rowRebuilds", "panelRebuilds", "law"}) {
        line[key] = summary[key];
    }
    emit(line);
    return summary;
}

} // namespace notch
