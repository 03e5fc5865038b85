// The draft card: header, body, hint, send and sent looks, and the editor it keeps.
#include "tests/notch-surface/surface/EditorsTestSupport.h"

#include "notch-surface/view/EdgeRuleView.h"
#include "notch-surface/view/FirstMouseTextView.h"

namespace notch {
namespace {

using platform::Json;

// Stands the draft card on rectangles written by hand and reads back the views built there. A test
// passes standCard a draft and the rectangles it wants, then looks up the results by key through
// textAt and button, or by type through viewsOf. Because no layout runs in standCard, the keys
// passed in decide which controls can appear, and the payload decides what they show. The last two
// tests stand the open editor instead, and stand it twice, to check that the same draft keeps the
// same editor object.
class DraftCard : public testing::EditorsFixture {
public:
    // The contents sit 13 in from the card: 10 + 13 = 23 on the left, and 23 + 294 = 253 + 64 =
    // 317 on the right. The edit button ends at 187 + 56 = 243, leaving 10 before the send button.
    static Surface::Controls cardControls() {
        return {{"draftCard", {10, 40, 320, 120}},
                {"draftMeta", {23, 52, 294, 15}},
                {"draftPreview", {23, 73, 294, 40}},
                {"send", {253, 123, 64, 26}},
                {"edit", {187, 123, 56, 26}}};
    }
    void standCard(const Json& draft, Surface::Controls controls = cardControls()) {
        stand(SurfaceState::reply, Json{{"replyText", "Here."}, {"draft", draft}}, controls);
    }
    std::string textAt(const std::string& key) const {
        auto* label = at<platform::TextField>(key);
        return label ? label->stringValue() : std::string("<none>");
    }
    FirstMouseButton* button(const std::string& key) const { return at<FirstMouseButton>(key); }
};

TEST_F(DraftCard, TheHeaderNamesTheChannelRecipientAndSubjectUnlessAMetaLineIsGiven) {
    struct Case {
        const char* draft;
        std::string meta;
    };
    // A given meta line wins over the channel, recipient and subject. The separators are escaped
    // bytes, and the space after each one ends the escape: a hex escape takes in every hex digit
    // that follows it.
    const std::vector<Case> cases{
        {R"({"meta":"Reply to Ann","channel":"email","to":"Bo","subject":"Hi"})", "Reply to Ann"},
        {R"({"channel":"imessage","to":"Bo"})", "Text \xC2\xB7 Bo"},
        {R"({"channel":"email","to":"Bo","subject":"Lunch"})", "Email \xC2\xB7 Bo \xE2\x80\x94 Lunch"},
        {R"({"channel":"signal"})", "Signal"},
    };
    for (const auto& c : cases) {
        standCard(Json::parse(c.draft));
        EXPECT_EQ(textAt("draftMeta"), c.meta) << c.draft;
    }
    // The meta rectangle is still passed in, so the label is missing because of the payload and
    // not the layout.
    stand(SurfaceState::reply, Json{{"replyText", "Here."}}, cardControls());
    EXPECT_EQ(textAt("draftMeta"), "<none>") << "no draft, no header";
}

TEST_F(DraftCard, WhileTheDraftIsBusyTheSendButtonSaysSoAndNeitherButtonTakesPresses) {
    struct Case {
        const char* busy;
        std::string title;
        bool enabled;
    };
    // Only the kinds "send" and "save" count as busy. An unknown kind such as "later" leaves the
    // usual arrow title and both buttons working.
    const std::vector<Case> cases{{"send", "Sending\u2026", false}, {"save", "Saving\u2026", false}, {"later", "\u2191", true}};
    for (const auto& c : cases) {
        standCard(Json{{"body", "Hi"}, {"busy", c.busy}});
        ASSERT_NE(button("send"), nullptr);
        EXPECT_EQ(button("send")->attributedTitle().string(), c.title) << c.busy;
        EXPECT_EQ(button("send")->isEnabled(), c.enabled) << c.busy;
        EXPECT_EQ(button("send")->alphaValue(), c.enabled ? 1.0 : 0.5) << c.busy;
        ASSERT_NE(button("edit"), nullptr);
        EXPECT_EQ(button("edit")->isEnabled(), c.enabled) << c.busy;
    }
    // The wording must be configured before the card is stood, since the title is read from the
    // button built then.
    config("{}", R"({"sending":"Envoi…"})");
    standCard(Json{{"body", "Hi"}, {"busy", "send"}});
    EXPECT_EQ(button("send")->attributedTitle().string(), "Envoi…");
}

TEST_F(DraftCard, AShortBodyIsAPlainLabelAndALongOneScrollsBetweenRules) {
    standCard(Json{{"body", "Short note"}});
    EXPECT_EQ(textAt("draftPreview"), "Short note");
    EXPECT_TRUE(viewsOf<platform::ScrollView>().empty());
    EXPECT_TRUE(viewsOf<EdgeRuleView>().empty());

    // The scroll flag and the long body go straight into the live snapshot; rebuildControls then
    // turns them into views.
    SurfaceLabAccess::snapshot(surface).layout.draftPreviewNeedsScroll = true;
    std::string longBody;
    for (int i = 0; i < 30; ++i) longBody += "A line of the long draft body.\n";
    SurfaceLabAccess::snapshot(surface).payload = Json{{"draft", {{"body", longBody}}}};
    surface.rebuildControls();
    auto scrolls = viewsOf<platform::ScrollView>();
    ASSERT_EQ(scrolls.size(), 1u);
    // The scroll view keeps the preview's rectangle, 40 high, while the text view inside it grows
    // with the 30 lines.
    EXPECT_EQ(scrolls[0]->frame(), cardControls().at("draftPreview"));
    auto* preview = dynamic_cast<FirstMouseTextView*>(scrolls[0]->documentView());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->string(), longBody);
    EXPECT_FALSE(preview->isEditable());
    EXPECT_GT(preview->frame().height, 40) << "the document is as tall as its text";
    EXPECT_EQ(viewsOf<EdgeRuleView>().size(), 2u);
}

TEST_F(DraftCard, ACappedEmailShowsItsHintAndASentDraftItsChip) {
    // No send rectangle is given here, so the missing button follows from the controls passed in.
    standCard(Json{{"body", "Long"}, {"bodyCapped", true}},
              {{"draftCard", {10, 40, 320, 120}}, {"draftCappedHint", {23, 123, 294, 26}}});
    EXPECT_EQ(textAt("draftCappedHint"), "Long email: read it in full and send from the web app");
    EXPECT_EQ(button("send"), nullptr);

    standCard(Json{{"body", "Done"}}, {{"draftCard", {10, 40, 320, 120}}, {"sentChip", {253, 123, 64, 26}}});
    // The chip's label is found as the last text field, so this relies on it being added after the
    // others. Its 16 high frame is centred in the 26 high chip: 123 + (26 - 16) / 2 = 128.
    auto labels = viewsOf<platform::TextField>();
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels.back()->stringValue(), "Sent \u2713");
    EXPECT_EQ(labels.back()->frame(), (platform::Rect{253, 128, 64, 16}));
}

TEST_F(DraftCard, TheOpenEditorKeepsTypedTextAndCaretForTheSameDraftAndIsRaisedAboveTheCard) {
    standEditing(draftPayload("Hi Ann"));
    auto first = surface.editors().editField;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->string(), "Hi Ann");
    EXPECT_EQ(first->selectedRange(), (platform::TextRange{6, 0}));
    EXPECT_EQ(button("edit"), nullptr) << "no edit button while editing";
    first->insertText(", see you");
    // The caret is moved off the end so that a kept caret can be told from one freshly placed
    // after the text.
    first->setSelectedRange({2, 0});

    standEditing(draftPayload("Hi Ann"));
    EXPECT_EQ(surface.editors().editField, first);
    EXPECT_EQ(first->string(), "Hi Ann, see you");
    EXPECT_EQ(first->selectedRange(), (platform::TextRange{2, 0}));
    EXPECT_EQ(views().back().get(), first->enclosingScrollView()) << "the kept editor sits on top of the card";
    EXPECT_EQ(first->enclosingScrollView()->frame(), editorControls().at("editField"));

    standEditing(draftPayload("Hi Bo", 2));
    EXPECT_NE(surface.editors().editField, first);
    EXPECT_EQ(editor()->string(), "Hi Bo");
}

TEST_F(DraftCard, TheKeptEditorKeepsKeyFocusAndItsScrollWithinReach) {
    std::string tall(80, '\n');
    standEditing(draftPayload(tall));
    surface.beginKey(*editor());
    auto* scroll = editor()->enclosingScrollView();
    scroll->scrollTo({0, 500});
    // The offset is read back and not taken to be 500, because the scroll view may stop short of
    // what was asked.
    const double offset = scroll->contentView().bounds().y;
    ASSERT_GT(offset, 0);
    standEditing(draftPayload(tall));
    // The loop isn't run after the second stand, so the focus must have been kept and not given
    // back later.
    EXPECT_EQ(window().firstResponder(), editor());
    EXPECT_EQ(editor()->enclosingScrollView()->contentView().bounds().y, offset);
}

} // namespace
} // namespace notch
