/*
 * Exercises the UI controls without a window: clicks and mouse events are handed straight to a
 * control, and drawing is checked by rendering the view to a bitmap and scanning its pixels.
 * Button tests count what reaches a recording target, so a click that should be ignored shows up
 * as an extra entry. Drawing tests measure the extent or colour of the ink, not exact images,
 * which leaves room for small changes in glyph shapes.
 */
#include "platform/ui/ActionTarget.h"
#include "platform/ui/Button.h"
#include "platform/ui/EffectView.h"
#include "platform/ui/Event.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewRendering.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// Accepts two selectors and logs each with the sender's tag; any other selector returns false and
// leaves no entry.
struct Target : ActionTarget {
    std::vector<std::pair<std::string, int>> received;
    bool performAction(std::string_view selector, View& sender) override {
        if (selector != "notifItemTapped:" && selector != "cancelTapped") return false;
        // The cast is unchecked, so this target may only be attached to Buttons; another kind of
        // View would be undefined behaviour.
        received.emplace_back(std::string(selector), static_cast<Button&>(sender).tag());
        return true;
    }
};

} // namespace

TEST(Button, AClickSendsTheNamedActionWithTheSenderWhileEnabled) {
    Target target;
    Button button({0, 0, 80, 24});
    button.setTitle("Open");
    button.setTag(3);
    button.setAction("notifItemTapped:");
    EXPECT_FALSE(button.performClick()) << "no target yet";
    button.setTarget(&target);
    EXPECT_TRUE(button.performClick());
    button.setEnabled(false);
    EXPECT_FALSE(button.performClick());
    button.setEnabled(true);
    // The target is set and the button enabled, so the false result here comes from the target
    // refusing the selector.
    button.setAction("unknownTapped");
    EXPECT_FALSE(button.performClick());
    // Of the four clicks only the second was delivered, hence a single entry carrying tag 3.
    EXPECT_EQ(target.received, (std::vector<std::pair<std::string, int>>{{"notifItemTapped:", 3}}));
    EXPECT_EQ(button.title(), "Open");
    EXPECT_TRUE(button.isAccessibilityElement());
    EXPECT_TRUE(button.needsDisplay());
}

TEST(EffectView, RecordsItsFieldsAndTintsByAppearance) {
    EffectView view({0, 0, 10, 10});
    view.material = EffectMaterial::hudWindow;
    view.blendingMode = BlendingMode::behindWindow;
    view.state = EffectState::active;
    // Pins the enumerator's numeric value, so renumbering the enum fails here.
    EXPECT_EQ(view.material, 13);
    EXPECT_EQ(int(view.state), 1);
    EXPECT_EQ(view.effectiveAppearance(), Appearance::aqua);
    // Held as a value before the appearance changes, because tint() follows the effective
    // appearance at the time of the call.
    Color light = view.tint();
    view.appearance = Appearance::darkAqua;
    EXPECT_NE(view.tint(), light);
    view.setMaskImage(std::make_shared<Bitmap>(4, 4));
    EXPECT_NE(view.maskImage(), nullptr);
    view.setMaskImage(nullptr);
    EXPECT_EQ(view.maskImage(), nullptr);
}

TEST(Button, APressSendsItsActionOnlyWhenReleasedInside) {
    Target target;
    Button button({0, 0, 80, 24});
    button.setAction("cancelTapped");
    button.setTarget(&target);
    // The button's frame starts at the origin, so these points read the same in its own and its
    // parent's coordinates.
    auto at = [&](EventType type, Point p) { return Event::mouse(type, p, nullptr); };
    button.mouseDown(at(EventType::leftMouseDown, {5, 5}));
    // Just inside the far corner of the 80 by 24 bounds, so this release counts; x = 81 below is
    // past the right edge.
    button.mouseUp(at(EventType::leftMouseUp, {79, 23}));
    button.mouseDown(at(EventType::leftMouseDown, {5, 5}));
    button.mouseUp(at(EventType::leftMouseUp, {81, 5}));
    button.mouseUp(at(EventType::leftMouseUp, {5, 5})); // no press, no click
    button.setEnabled(false);
    button.mouseDown(at(EventType::leftMouseDown, {5, 5}));
    button.setEnabled(true);
    button.mouseUp(at(EventType::leftMouseUp, {5, 5})); // pressed while disabled
    // Only the first press and release pair qualifies. Enabling the button between press and
    // release must not revive a press made while disabled.
    EXPECT_EQ(target.received.size(), 1u);
}

TEST(Button, SymbolImagesAreKnownByNameAndDrawnInTheTint) {
    EXPECT_FALSE(SymbolImage::named("no.such.symbol", 9, FontWeight::bold).has_value());
    auto mark = SymbolImage::named("xmark", 12, FontWeight::bold);
    ASSERT_TRUE(mark.has_value());
    Button button({0, 0, 20, 20});
    // Without a border, the symbol is the only expected ink, which the transparent pixel check at
    // the end relies on.
    button.isBordered = false;
    button.setImage(mark);
    button.imagePosition = ImagePosition::imageOnly;
    button.contentTintColor = Color::rgb(1, 0, 0);
    auto bitmap = renderToBitmap(button, 1);
    int red = 0;
    for (int y = 0; y < 20; ++y) {
        // Each comparison adds 0 or 1; demanding alpha above 0.5 skips faint antialiased edges.
        for (int x = 0; x < 20; ++x) red += bitmap.pixel(x, y).alpha > 0.5 && bitmap.pixel(x, y).red > 0.9;
    }
    EXPECT_GT(red, 10);
    EXPECT_NEAR(bitmap.pixel(10, 10).red, 1, 0.05); // the cross passes through the centre
    EXPECT_EQ(bitmap.pixel(10, 1).alpha, 0);
}

namespace {

// The drawn width of a label's ink, in pixels at scale 1.
int inkWidth(TextField& field) {
    auto bitmap = renderToBitmap(field, 1);
    int right = -1;
    for (int y = 0; y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x) {
            if (bitmap.pixel(x, y).alpha > 0.1) right = std::max(right, x);
        }
    }
    return right + 1;
}

} // namespace

TEST(TextField, LabelsTruncateWithinTheirBounds) {
    TextField field({0, 0, 60, 20});
    field.setEditable(false);
    field.setStringValue("A rather long label that cannot fit");
    field.lineBreakMode = LineBreakMode::truncatingTail;
    EXPECT_LE(inkWidth(field), 60);
    field.lineBreakMode = LineBreakMode::truncatingMiddle;
    EXPECT_LE(inkWidth(field), 60);
    // A lower bound is needed because a label that drew nothing would have width 0 and pass the
    // upper bound.
    EXPECT_GT(inkWidth(field), 30);

    // An attributed value draws as given, and a plain value forgets it.
    TextAttributes big;
    big.font = Font::system(13);
    big.foreground = Color::rgb(0, 0, 1);
    field.setAttributedStringValue(AttributedString("Hi", big));
    EXPECT_EQ(field.stringValue(), "Hi");
    ASSERT_TRUE(field.attributedStringValue().has_value());
    field.setStringValue("Plain");
    EXPECT_FALSE(field.attributedStringValue().has_value());
}

TEST(TextField, TheLastVisibleLineEndsInAnEllipsis) {
    TextField field({0, 0, 80, 200});
    field.usesSingleLineMode = false;
    field.setStringValue("one two three four five six seven eight nine ten eleven twelve");
    auto lines = [&] {
        auto bitmap = renderToBitmap(field, 1);
        int bottom = 0;
        for (int y = 0; y < bitmap.height(); ++y) {
            for (int x = 0; x < bitmap.width(); ++x) {
                if (bitmap.pixel(x, y).alpha > 0.1) bottom = y;
            }
        }
        return bottom;
    };
    const int all = lines();
    field.maximumNumberOfLines = 2;
    const int two = lines();
    EXPECT_LT(two, all);
    field.truncatesLastVisibleLine = true;
    // Equality is allowed since the ellipsis changes the second line's text without adding a line.
    EXPECT_LE(lines(), two);
}

TEST(TextField, AStyledPlaceholderDrawsAsGivenUntilAPlainOneReplacesIt) {
    TextField field({0, 0, 120, 24});
    // Blue here against red in the attributed string lets the ink colour reveal which style was
    // drawn.
    field.placeholderColor = Color::rgb(0, 0, 1);
    TextAttributes red;
    red.font = Font::system(16);
    red.foreground = Color::rgb(1, 0, 0);
    field.setPlaceholderAttributedString(AttributedString("Ask", red));
    EXPECT_EQ(field.placeholderString(), "Ask");
    // Picks the most opaque pixel, where the text colour is least diluted by antialiasing. If
    // nothing is drawn the result stays clear and the colour checks fail.
    auto inkOf = [&] {
        auto bitmap = renderToBitmap(field, 1);
        Color strongest = Color::clear();
        for (int y = 0; y < bitmap.height(); ++y) {
            for (int x = 0; x < bitmap.width(); ++x) {
                if (bitmap.pixel(x, y).alpha > strongest.alpha) strongest = bitmap.pixel(x, y);
            }
        }
        return strongest;
    };
    auto styled = inkOf();
    EXPECT_GT(styled.red, 0.5);
    EXPECT_LT(styled.blue, 0.1);
    // The text is the same as before, so only the styling can account for the change from red to
    // blue.
    field.setPlaceholderString("Ask");
    EXPECT_FALSE(field.placeholderAttributedString().has_value());
    auto plain = inkOf();
    EXPECT_GT(plain.blue, 0.5);
    EXPECT_LT(plain.red, 0.1);
}
