/*
 * Plays fixture scenes into a SnapshotRun one after another, sending views and messages and asking
 * for a picture under a fixed name after each scene. All scenes share the one run and its surface,
 * so whatever one leaves behind is where the next begins. The helpers that switch to another notch
 * fixture therefore send the physical notch again before they return. defaultScenes puts this
 * opening before the studies, and closeDefaultRun clears the row before handing the run to
 * faceRun.
 */
#include "notch-surface/lab/DefaultScenes.h"

#include "notch-surface/lab/LabFixtures.h"
#include "notch-surface/lab/MotionRuns.h"
#include "notch-surface/lab/SnapshotRun.h"

#include <string>

namespace notch {

namespace {

struct Option {
    int n;
    const char* suffix;
};

// Like Option, with the field's placeholder added: n feeds both the view's turn id and its style
// value, and the suffix completes the picture's name.
struct PlaceholderOption {
    int n;
    const char* placeholder;
    const char* suffix;
};

// The first picture is taken before any notch fixture is sent here, so it shows the geometry the
// run came in with.
void islandScenes(SnapshotRun& run) {
    run.sendView("a1", "dormant", platform::Json::object());
    run.render("A1-dormant.png");

    run.send(fixtures::wideIsland());
    run.sendView("vi1", "dormant", platform::Json::object());
    run.render("VI1-virtual-island-rest.png");
    run.sendView("vi2", "hint", {{"hotkeyGlyph", "⌥Space"}});
    run.render("VI2-virtual-island-hover.png");
    run.sendView("vi3", "listening", platform::Json::object());
    // The waves carry the same id as the listening view just sent, and they go in before the
    // picture is taken.
    run.feedWaves("vi3", 40);
    run.render("VI3-virtual-island-listening.png");
    // Back to rest on the island before the notch returns.
    run.sendView("vi4", "dormant", platform::Json::object());
    run.send(fixtures::physicalNotch());
}

void optionScenes(SnapshotRun& run) {
    // For n = 2 this sends turn "ob2" and renders "OPT-bubble-C-outline.png".
    for (auto [n, suffix] :
         {Option{0, "A-current"}, Option{1, "B-bolder-pill"}, Option{2, "C-outline"}, Option{3, "D-quiet-large"}}) {
        run.sendView("ob" + std::to_string(n), "reply", fixtures::meetingPair({{"_bub", n}}));
        run.render(std::string("OPT-bubble-") + suffix + ".png");
    }
    for (auto [n, placeholder, suffix] :
         {PlaceholderOption{5, "Ask Vesk…", "E-bare-askvesk"}, PlaceholderOption{6, "Ask anything…", "F-hairline-askanything"},
          PlaceholderOption{7, "Write to Vesk…", "G-whisperpill-writetovesk"}}) {
        // The longer prefix gives ids "ot25" to "ot27", which stay apart from the "ot0" to "ot3"
        // of the loop below.
        run.sendView("ot2" + std::to_string(n), "reply",
                     fixtures::meetingPair({{"_type", n}, {"_ph", placeholder}, {"typeRow", true}}));
        run.render(std::string("OPT2-typerow-") + suffix + ".png");
    }
    for (auto [n, suffix] : {Option{0, "A-current"}, Option{1, "B-pill"}, Option{2, "C-underline"}, Option{3, "D-framed"}}) {
        run.sendView("ot" + std::to_string(n), "reply", fixtures::meetingPair({{"_type", n}, {"typeRow", true}}));
        run.render(std::string("OPT-typerow-") + suffix + ".png");
    }
    run.sendView("od1", "reply", fixtures::meetingPair({{"_drop", true}}));
    run.render("OPT-drop-to-attach.png");
    run.sendView("ol1", "notif", {{"who", "Vesk"}, {"message", fixtures::callNotice}, {"link", fixtures::meetingLink}});
    run.render("OPT-notif-with-link.png");
}

void beadScenes(SnapshotRun& run) {
    run.send(fixtures::narrowBead());
    run.sendView("og1", "dormant", platform::Json::object());
    run.render("OPT-granola-bead-rest.png");
    run.sendView("og2", "listening", platform::Json::object());
    run.feedWaves("og2", 36);
    run.render("OPT-granola-bead-listening.png");
    run.send(fixtures::physicalNotch());
}

} // namespace

void firstScenes(SnapshotRun& run) {
    islandScenes(run);
    optionScenes(run);
    beadScenes(run);
}

void defaultScenes(SnapshotRun& run) {
    firstScenes(run);
    typographyStudies(run);
    materialStudies(run);
    pressSequences(run);
    keycapJoinGapStudies(run);
    productionRowScenes(run);
    letteredScenes(run);
    animationStrips(run);
    neoScenes(run);
    composeDictationScenes(run);
}

void closeDefaultRun(SnapshotRun& run) {
    // The catalogue ends with the compose and dictation scenes, so their state is cleared from the
    // shared surface before faceRun uses it.
    run.surface().resetRowDictationForLab();
    run.surface().clearCompose();
    // The face sheet draws the companion face, so the design is switched first.
    faceRun(run);
}

} // namespace notch
