// The compose row: its geometry in the slot, what each rebuild builds or keeps,
// the send disc and mic button, the placeholder label and its timed return.
#include "notch-surface/surface/ComposeTextView.h"
#include "notch-surface/view/ComposeFieldView.h"
#include "notch-surface/wire/RunMode.h"
#include "notch-surface/wire/Typography.h"
#include "tests/notch-surface/surface/ControlsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <typeinfo>

namespace notch::testing {
namespace {

using platform::Json;
using platform::Rect;

// Gives the compose row tests fixed frames and a way to build the row from them. The slot's middle
// is at y 227 (200 + 54 / 2), and the submit and mic frames share it, which is why 227 turns up in
// the expected boxes.
class ComposeRowBuild : public ControlsFixture {
protected:
    const Rect slot{10, 200, 300, 54};
    const Rect submit{250, 210, 40, 34};
    const Rect mic{212, 213, 28, 28};

    // Builds a reply surface with exactly these control frames. Which frames are present matters
    // as much as where they lie: without "typeMic" the row gets no microphone. The default payload
    // has no keys, so the row takes style 21. Calling this again within one test is a rebuild, and
    // several tests depend on that.
    void standRow(const Json& payload = Json::object(), bool withMic = true) {
        Surface::Controls controls{{"typeField", slot}, {"typeSubmit", submit}};
        if (withMic) controls["typeMic"] = mic;
        stand(SurfaceState::reply, payload, controls);
    }
    ComposeTextView* field() const { return surface.composeField(); }
    // The height of one text line in the entry field: the bounding height of the 16-point font
    // rounded up, plus 2. It is computed from the font metrics so that expectations hold whatever
    // font the platform supplies.
    double entryLine() const { return std::ceil(surface.tokens().uiFont(16).metrics().boundingHeight) + 2; }
};

// Sets the global labEnabled for one scope and puts the earlier value back at the end, also when a
// failed ASSERT returns early. Without that, one test's mode would leak into the next.
struct LabRun {
    // Read before the constructor body runs, so it holds the value from before this scope.
    bool was = labEnabled;
    explicit LabRun(bool on) { labEnabled = on; }
    ~LabRun() { labEnabled = was; }
};

// Follows the box from slot and row count. It starts 16 points in and gives up 104 points of width
// in total, so a 300-point slot leaves 196. Its height is the row count times the line, centred on
// the slot.
TEST_F(ComposeRowBuild, TheTextBoxSitsInItsSlotByRowCount) {
    const double line = entryLine();
    struct Case {
        const char* name;
        Rect slot;
        int rows;
        Rect box;
    };
    // The limits are in the second and fourth cases. A 60-point slot would leave 60 - 104 = -44,
    // so the width stops at 20. A 4-point slot cannot hold three rows, so the box falls back to
    // one line and starts at the slot's top, 200, instead of being centred above it.
    const std::vector<Case> cases{
        {"one row, centred", {10, 200, 300, 54}, 1, {26, 227 - line / 2, 196, line}},
        {"a narrow slot keeps 20 points", {10, 200, 60, 54}, 1, {26, 227 - line / 2, 20, line}},
        {"three rows, centred", {10, 200, 300, 54 + 2 * line}, 3, {26, 227 + line - 1.5 * line, 196, 3 * line}},
        {"a slot too small never gives less than a line", {10, 200, 300, 4}, 3, {26, 200, 196, line}},
    };
    for (const auto& c : cases) {
        const auto g = surface.composeRowGeometry(c.slot, Json{{"composeRows", c.rows}}, surface.tokens().uiFont(13));
        EXPECT_EQ(g.typeStyle, 21) << c.name;
        EXPECT_DOUBLE_EQ(g.ownLine, line) << c.name;
        EXPECT_DOUBLE_EQ(g.box.x, c.box.x) << c.name;
        EXPECT_DOUBLE_EQ(g.box.width, c.box.width) << c.name;
        // The vertical values come out of halving and multiplying the line height, so they are
        // compared with a tolerance where x and width are not.
        EXPECT_NEAR(g.box.y, c.box.y, 1e-9) << c.name;
        EXPECT_NEAR(g.box.height, c.box.height, 1e-9) << c.name;
    }
}

// "_type" picks a style when the lab modes are on and its value is a number. In the other cases
// tried here, lab off or the string "5", the style is the ordinary 21.
TEST_F(ComposeRowBuild, TheLabStyleKeyCountsOnlyInTheLabModes) {
    const Json payload{{"_type", 5}};
    {
        // The inner scope ends before the second LabRun is made, so that one saves the original
        // value and not this false.
        LabRun lab(false);
        EXPECT_EQ(Surface::entryStyle(payload), 21);
    }
    LabRun lab(true);
    EXPECT_EQ(Surface::entryStyle(payload), 5);
    EXPECT_EQ(Surface::entryStyle(Json{{"_type", "5"}}), 21) << "only a number";
    const auto g = surface.composeRowGeometry(slot, payload, surface.tokens().uiFont(13));
    EXPECT_DOUBLE_EQ(g.box.x, slot.x) << "lab styles take the whole slot";
    EXPECT_DOUBLE_EQ(g.box.width, slot.width);
}

// The disc keeps its size whatever the submit frame measures, and only its centre comes from
// there. The frame {250, 210, 40, 34} has its middle at 270, 227 and gives {256, 213, 28, 28}. The
// 10-point frame gives an origin of -9, -9, so the disc may reach outside its frame.
TEST_F(ComposeRowBuild, TheSendDiscIsTwentyEightPointsCentredOnItsFrame) {
    for (const Rect frame : {Rect{250, 210, 40, 34}, Rect{0, 0, 10, 10}, Rect{100, 100, 80, 60}}) {
        Surface::Controls controls{{"typeField", slot}, {"typeSubmit", frame}};
        stand(SurfaceState::reply, Json::object(), controls);
        auto* disc = surface.composeSendDisc();
        ASSERT_TRUE(disc);
        EXPECT_EQ(disc->frame(), (Rect{frame.midX() - 14, frame.midY() - 14, 28, 28}));
        EXPECT_EQ(disc->layer()->model().cornerRadius, 14);
        EXPECT_EQ(disc->accessibilityLabel(), "Send message");
        EXPECT_EQ(surface.composeMicButton(), nullptr) << "no mic without its frame";
    }
}

// Unlike the send disc, the button takes its frame as it stands. The frame is 28 points square, so
// the radius of 14 makes it a circle.
TEST_F(ComposeRowBuild, TheMicButtonFillsItsFrameAndPressesWithAFill) {
    standRow();
    auto* button = surface.composeMicButton();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->frame(), mic);
    EXPECT_EQ(button->pressStyle, FirstMouseButton::PressStyle::fill);
    EXPECT_EQ(button->layer()->model().cornerRadius, 14);
    EXPECT_EQ(button->accessibilityLabel(), "Dictate");
}

TEST_F(ComposeRowBuild, TheFieldHostTakesTheFocusFillAtOnce) {
    for (bool focused : {false, true}) {
        // Set before the row is built, because the build reads the focus flag to choose the fill:
        // 0.11 when focused, 0.07 when not.
        SurfaceLabAccess::compose(surface).composeFocused = focused;
        standRow();
        auto* host = at<ComposeFieldView>("typeField");
        ASSERT_TRUE(host);
        EXPECT_EQ(host->layer()->backgroundColor(), surface.tokens().chrome(focused ? 0.11 : 0.07));
        // A rebuild makes a new host, so an animated fill would show a focus change that did not
        // happen.
        EXPECT_EQ(host->layer()->animation("backgroundColor"), nullptr) << "no fill animation on a rebuild";
        EXPECT_EQ(host->editor.get(), field());
    }
}

// The text view outlives a rebuild while the turn stays the same, so what the user has typed is
// not lost. The views around it are made again, and the counts at the end catch a leftover from
// the first build.
TEST_F(ComposeRowBuild, ARebuildInTheSameTurnKeepsTheFieldAndItsText) {
    standRow();
    auto* first = field();
    ASSERT_TRUE(first);
    first->insertText("hello");
    standRow();
    EXPECT_EQ(field(), first);
    EXPECT_EQ(field()->string(), "hello");
    // The turn of the last build is recorded here and matches the gate's current turn, which marks
    // the kept field as belonging to this turn.
    EXPECT_EQ(surface.editors().composeBuiltTurn, surface.gate().turnId);
    ASSERT_TRUE(field()->placeholderView.get());
    EXPECT_TRUE(field()->placeholderView.get()->isHidden()) << "no placeholder over text";
    EXPECT_EQ(viewsOf<ComposeFieldView>().size(), 1u) << "the host is built anew, not added twice";
    EXPECT_EQ(viewsOf<KeyGrabField>().size(), 1u);
}

TEST_F(ComposeRowBuild, AnEmptyPushedPlaceholderFallsBackToTheDefault) {
    config("{}", R"({"typePlaceholder":""})");
    standRow(Json::object(), false);
    auto* label = field()->placeholderView.get();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->placeholderString(), "Tell Vesk\u2026");
    EXPECT_FALSE(label->isHidden());
    // The label is one entry line high, the same as a one-row text box, so the placeholder lies
    // where the first typed line will.
    EXPECT_EQ(label->frame().height, entryLine());
}

// The placeholder's return lasts 0.24 seconds: 0.12 hidden, then a 0.12 fade. A rebuild makes the
// label anew and would cut this short, so the remaining part is added to the new label, timed from
// the stored start.
TEST_F(ComposeRowBuild, APlaceholderReturnIsReplayedAcrossARebuildWithinItsWindow) {
    struct Case {
        double since;
        bool animates;
    };
    for (const Case c : {Case{0.05, true}, Case{0.3, false}}) {
        standRow();
        const double now = rig.clock.mediaTime();
        // Moves the start into the past between two builds, so that the second build finds a
        // return already under way, or already over.
        SurfaceLabAccess::composeEditing(surface).placeholderReturnAt = now - c.since;
        standRow();
        auto* label = field()->placeholderView.get();
        ASSERT_TRUE(label && label->layer());
        const auto* fade = label->layer()->animation("placeholderReturn");
        EXPECT_EQ(fade != nullptr, c.animates) << c.since;
        // A start time older than the window is cleared by the rebuild, so later rebuilds have
        // nothing to replay.
        EXPECT_EQ(surface.composeEditing().placeholderReturnAt.has_value(), c.animates) << c.since;
        if (fade) {
            // With 0.05 seconds gone, 0.12 - 0.05 = 0.07 of the hold is left before the fade
            // begins.
            EXPECT_NEAR(*fade->beginTime, now + 0.07, 1e-9);
            EXPECT_DOUBLE_EQ(fade->duration, 0.12);
            // Filling backwards applies the fade's first value during the remaining hold. Without
            // it the label would show at full strength until the fade began.
            EXPECT_EQ(fade->fillMode, platform::FillMode::backwards);
        }
    }
}

// Gives the alpha as a function of the seconds since the return began. It is 0 up to 0.12, then
// rises evenly: at 0.18 it is (0.18 - 0.12) / 0.12 = 0.5. From 0.24 on it stays at 1, and with no
// return at all it is also 1.
TEST_F(ComposeRowBuild, ThePlaceholderReturnHoldsThenFades) {
    struct Case {
        std::optional<double> since;
        double alpha;
    };
    const std::vector<Case> cases{{std::nullopt, 1}, {0, 0}, {0.12, 0}, {0.18, 0.5}, {0.24, 1}, {1, 1}};
    for (const auto& c : cases) EXPECT_NEAR(Surface::placeholderReturnAlpha(c.since), c.alpha, 1e-9);
}

TEST_F(ComposeRowBuild, ListeningSaysSoInThePlaceholder) {
    standRow();
    auto* label = field()->placeholderView.get();
    ASSERT_TRUE(label);
    // Changing the state alone leaves the label as it is; the sync call after it is what carries
    // the new text over.
    SurfaceLabAccess::composeEditing(surface).rowDictation = "listening";
    surface.syncDictationPlaceholder();
    EXPECT_EQ(label->placeholderString(), "Listening\u2026");
    const auto* fade = label->layer()->transition("micPlaceholder");
    ASSERT_NE(fade, nullptr);
    EXPECT_DOUBLE_EQ(fade->duration, 0.12);
    EXPECT_NE(fade->before, nullptr) << "the fade starts from the earlier text";
    // Runs past the 0.12-second fade, so that the old transition is gone and the next check can
    // only find one added by the second sync.
    rig.advance(0.2);
    ASSERT_EQ(label->layer()->transition("micPlaceholder"), nullptr) << "an ended fade is gone";
    surface.syncDictationPlaceholder();
    EXPECT_EQ(label->layer()->transition("micPlaceholder"), nullptr) << "the same text again adds no transition";
    SurfaceLabAccess::composeEditing(surface).rowDictation = "idle";
    surface.syncDictationPlaceholder();
    EXPECT_EQ(label->placeholderString(), "Tell Vesk\u2026");
}

// A plain coloured view the lab looks lay around the text box.
struct Decoration {
    Rect frame;
    platform::Color fill;
    double radius;
    // True when the view comes before the text's scroll view in the content's order, and so is
    // drawn beneath it.
    bool belowScroll;
    // Compares each member exactly, colours and order flag included, so a whole list of
    // decorations can be checked in one comparison.
    bool operator==(const Decoration&) const = default;
};

// The expected look of one lab style, one row per style. Sizes are in points, and a missing
// scrollFill means the layer must have no background at all, not a clear one.
struct LabLook {
    int style;
    const char* name;
    platform::TextAlignment align;
    double fontSize;
    std::string placeholder;
    double placeholderSize;
    // Asks for italics as far as the serif font can give them; the check allows an upright font
    // when no italic one exists.
    bool italic;
    platform::Color placeholderInk;
    double scrollInset; // from the slot's edges, each side
    std::optional<platform::Color> scrollFill;
    double scrollRadius;
    double scrollBorder;
    std::vector<Decoration> decorations;
    double sendRadius;
};

class ComposeLabStyles : public ComposeRowBuild {
protected:
    // Collects the decorations in view order. The flag starts true and turns false on reaching the
    // field's scroll view, so each entry records which side of the text it lies on. It needs a
    // built field, since it reads the scroll view through it.
    std::vector<Decoration> decorations() const {
        std::vector<Decoration> out;
        bool belowScroll = true;
        for (const auto& v : views()) {
            if (v.get() == field()->enclosingScrollView()) belowScroll = false;
            // The exact type test leaves out subclasses such as buttons and labels, which have
            // checks of their own. A plain view without a background colour is left out too.
            if (typeid(*v) != typeid(platform::View) || !v->layer() || !v->layer()->backgroundColor()) continue;
            out.push_back({v->frame(), *v->layer()->backgroundColor(), v->layer()->cornerRadius(), belowScroll});
        }
        return out;
    }
};

// Builds the styles one after another on a single surface, so each one also has to clear what the
// one before set. Style 4, for example, must show no border or corner radius right after style 3
// had 1 and 9.
TEST_F(ComposeLabStyles, EachLabStyleBuildsItsOwnLook) {
    LabRun lab(true);
    const auto& tokens = surface.tokens();
    const auto white = [](double alpha) { return platform::Color::grey(1, alpha); };
    const auto left = platform::TextAlignment::left;
    const auto right = platform::TextAlignment::right;
    // The ink shared by styles 0 to 4 and 17. Styles without a look of their own fall back to this
    // common one.
    const platform::Color commonInk = tokens.inkColor().withAlpha(0.45);
    // Styles 12 to 14 take the size of the user's text from the type settings, so the expectation
    // is computed from the same tokens and not written as a number.
    const double userSize = TypoSpec::from(Json::object(), tokens).user.pointSize();
    // One point below the slot, at y 200 + 54 + 1 = 255. Styles 2 and 6 draw their line here,
    // while style 10 draws it inside the slot, at 253.
    const Rect lineBelow{slot.x, slot.maxY() + 1, slot.width, 1};
    // Rounded shapes follow from the frames: radius 27 is half the slot's height of 54, and style
    // 11's send radius of 17 is half the submit frame's 34. The inset counts on both sides, so 13
    // leaves a text box of 300 - 26 = 274 points.
    const std::vector<LabLook> looks{
        {0, "unlisted: common", right, 12.5, "Ask Vesk\u2026", 13.5, true, commonInk, 0, std::nullopt, 0, 0, {}, 8},
        {1, "pill", right, 12.5, "Ask Vesk\u2026", 13.5, true, commonInk, 0, white(0.1), 27, 0, {}, 8},
        {2,
         "underline",
         right,
         12.5,
         "Ask Vesk\u2026",
         13.5,
         true,
         commonInk,
         0,
         std::nullopt,
         0,
         0,
         {{lineBelow, white(0.25), 0, false}},
         8},
        {3, "framed", right, 12.5, "Ask Vesk\u2026", 13.5, true, commonInk, 0, std::nullopt, 9, 1, {}, 8},
        {4, "unlisted: common", right, 12.5, "Ask Vesk\u2026", 13.5, true, commonInk, 0, std::nullopt, 0, 0, {}, 8},
        {5, "bare", right, 12.5, "Ask Vesk\u2026", 13.5, true, tokens.serifText.withAlpha(0.45), 0, std::nullopt, 0, 0, {}, 8},
        {6,
         "hairline",
         right,
         12.5,
         "Ask Vesk\u2026",
         13.5,
         true,
         tokens.serifText.withAlpha(0.45),
         0,
         std::nullopt,
         0,
         0,
         {{lineBelow, white(0.14), 0, false}},
         8},
        {7,
         "whisper pill",
         right,
         12.5,
         "Ask Vesk\u2026",
         13.5,
         true,
         tokens.serifText.withAlpha(0.45),
         0,
         white(0.05),
         27,
         0,
         {},
         8},
        {10,
         "underlined left",
         left,
         13,
         "Ask Vesk\u2026",
         13,
         false,
         tokens.muted,
         0,
         std::nullopt,
         0,
         0,
         {{{slot.x, slot.maxY() - 1, slot.width, 1}, white(0.16), 0, false}},
         8},
        {11,
         "pill host",
         left,
         13,
         "Ask Vesk\u2026",
         13,
         false,
         tokens.muted,
         13,
         std::nullopt,
         0,
         0,
         {{slot, white(0.06), 27, true}},
         17},
        {12,
         "card, dot hint",
         left,
         userSize,
         "Ask Vesk \u00b7 esc to clear",
         userSize,
         false,
         tokens.mutedColor(),
         12,
         std::nullopt,
         0,
         0,
         {{slot, tokens.chrome(0.06), 9, true}},
         9},
        {13,
         "card, bracket hint",
         left,
         userSize,
         "Ask Vesk (esc to clear)",
         userSize,
         false,
         tokens.mutedColor(),
         12,
         std::nullopt,
         0,
         0,
         {{slot, tokens.chrome(0.06), 9, true}},
         9},
        {14,
         "card, no hint",
         left,
         userSize,
         "Ask Vesk",
         userSize,
         false,
         tokens.mutedColor(),
         12,
         std::nullopt,
         0,
         0,
         {{slot, tokens.chrome(0.06), 9, true}},
         9},
        {17, "unlisted: common", right, 12.5, "Ask Vesk\u2026", 13.5, true, commonInk, 0, std::nullopt, 0, 0, {}, 8},
    };
    for (const auto& look : looks) {
        SCOPED_TRACE(std::to_string(look.style) + " " + look.name);
        standRow(Json{{"_type", look.style}});
        auto* text = field();
        ASSERT_TRUE(text);
        EXPECT_EQ(text->alignment(), look.align);
        ASSERT_TRUE(text->font());
        EXPECT_DOUBLE_EQ(text->font()->pointSize(), look.fontSize);

        auto* label = text->placeholderView.get();
        ASSERT_TRUE(label);
        EXPECT_EQ(label->placeholderString(), look.placeholder);
        EXPECT_EQ(label->alignment, look.align);
        const auto& styled = label->placeholderAttributedString();
        // The next line takes the first run, which is only valid when there is one.
        ASSERT_TRUE(styled && !styled->runs().empty());
        const auto& first = styled->runs().front().attributes;
        EXPECT_DOUBLE_EQ(first.font->pointSize(), look.placeholderSize);
        // The expected value is tied to what the serif font really offers, so the check also holds
        // on a system whose serif font has no italic.
        EXPECT_EQ(first.font->isItalic(), look.italic && tokens.serifFont(13.5).withItalicTrait().isItalic());
        EXPECT_EQ(first.foreground, look.placeholderInk);
        EXPECT_EQ(first.paragraphStyle->alignment, look.align);

        auto* scroll = text->enclosingScrollView();
        const Rect box = scroll->frame();
        EXPECT_DOUBLE_EQ(box.x, slot.x + look.scrollInset);
        EXPECT_DOUBLE_EQ(box.width, slot.width - 2 * look.scrollInset);
        // Scroll view, text view and placeholder label have separate frames. If one of them kept
        // an earlier style's width, typed text and placeholder would no longer line up.
        EXPECT_EQ(text->frame().width, box.width) << "the text view follows its scroll view";
        EXPECT_EQ(label->frame().x, box.x) << "the placeholder lies over the text box";
        EXPECT_EQ(label->frame().width, box.width);
        EXPECT_EQ(scroll->layer()->backgroundColor(), look.scrollFill);
        EXPECT_DOUBLE_EQ(scroll->layer()->cornerRadius(), look.scrollRadius);
        EXPECT_DOUBLE_EQ(scroll->layer()->borderWidth(), look.scrollBorder);
        EXPECT_EQ(decorations(), look.decorations);

        auto* send = surface.composeSendDisc();
        ASSERT_TRUE(send);
        // The lab styles use the submit frame unchanged, 40 by 34, where the ordinary row centres
        // a 28-point disc in it.
        EXPECT_EQ(send->frame(), submit) << "a send button with exactly its frame";
        EXPECT_DOUBLE_EQ(send->layer()->cornerRadius(), look.sendRadius);
        EXPECT_EQ(send->attributedTitle().string(), "\u2191");
        EXPECT_EQ(send->layer()->backgroundColor(), tokens.affirmFill());
        EXPECT_EQ(surface.composeMicButton(), nullptr) << "no microphone";
        EXPECT_TRUE(viewsOf<ComposeFieldView>().empty()) << "no field host";
    }
}

// The hint is a second run in the same placeholder text, half a point smaller and at 0.55 alpha.
// Style 14 has no hint and is not part of this loop.
TEST_F(ComposeLabStyles, TheEscHintIsSmallerAndFainter) {
    LabRun lab(true);
    const auto& tokens = surface.tokens();
    const double userSize = TypoSpec::from(Json::object(), tokens).user.pointSize();
    for (int style : {12, 13}) {
        standRow(Json{{"_type", style}});
        const auto& runs = field()->placeholderView.get()->placeholderAttributedString()->runs();
        // Stops the test before runs[1] is read if the hint was not built as a run of its own.
        ASSERT_EQ(runs.size(), 2u) << style;
        EXPECT_DOUBLE_EQ(runs[1].attributes.font->pointSize(), userSize - 0.5) << style;
        EXPECT_EQ(runs[1].attributes.foreground, tokens.mutedColor().withAlpha(0.55)) << style;
    }
}

// Shows which source wins for each style. Styles 5 to 7 take "_ph" or their own default and ignore
// the pushed text. Styles 1, 10 and 14 show the pushed text. With an empty push, style 2 gets no
// label, 12 returns to its own text and 20 to the ordinary default.
TEST_F(ComposeLabStyles, ThePlaceholderTextPerStyle) {
    struct Case {
        int style;
        Json payload;
        std::string pushed;               // "typePlaceholder" pushed before the build; nothing pushed yet when empty
        std::optional<std::string> shown; // none: no placeholder label
    };
    // The order counts: a pushed text stays in force on the surface, so the case that needs
    // nothing pushed comes first.
    const std::vector<Case> cases{
        {5, {{"_ph", "Ask anything\u2026"}}, "", "Ask anything\u2026"},
        {7, {{"_ph", "Write to Vesk\u2026"}}, "Pushed", "Write to Vesk\u2026"},
        {6, Json::object(), "Pushed", "Ask Vesk\u2026"},
        {1, {{"_ph", "Ignored"}}, "Pushed", "Pushed"},
        {2, Json::object(), "<empty>", std::nullopt},
        {10, Json::object(), "Pushed", "Pushed"},
        {12, Json::object(), "<empty>", "Ask Vesk \u00b7 esc to clear"},
        {14, Json::object(), "Pushed", "Pushed"},
        {20, {{"_ph", "Ignored"}}, "<empty>", "Tell Vesk\u2026"},
    };
    LabRun lab(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        // The marker "<empty>" stands for pushing an empty text, which differs from pushing
        // nothing; the latter skips this call.
        if (!c.pushed.empty()) config("{}", Json{{"typePlaceholder", c.pushed == "<empty>" ? "" : c.pushed}}.dump());
        Json payload = c.payload;
        payload["_type"] = c.style;
        standRow(payload);
        auto* label = field()->placeholderView.get();
        EXPECT_EQ(label != nullptr, c.shown.has_value());
        if (label && c.shown) {
            EXPECT_EQ(label->placeholderString(), *c.shown);
        }
    }
}

// The same payload that would give a card with a hint in the lab gives the ordinary row here:
// 16-point text, left-aligned, in its host, with disc and microphone.
TEST_F(ComposeLabStyles, LabKeysAreIgnoredOutsideTheLabModes) {
    LabRun lab(false);
    standRow(Json{{"_type", 12}, {"_ph", "Write to Vesk\u2026"}});
    EXPECT_EQ(field()->placeholderView.get()->placeholderString(), "Tell Vesk\u2026");
    EXPECT_EQ(field()->alignment(), platform::TextAlignment::left);
    EXPECT_DOUBLE_EQ(field()->font()->pointSize(), 16);
    EXPECT_EQ(viewsOf<ComposeFieldView>().size(), 1u);
    EXPECT_TRUE(decorations().empty());
    ASSERT_TRUE(surface.composeSendDisc());
    EXPECT_EQ(surface.composeSendDisc()->frame(), Surface::sendDotFrame(submit));
    EXPECT_TRUE(surface.composeMicButton());
}

// Style 3 leaves a border and a radius of 9 on the scroll view, and style 1 a fill and a radius of
// 27. As the text view is kept through these builds, the ordinary style has to reset each of these
// and the right alignment.
TEST_F(ComposeLabStyles, AKeptFieldLosesTheLookOfAnEarlierStyle) {
    LabRun lab(true);
    standRow(Json{{"_type", 3}});
    auto* kept = field();
    standRow(Json{{"_type", 1}});
    standRow(Json{{"_type", 21}});
    ASSERT_EQ(field(), kept);
    auto* layer = kept->enclosingScrollView()->layer();
    EXPECT_FALSE(layer->backgroundColor().has_value());
    EXPECT_EQ(layer->cornerRadius(), 0);
    EXPECT_EQ(layer->borderWidth(), 0);
    EXPECT_EQ(kept->alignment(), platform::TextAlignment::left);
}

// Style 20 mixes both kinds: the whole slot and no host, as in the lab looks, but the 28-point
// send disc of the ordinary row. It shows no microphone even though a mic frame is given.
TEST_F(ComposeLabStyles, StyleTwentyTakesTheWholeSlotWithoutAHost) {
    LabRun lab(true);
    standRow(Json{{"_type", 20}});
    EXPECT_TRUE(viewsOf<ComposeFieldView>().empty());
    EXPECT_DOUBLE_EQ(field()->font()->pointSize(), 14);
    EXPECT_EQ(field()->enclosingScrollView()->frame().x, slot.x);
    EXPECT_EQ(field()->enclosingScrollView()->frame().width, slot.width);
    EXPECT_EQ(surface.composeSendDisc()->frame(), Surface::sendDotFrame(submit));
    EXPECT_EQ(surface.composeMicButton(), nullptr);
}

// Turns the height the text uses into a row count from 1 to 4. A used height of 20.5 at a line of
// 20 is still one row, 92 is four, and 500 would be 25 rows but is held at four.
TEST(ComposeRowSync, TheLineCountFollowsTheUsedHeight) {
    struct Case {
        double used, line;
        int rows;
    };
    // Input that gives no usable ratio counts as one row: a height that is not a number, or a line
    // of only 0.5, where 40 / 0.5 = 80 would otherwise reach the upper limit.
    const std::vector<Case> cases{{0, 20, 1},  {40, 0.5, 1}, {20.5, 20, 1}, {40, 20, 2},
                                  {60, 20, 3}, {92, 20, 4},  {500, 20, 4},  {NAN, 20, 1}};
    for (const auto& c : cases) EXPECT_EQ(Surface::composeRowsFor(c.used, c.line), c.rows) << c.used << "/" << c.line;
}

} // namespace
} // namespace notch::testing
