/*
 * Exercises the small views around the notch one by one: the whisper chip, the call tile, the
 * logo, the question lift and the compose field. Most are built without a window and either
 * rendered to a bitmap at scale 2 or asked directly for their hit test, layer or cursor. The
 * decorative ones have to let clicks through, whereas the compose field passes presses on to its
 * editor.
 */
#include "ViewTestSupport.h"

#include "notch-surface/layout/TextMeasure.h"
#include "notch-surface/view/CallTileView.h"
#include "notch-surface/view/ComposeClipView.h"
#include "notch-surface/view/ComposeFieldView.h"
#include "notch-surface/view/QuestionLiftView.h"
#include "notch-surface/view/VeskLogoView.h"
#include "notch-surface/view/WhisperChipView.h"
#include "platform/gfx/Symbol.h"
#include "platform/ui/Event.h"

#include <gtest/gtest.h>

namespace notch {
namespace {

using platform::Rect;

TEST(SmallViews, WhisperChipSizes) {
    platform::Font font = platform::Font::system(10.5, platform::FontWeight::medium);
    struct Case {
        std::string text;
        double maxW;
        double width;
    };
    // The width is the text's, rounded up to whole points, plus 14 of padding. Empty text
    // therefore still gives 14, a long one stops at the maximum, and a negative maximum gives 0.
    double saved = std::ceil(TextMeasure::width("Saved", font)) + 14;
    const Case cases[] = {
        {"", 200, 14},
        {"Saved", 200, saved},
        {"A whisper far wider than the chip may ever be", 60, 60},
        {"Saved", -5, 0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(WhisperChipView::size(c.text, font, c.maxW).width, c.width) << c.text;
    EXPECT_GT(WhisperChipView::size("Saved", font, 200).height, 6);
}

TEST(SmallViews, WhisperChipCutsALongTextAtItsEnd) {
    WhisperChipView chip(Rect{0, 0, 80, 20});
    std::string text = "A whisper far wider than the chip may ever be";
    chip.setText(text);
    platform::Bitmap bitmap = platform::renderToBitmap(chip, 2);
    EXPECT_NE(bitmap.pixel(4, 20), platform::Color::clear()) << "the fill";
    EXPECT_EQ(chip.hitTest({10, 10}), nullptr);
    EXPECT_FALSE(chip.isAccessibilityElement());

    // Drawing clears the pending redraw left by the first setText. Without it the check below
    // would fail whatever the second call did.
    chip.displayIfNeeded();
    chip.setText(text);
    EXPECT_FALSE(chip.needsDisplay()) << "the same text does not redraw";
    chip.setInk(platform::Color::black());
    EXPECT_TRUE(chip.needsDisplay());
}

// At scale 2 the tile is 56 pixels wide, so row 28 runs through its middle. Pixel 0 lies outside
// the disc, and pixel 2, 1 pt in, is already full colour.
TEST(SmallViews, CallTileDrawsADiscAndThePhone) {
    CallTileView tile(Rect{0, 0, 28, 28});
    platform::Bitmap bitmap = platform::renderToBitmap(tile, 2);
    EXPECT_EQ(bitmap.pixel(0, 28).alpha, 0);
    EXPECT_NEAR(bitmap.pixel(2, 28).red, 0xf5 / 255.0, 2.0 / 255) << "the disc reaches 0.5 pt from the edge";
    // The exact outline of the phone is left open: one dark pixel in the middle region, 8 to 20
    // pt, is enough.
    bool darkInk = false;
    for (int y = 16; y < 40; ++y)
        for (int x = 16; x < 40; ++x)
            if (bitmap.pixel(x, y).red < 0.2) darkInk = true;
    EXPECT_TRUE(darkInk) << "the phone in #0b0b0c in the middle";
    EXPECT_EQ(tile.hitTest({14, 14}), nullptr);
}

TEST(SmallViews, SymbolTable) {
    for (const char* name : {"xmark", "checkmark", "arrow.up", "phone.fill", "mic", "mic.slash", "arrow.clockwise"})
        EXPECT_TRUE(platform::Symbol::named(name, 12)) << name;
    // An unknown name and a size that is not a number both give an empty result, so callers can
    // test it before drawing.
    EXPECT_FALSE(platform::Symbol::named("sparkles", 12));
    EXPECT_FALSE(platform::Symbol::named("xmark", std::nan("")));
}

// The logo view owns no artwork: it asks its glyph source, here the notch view, which draws its
// logo asset. The spy records the rectangle and alpha that arrive at the end of this chain.
TEST(SmallViews, LogoViewAndLiftDrawThroughTheNotchView) {
    auto notch = std::make_shared<NotchView>();
    auto spy = std::make_shared<test::SpyAsset>();
    notch->logo = spy;
    VeskLogoView logo(Rect{0, 0, 20, 20});
    logo.glyphSource = notch.get();
    test::Canvas canvas(20, 20);
    logo.draw(canvas.context, logo.bounds());
    ASSERT_EQ(spy->calls.size(), 1u);
    EXPECT_EQ(spy->calls[0].rect, (Rect{0, 0, 20, 20}));
    EXPECT_EQ(spy->calls[0].alpha, 1);
    EXPECT_EQ(logo.hitTest({5, 5}), nullptr);

    notch->drawLogo(canvas.context, {0, 0, 20, 20}, 0.01);
    notch->drawLogo(canvas.context, {0, 0, 2, 20}, 1);
    // The one call is left from the logo view, so neither of the two drawings above reached the
    // asset.
    EXPECT_EQ(spy->calls.size(), 1u) << "alpha 0.01 or a 2-pt side draws nothing";

    QuestionLiftView lift(Rect{0, 0, 50, 50});
    EXPECT_EQ(lift.hitTest({5, 5}), nullptr);
    EXPECT_FALSE(lift.isAccessibilityElement());
}

// A text view that counts the presses it is handed.
struct CountingEditor : platform::TextView {
    using platform::TextView::TextView;
    // Counting replaces the text view's own press handling, so no caret or selection work runs in
    // the test.
    int presses = 0;
    void mouseDown(const platform::Event&) override { ++presses; }
};

TEST(SmallViews, ComposeHostHandsPressesToItsEditor) {
    auto host = std::make_shared<ComposeFieldView>(Rect{0, 0, 300, 40});
    auto editor = std::make_shared<CountingEditor>(Rect{10, 5, 100, 30});
    host->addSubview(editor);
    host->editor = editor.get();
    platform::Event press;
    press.type = platform::EventType::leftMouseDown;
    // The editor covers x 10 to 110, so 250 is well outside it but still within the 300 pt host.
    press.locationInWindow = {250, 20};
    host->mouseDown(press);
    EXPECT_EQ(editor->presses, 1) << "a press outside the editor's frame still goes to it";
    EXPECT_TRUE(host->acceptsFirstMouse(&press));
    EXPECT_FALSE(host->isAccessibilityElement());
    ASSERT_TRUE(host->layer());
    EXPECT_EQ(host->layer()->cornerRadius(), 14);
    EXPECT_TRUE(host->layer()->masksToBounds());

    // Once the editor has left the host, the test holds its last reference, so the reset destroys
    // it. The press that follows has nobody to go to and must simply end.
    editor->removeFromSuperview();
    editor.reset();
    host->mouseDown(press);
}

// The layer takes the new colour at once, and the animation only covers the change on screen. The
// order of the calls matters: each one is judged against the colour and the animation left by the
// one before.
TEST(SmallViews, ComposeHostFill) {
    ComposeFieldView host(Rect{0, 0, 300, 40});
    host.setFill(platform::Color::white(), false);
    EXPECT_EQ(host.layer()->backgroundColor(), platform::Color::white());
    EXPECT_EQ(host.layer()->animation("fill"), nullptr);
    host.setFill(platform::Color::white(), true);
    EXPECT_EQ(host.layer()->animation("fill"), nullptr) << "the colour already showing starts nothing";
    host.setFill(platform::Color::black(), true);
    ASSERT_NE(host.layer()->animation("fill"), nullptr);
    EXPECT_DOUBLE_EQ(host.layer()->animation("fill")->duration, 0.12);
    EXPECT_EQ(host.layer()->backgroundColor(), platform::Color::black());
    host.setFill(platform::Color::grey(0.5), false);
    EXPECT_EQ(host.layer()->animation("fill"), nullptr) << "an unanimated fill removes the running one";
}

// The text cursor needs both conditions. An empty result means that the row has no say and leaves
// the cursor to others.
TEST(SmallViews, ComposeRowCursorRule) {
    EXPECT_EQ(ComposeClipView::rowCursor(true, true), platform::Cursor::iBeam);
    EXPECT_EQ(ComposeClipView::rowCursor(false, true), std::nullopt);
    EXPECT_EQ(ComposeClipView::rowCursor(true, false), std::nullopt);
}

} // namespace
} // namespace notch
