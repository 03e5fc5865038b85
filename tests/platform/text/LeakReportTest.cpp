// The sanitizer runs' leak suppressions set aside the font libraries' own caches
// and nothing of ours: a child that leaks through our code is reported, one that
// frees what it made is not.
#include "platform/core/LeakCheck.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/text/DataFont.h"
#include "platform/text/Font.h"
#include "platform/text/PangoParagraph.h"
#include "platform/text/TextLayout.h"
#include "platform/text/TextLibraries.h"
#include "platform/text/TextLine.h"
#include "tests/support/LeakCheckOptions.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <cstdlib>
#include <functional>
#include <optional>
#include <pango/pango.h>
#include <string>
#include <sys/wait.h>

using namespace platform;

namespace {

// The options of the sanitizer test runs, with this tree's suppression file, for
// the children; the parent's own are put back afterwards.
class ChildLeakOptions {
public:
    ChildLeakOptions() {
        save("LSAN_OPTIONS", vesk::test::leakCheckOptions());
        save("G_SLICE", "always-malloc");
    }
    ~ChildLeakOptions() {
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

private:
    void save(const std::string& name, const std::string& value) {
        const char* before = std::getenv(name.c_str());
        saved_.emplace_back(name, before ? std::optional<std::string>(before) : std::nullopt);
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Text laid out, shaped and drawn the ways the programs do, each thing freed.
void layOutAndDraw() {
    Font font = Font::system(14);
    AttributedString text("Keep an eye on the graph — שלום 你好 ☃", TextAttributes{.font = font});
    PangoLayout* layout = paragraphLayout(text, 0, text.string().size(), ParagraphStyle{}, font, 120);
    breakLines(layout);
    g_object_unref(layout);
    font.metrics();
    Bitmap bitmap(128, 64);
    GraphicsContext context(bitmap, 2);
    TextLayout(text, 120).draw(context, {2, 2});
    if (auto badge = DataFont::system(11.5)) TextLine(*badge, "drawn", Color::white()).draw(context, {2, 40});
}

// Ends the child the way a program does: the font map released, then the check.
[[noreturn]] void checkAndEnd() {
    releaseTextLibraries();
    checkLeaksNow();
    std::_Exit(0);
}

bool failed(int status) { return WIFEXITED(status) && WEXITSTATUS(status) != 0; }

struct Case {
    const char* name;
    std::function<void()> work;
    const char* report; // what the report names; nullptr when nothing may be reported
};

} // namespace

TEST(LeakReport, OnlyWhatOurCodeLosesIsReported) {
    if (!leakCheckBuild()) GTEST_SKIP() << "only a sanitizer build checks for leaks";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ChildLeakOptions options;
    const Case cases[] = {
        {"everything freed", layOutAndDraw, nullptr},
        {"a layout never released",
         [] {
             layOutAndDraw();
             Font font = Font::system(12);
             AttributedString text("lost", TextAttributes{.font = font});
             paragraphLayout(text, 0, text.string().size(), ParagraphStyle{}, font, 0);
         },
         "detected memory leaks.*platform::paragraphLayout"},
        {"a cairo surface kept past its bitmap",
         [] {
             layOutAndDraw();
             Bitmap bitmap(16, 16);
             cairo_surface_reference(bitmap.surface());
         },
         "detected memory leaks.*libcairo.*platform::Bitmap::Bitmap"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.report) {
            EXPECT_EXIT((c.work(), checkAndEnd()), failed, c.report);
        } else {
            EXPECT_EXIT((c.work(), checkAndEnd()), ::testing::ExitedWithCode(0), "");
        }
    }
}
