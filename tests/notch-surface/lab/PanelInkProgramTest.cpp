// The snapshot run's pictures as a viewer sees them: whatever a scene shows,
// its text stays on the panel and never runs out over the desktop behind it.
#include "platform/core/Json.h"
#include "platform/gfx/Bitmap.h"
#include "tests/notch-surface/lab/LabPixels.h"
#include "tests/notch-surface/lab/StrayInk.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::Json;
using vesk::test::ChildProcess;
using vesk::test::pixelsOf;
using vesk::test::programPath;
using vesk::test::readFile;
using vesk::test::TempDir;

// A run is slow on a loaded machine; it is waited for, never timed.
constexpr double runSeconds = 1500;

platform::Rect rectOf(const Json& r) { return {r.value("x", 0.0), r.value("y", 0.0), r.value("w", 0.0), r.value("h", 0.0)}; }

TEST(PanelInkProgram, NoSnapshotPictureDrawsOutsideThePanel) {
    TempDir dir;
    const std::string out = dir / "shots";
    ChildProcess child(programPath("notch-surface"), {"--snapshot", out});
    child.closeStdin();
    std::vector<Json> pictures;
    for (const auto& text : child.readAllLines(runSeconds)) {
        auto line = platform::parseJsonLine(text);
        if (line && line->value("t", "") == "snapshot" && line->contains("file") && line->contains("w"))
            pictures.push_back(*line);
    }
    ASSERT_EQ(child.wait(runSeconds), 0);
    const Json layouts = Json::parse(readFile(out + "/_layouts.json"));
    ASSERT_GT(pictures.size(), 500u);
    int checked = 0;
    for (const Json& picture : pictures) {
        const std::string file = picture["file"].get<std::string>();
        const auto record = layouts.find(file);
        // A full-screen picture hangs the panel from a whole painted desktop, menus
        // and clock included; a hand-posed animation strip draws its shape where
        // its frame puts it, not at the layout's bar.
        if (record == layouts.end() || !record->contains("bar") || picture.value("fullscreen", false) ||
            file.starts_with("anim-"))
            continue;
        const platform::Bitmap pixels = pixelsOf(readFile(out + "/" + file));
        ASSERT_GT(pixels.width(), 0) << file;
        const double scale = record->value("scale", 2.0);
        const platform::Rect bar = rectOf((*record)["bar"]);
        const auto stray = vesk::test::strayInk(pixels, bar, rectOf((*record)["notch"]), scale);
        EXPECT_FALSE(stray) << file << ": ink outside the panel " << (*record)["bar"].dump() << ", " << stray->where();
        ++checked;
    }
    EXPECT_GT(checked, 200);
}

} // namespace
