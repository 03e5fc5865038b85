// The compose feeders, the send disc walk, the typing probe, the pasteboard
// writers and the text measurers, at the edges the checks lean on.
#include "notch-surface/selfcheck/ComposeFeeders.h"
#include "notch-surface/selfcheck/FieldProbes.h"
#include "notch-surface/selfcheck/PasteProbes.h"
#include "notch-surface/selfcheck/RideSurface.h"
#include "notch-surface/selfcheck/TextMeasurers.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/wire/RunMode.h"
#include "notch-surface/wire/Tokens.h"
#include "platform/text/TextLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/View.h"

#include <gtest/gtest.h>

#include <memory>

namespace notch::selfcheck {
namespace {

// Buttons built here differ in nothing but their title, so the title alone decides what the walk
// picks.
std::shared_ptr<platform::Button> titled(const std::string& title) {
    auto button = std::make_shared<platform::Button>();
    button->setAttributedTitle(platform::AttributedString(title));
    return button;
}

TEST(ComposeFeeders, SendDiscWalkFindsOnlyTheBareArrow) {
    platform::View root;
    auto row = std::make_shared<platform::View>();
    root.addSubview(row);
    row->addSubview(titled("\u2191 "));
    row->addSubview(titled("Send"));
    EXPECT_EQ(csSendDisc::walk(root), nullptr) << "an arrow with a space is not the disc";

    // The disc lies one level deeper than the later arrow but inside an earlier subview. A
    // breadth-first walk would return the later one.
    auto disc = titled("\u2191");
    auto later = titled("\u2191");
    row->addSubview(disc);
    root.addSubview(later);
    EXPECT_EQ(csSendDisc::walk(root), disc.get()) << "depth first, in subview order";
    EXPECT_EQ(csSendDisc::walk(*disc), disc.get()) << "the walk starts with the view itself";
}

// The advance is the distance from one line to the next, so text with fewer than two lines has
// none and answers 0. The first fragment's height needs just one line, and is 0 only for the empty
// text here.
TEST(ComposeFeeders, LineMeasurersOfShortAndEmptyText) {
    const platform::TextAttributes body{.font = platform::Font::system(16)};
    const platform::AttributedString empty;
    const platform::AttributedString oneLine("one short line", body);
    const platform::AttributedString threeLines("first\nsecond\nthird", body);
    EXPECT_EQ(measuredLineAdvance(empty, 190), 0);
    EXPECT_EQ(measuredLineAdvance(oneLine, 190), 0);
    EXPECT_EQ(firstFragmentHeight(empty, 400), 0);
    const double line = firstFragmentHeight(oneLine, 400);
    EXPECT_GT(line, 0);
    EXPECT_NEAR(measuredLineAdvance(threeLines, 190), line, 0.01) << "lines of one font advance by one line box";
}

// The bold run is recognised by its optical size axis, not by a weight. At 15 points the body has
// no such axis set and the display cut sits at 32, so neither counts. The cut at 5 would qualify
// too, but it comes after the one at 6, which shows that position decides and not the smallest
// value.
TEST(ComposeFeeders, BoldRunIsTheTrimmedOpticalCut) {
    const platform::Font body = platform::Font::system(15);
    const platform::Font trimmed = body.withVariation(platform::fontTag("opsz"), 6, 15);
    const platform::Font display = body.withVariation(platform::fontTag("opsz"), 32, 15);
    platform::AttributedString text("plain ", {.font = body});
    text.append("display ", {.font = display});
    EXPECT_FALSE(brandBoldRun(text)) << "no run is a cut of optical size 6 or less";
    text.append("bold", {.font = trimmed});
    text.append(" again", {.font = body.withVariation(platform::fontTag("opsz"), 5, 15)});
    const auto bold = brandBoldRun(text);
    ASSERT_TRUE(bold);
    EXPECT_EQ(opticalSize(bold), 6) << "the first such run in text order";
    // A font without an optical size variation gives no value rather than its point size, and a
    // comparison with one font missing answers false.
    EXPECT_FALSE(opticalSize(body));
    EXPECT_FALSE(trimmedBoldIsShorter(std::nullopt, body));
}

// The probes write to named boards of their own, distinct from each other and from the general
// one, so a run does not overwrite what the user has copied.
TEST(ComposeFeeders, FlavoursReplaceWhatTheBoardHeld) {
    platform::Pasteboard& board = flavorsBoard();
    EXPECT_EQ(board.name(), "com.vesk.selftest.flavors");
    EXPECT_NE(&board, &platform::Pasteboard::general());
    EXPECT_NE(&composeBoard(), &board);
    flavors({{"public.png", "png"}, {"public.tiff", "tiff"}}, board);
    EXPECT_EQ(board.types(), (std::vector<std::string>{"public.png", "public.tiff"}));
    EXPECT_EQ(board.data("public.tiff"), "tiff");
    // An empty list still clears the board: no types and no items stay behind from the two
    // flavours written before.
    flavors({}, board);
    EXPECT_TRUE(board.types().empty());
    EXPECT_EQ(board.itemCount(), 0u);
}

TEST(ComposeFeeders, SmallPredicates) {
    // A missing path is dropped and the others close up in their order, so no empty entry stands
    // in for it.
    EXPECT_EQ(spoolPaths("a", std::nullopt, "c"), (std::vector<std::string>{"a", "c"}));
    EXPECT_TRUE(spoolPaths(std::nullopt, std::nullopt, std::nullopt).empty());
    EXPECT_EQ(spoolableExtensions(),
              (std::vector<std::string>{"png", "jpg", "gif", "heic", "heif", "webp", "bmp", "pdf", "tiff"}));
    EXPECT_EQ(numberedDropUrls(2), (std::vector<std::string>{"file:///tmp/f0", "file:///tmp/f1"}));
    // No path, an absent file, JSON that is not an object and text that is not JSON each come back
    // as no value, so callers have one thing to test for.
    EXPECT_FALSE(fileBytes(std::nullopt));
    EXPECT_FALSE(fileSize(std::string("/nonexistent/vesk-selftest-none")));
    EXPECT_FALSE(jsonObject(std::string("[1,2]")));
    EXPECT_FALSE(jsonObject(std::string("not json")));
    EXPECT_EQ(jsonObject(std::string(R"({"a":1})")), (platform::Json{{"a", 1}}));
    EXPECT_TRUE(rectOrNull(std::nullopt).is_null());
    EXPECT_TRUE(chromeStaysGrey());

    // Both builders work from the same counter. It starts at 4, and the view built second carries
    // 6, so their order matters to the expected number.
    int seq = 4;
    EXPECT_EQ(streamedSentence(seq)["text"].get<std::string>().size(), 82u);
    EXPECT_EQ(sameTurnView(seq, platform::Json::object())["seq"], 6);
}

TEST(ComposeFeeders, FieldPredicatesFailWhenTheirPiecesAreMissing) {
    // The answer column spans x 70 to 614. A field from 76 to 608 is inset 6 points on both sides
    // and fits; at 540 wide it ends at 616, past the column.
    const platform::Rect body{70, 40, 544, 80};
    EXPECT_TRUE(sharesAnswersRail(platform::Rect{76, 140, 532, 54}, body));
    EXPECT_FALSE(sharesAnswersRail(platform::Rect{76, 140, 540, 54}, body)) << "the trailing edge is off the rail";
    EXPECT_FALSE(sharesAnswersRail(platform::Rect{76, 140, 532, 54}, std::nullopt)) << "no answer column";
    EXPECT_FALSE(sharesAnswersRail(std::nullopt, body));

    Layout layout;
    // The bar spans x 52 to 632, so a field from 76 to 608 keeps 24 points on both sides.
    layout.bar = {52, 0, 580, 260};
    EXPECT_FALSE(fieldFollowsRail(platform::Rect{76, 0, 532, 54}, layout)) << "no typeField";
    layout.controls["typeField"] = {76, 210, 532, 38};
    EXPECT_FALSE(fieldFollowsRail(std::nullopt, layout));
    // The field's x is off by 0.005 here and still passes: edges are compared with a tolerance,
    // not for equality.
    EXPECT_TRUE(fieldFollowsRail(platform::Rect{76.005, 0, 532, 54}, layout));
    EXPECT_FALSE(shortDisplayKeepsRow(layout)) << "no submit slot";
    layout.controls["typeSubmit"] = {566, 214, 30, 30};
    EXPECT_TRUE(shortDisplayKeepsRow(layout));
    // The bar ends at y 260. The first three fields end at 248, leaving 12 points of air, so only
    // their height varies: 34 is the lowest accepted, 33 falls below it and 54 is the full height.
    // The last has an accepted height of 38 but ends at 242, which leaves 18 points instead of 12.
    struct Case {
        const char* name;
        platform::Rect field;
        bool keeps;
    } cases[] = {
        {"the floor itself", {76, 214, 532, 34}, true},
        {"below the floor", {76, 215, 532, 33}, false},
        {"the full height is no longer short", {76, 194, 532, 54}, false},
        {"18 under it, air not given back", {76, 204, 532, 38}, false},
    };
    for (const auto& c : cases) {
        layout.controls["typeField"] = c.field;
        // The slot moves with the field, so a refusal comes from the field's own numbers. For the
        // floor case it lies at x 566 and y 216, ending 12 points before the field's trailing edge
        // and 2 above its bottom.
        layout.controls["typeSubmit"] = {c.field.maxX() - 42, c.field.minY() + 2, 30, 30};
        EXPECT_EQ(shortDisplayKeepsRow(layout), c.keeps) << c.name;
    }
}

TEST(ComposeFeeders, SurfaceFeedersAndTyping) {
    // The mode is a global, set before the surface is built and put back on the last line so that
    // later tests do not inherit it.
    runMode = RunMode::selftest;
    Frame frame;
    auto surface = rideSurface(frame);
    // No row has been pushed yet, so there is no compose view and the text is dropped: no draft is
    // kept for a row that appears later.
    typeInto(*surface, "nothing to type into");
    EXPECT_EQ(surface->composeView(), nullptr);
    EXPECT_TRUE(surface->compose().composeDraft.empty());

    int seq = composeSeqStart;
    push(*surface, seq, "cs", {{"typeRow", true}, {"replyText", "Fixture reply."}});
    EXPECT_EQ(surface->gate().lastSeq, 101);
    // The typing below depends on this view, which the push with typeRow brought in.
    ASSERT_NE(surface->composeView(), nullptr);
    typeInto(*surface, "hello");
    // A second call continues after the text already there instead of replacing it.
    typeInto(*surface, " there");
    EXPECT_EQ(surface->compose().composeDraft, "hello there");

    // The first number appears twice at the gate, as the epoch and inside the turn id.
    dsView(*surface, 2, 1, "reply");
    EXPECT_EQ(surface->gate().turnId, "durable-2");
    EXPECT_EQ(surface->gate().epoch, 2);
    runMode = RunMode::normal;
}

} // namespace
} // namespace notch::selfcheck
