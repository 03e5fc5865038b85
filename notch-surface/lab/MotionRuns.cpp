/*
 * Holds two picture runs. faceRun switches the surface to the companion design and renders its
 * sheets; logoRun keeps hold of the logo asset and plays LogoScript over it. The script writes
 * contact sheets and the motion records from the asset, then drives the surface with messages and
 * sets the view's logo time before taking pictures. Settings carry over from one step to the next,
 * so the order in play() matters.
 */
#include "notch-surface/lab/MotionRuns.h"

#include "notch-surface/lab/CompanionFixtureRenders.h"
#include "notch-surface/lab/FaceSheet.h"
#include "notch-surface/lab/LabFile.h"
#include "notch-surface/lab/LabFixtures.h"
#include "notch-surface/lab/LabSheet.h"
#include "notch-surface/lab/LogoContactSheet.h"
#include "notch-surface/lab/MotionParity.h"
#include "notch-surface/lab/SnapshotMode.h"
#include "notch-surface/lab/SnapshotRun.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/wire/Emit.h"
#include "platform/fs/FileOperations.h"

#include <array>
#include <string>
#include <vector>

namespace notch {

namespace {

using platform::Json;

// Moments of the logo around the points where its motion can jump.
constexpr double pirouetteBase = 30;
// Added to pirouetteBase, so 2.65 is pictured at 32.65. The position in the list becomes the
// number in the seam pictures' names, here 06; inserting or reordering values renames the pictures
// after them.
constexpr std::array<double, 10> pirouetteOffsets = {0,   0.35, 0.36666666666666664, 0.7,  0.8,
                                                     1.3, 2.65, 2.6666666666666665,  3.18, 3.2};
// Ten values, as many as the contact sheet has columns; an eleventh would be painted outside it.
constexpr std::array<double, 10> expressionTimes = {0, 1.4, 4.4, 6.55, 10.9, 13.7, 16.7, 19.8, 20.6, 23.9};
constexpr double loopSeamSlack = 0.001;
constexpr double clipPoseShare = 0.35;
constexpr double notificationTime = 2.2;
constexpr double restingTime = 38.3;
constexpr const char* parityFile = "_vesk-native-motion-parity.json";

// %02d: at least two digits.
std::string twoDigits(int number) {
    // 7 becomes "07", 12 stays "12" and 123 keeps its three digits.
    std::string digits = std::to_string(number);
    if (number >= 0 && number < 10) digits.insert(digits.begin(), '0');
    return digits;
}

// A clip's identifier names files: one that would reach outside the folder is refused.
bool usableInFileName(const std::string& id) { return id.find('/') == std::string::npos && id.find('\0') == std::string::npos; }

std::vector<double> pirouetteMoments() {
    std::vector<double> moments;
    for (double offset : pirouetteOffsets) moments.push_back(pirouetteBase + offset);
    return moments;
}

// Holds references only, so the run and the logo must outlive it. `view_` is taken from `surface_`
// and `surface_` from `run_`, which is why the members are declared in that order.
class LogoScript {
public:
    LogoScript(SnapshotRun& run, const VeskMotionAsset& logo)
        : run_(run), surface_(run.surface()), view_(SurfaceLabAccess::view(surface_)), logo_(logo) {}

    void play() {
        sheet("pirouette", pirouetteMoments());
        sheet("expressions", {expressionTimes.begin(), expressionTimes.end()});
        parity();
        // The sheets and records above are drawn from the asset itself and do not need this
        // config; the surface pictures that follow want motion on.
        run_.send({{"t", "config"}, {"tokens", {{"reducedMotion", false}, {"workingGlyph", "corvane"}}}});
        strips();
        states();
        for (const std::string material : {"solid", "pearl"}) seams(material);
    }

private:
    void take(double logoTime, const std::string& file) {
        // Set directly before the render, so the picture shows the logo at this time and not at
        // the one the view last held.
        view_.logoTime = logoTime;
        run_.render(file);
    }

    void sheet(const std::string& name, const std::vector<double>& moments) {
        // The lambda captures by reference, which holds because writeLabSheet calls it before
        // returning.
        writeLabSheet(run_, "VESK-" + name + "-native-contact-sheet.png", LogoContactSheet::size,
                      [&](platform::GraphicsContext& context) { LogoContactSheet::paint(context, logo_, moments); });
    }

    void parity() {
        // When the records cannot be written whole there is no text, and no file is made.
        if (auto text = MotionParity::fileText(logo_)) writeLabFileReported(platform::joinPath(run_.outDir(), parityFile), *text);
    }

    // The hint and working pictures of each clip at 35 % into it, after the expression part.
    void strips() {
        // Clips run end to end from here. With an expression part of 24 and a first clip of 10,
        // that clip is posed at 24 + 0.35 × 10 = 27.5 and the next one starts at 34.
        double start = logo_.expression ? logo_.expression->duration : 0;
        for (std::size_t k = 0; k < logo_.score.motions.size(); ++k) {
            const auto& clip = logo_.score.motions[k];
            const double t = start + clipPoseShare * clip.duration;
            // File numbers start at 02 for the first clip, while the turn ids below count from 0.
            const std::string number = twoDigits(static_cast<int>(k) + 2);
            if (!usableInFileName(clip.id)) {
                labErrorLine("snapshot: clip id not usable in a file name: " + clip.id);
                // A skipped clip still takes up its time; without this the clips after it would be
                // posed too early.
                start += clip.duration;
                continue;
            }
            run_.sendView("logo-hint-" + std::to_string(k), "hint", {{"hotkeyGlyph", "⌥Space"}});
            take(t, "VESK-" + number + "-" + clip.id + "-hint.png");
            run_.sendView("logo-working-" + std::to_string(k), "thinking", Json::object());
            // take() is not used here because jumpToTarget has to run between setting the time and
            // rendering, so that the working picture shows the surface at its target.
            view_.logoTime = t;
            surface_.jumpToTarget();
            run_.render("VESK-" + number + "-" + clip.id + "-working.png");
            start += clip.duration;
        }
    }

    void states() {
        run_.sendView("logo-notif", "notif", {{"items", Json::array({{{"message", "Your update is ready"}, {"at", "2:47pm"}}})}});
        take(notificationTime, "VESK-notification-header.png");
        run_.sendView("logo-pending", "reply",
                      {{"transcript", "Catch me up on the plan"},
                       {"replyText", ""},
                       {"pending", true},
                       {"typeRow", true},
                       {"workingLine", "Reading the planning thread"}});
        take(restingTime, "VESK-inline-pending.png");
        // A wide display without a housing: the surface is a virtual island from here on.
        run_.send(fixtures::wideIsland());
        run_.sendView("logo-island", "dormant", Json::object());
        take(restingTime, "VESK-island-rest.png");
        // No new view or time is sent: the island of the picture before is rendered again, now
        // with reduced motion.
        run_.send({{"t", "config"}, {"tokens", {{"reducedMotion", true}}}});
        run_.render("VESK-reduced-motion.png");
    }

    void seams(const std::string& material) {
        // states() leaves reduced motion on, so it is turned off again here, along with the change
        // of material. The wide island display stays in effect.
        run_.send({{"t", "config"}, {"tokens", {{"reducedMotion", false}, {"material", material}}}});
        run_.sendView("logo-turn-" + material, "hint", {{"hotkeyGlyph", "⌥Space"}});
        for (int k = 0; k < static_cast<int>(pirouetteOffsets.size()); ++k)
            take(pirouetteBase + pirouetteOffsets[k], "VESK-pirouette-" + material + "-" + twoDigits(k) + ".png");
        for (int k = 0; k < static_cast<int>(expressionTimes.size()); ++k)
            take(expressionTimes[k], "VESK-expression-" + material + "-" + twoDigits(k) + ".png");
        const double duration = logo_.duration();
        // Just before, at and just after the end of the cycle, so a jump at the wrap shows between
        // pictures 00, 01 and 02. A duration of 72.8 gives 72.799, 72.8 and 72.801.
        const std::array<double, 3> loop = {duration - loopSeamSlack, duration, duration + loopSeamSlack};
        for (int k = 0; k < static_cast<int>(loop.size()); ++k)
            take(loop[k], "VESK-loop-seam-" + material + "-" + twoDigits(k) + ".png");
        // The list MotionParity samples too, so these pictures and the recorded poses cover the
        // same instants.
        for (int k = 0; k < static_cast<int>(MotionParity::turnSeamTimes.size()); ++k)
            take(MotionParity::turnSeamTimes[k], "VESK-turn-seam-" + material + "-" + twoDigits(k) + ".png");
    }

    SnapshotRun& run_;
    Surface& surface_;
    NotchView& view_;
    const VeskMotionAsset& logo_;
};

} // namespace

void faceRun(SnapshotRun& run) {
    // Sent before either render, so both are made in the companion design with motion reduced.
    run.send({{"t", "config"}, {"tokens", {{"design", "companion"}, {"reducedMotion", true}}}});
    renderFaceSheet(run);
    renderCompanionFixtures(run);
}

void logoRun(SnapshotRun& run) {
    // Held for the run: a later config may load another.
    const std::shared_ptr<const VeskMotionAsset> logo = SurfaceLabAccess::view(run.surface()).logo;
    if (!logo) {
        emitLog("snapshot: logo assets missing");
        // The dereference below relies on this call not returning.
        flushAndExit(1);
    }
    LogoScript(run, *logo).play();
}

} // namespace notch
