// Which control keys each state turns into views, and what each view shows.
#include "notch-surface/surface/ControlBuilder.h"
#include "notch-surface/surface/Surface.h"

#include "notch-surface/layout/SharedFrames.h"
#include "notch-surface/wire/DropCopy.h"
#include "notch-surface/wire/EscHint.h"
#include "notch-surface/wire/EscKeycap.h"
#include "notch-surface/wire/LabKeys.h"
#include "notch-surface/wire/LooseDictionary.h"

#include <algorithm>

namespace notch {

namespace {

using platform::FontWeight;
using platform::TextAlignment;

// Turns the control rectangles of the current state into views. One switch on the state picks the
// controls, and the reply's receipt, footer and escape hint have helpers of their own. Rectangles
// are looked up by name in the layout, so the layout settles where a control goes, and this code
// settles its text, colours and action name. Lab keys in the payload can change the escape mode
// and the form of the receipt.
constexpr const char* closeGlyph = "\u2715";
constexpr double closeRadius = 6;
constexpr double dropRadius = 8;
constexpr double dismissSide = 28;

// An integer lab key, when honoured and of that type.
std::optional<int> labInteger(const platform::Json& payload, const char* key) {
    auto value = labKey(payload, key);
    // A missing key and a value that is not an integer both end as nullopt, so the caller's own
    // default applies.
    auto number = value ? integerValue(*value) : std::nullopt;
    if (!number) return std::nullopt;
    // The clamp runs in 64 bits before the cast, so a huge value cannot change its sign or size by
    // narrowing: 5,000,000 becomes 1,000,000.
    return static_cast<int>(std::clamp<std::int64_t>(*number, -1'000'000, 1'000'000));
}

// The hint's close button and the notice's dismiss button share this look; only the rectangle, the
// spoken label and the action differ.
void addCloseButton(ControlBuilder& b, std::optional<platform::Rect> rect, const std::string& a11y, const char* action) {
    b.addButton(rect, closeGlyph, b.ui(9.5, FontWeight::semibold), b.muted(), std::nullopt, false, a11y, action, closeRadius,
                true);
}

} // namespace

// The lab key wins over the design's own mode. The number is not held to the modes drawn below: -1
// takes the branch for 2 and less, and 12 draws a keycap in the default style.
int Surface::escMode(const platform::Json& payload) const {
    return labInteger(payload, "_esc").value_or(EscKeycap::shipped(tokens_.design));
}

void Surface::buildReceipt(ControlBuilder& b, const platform::Json& payload) {
    auto rect = b.rect("receipt");
    if (!rect) return;
    const std::string action = textIn(payload, "actionReceipt");
    const std::string a11y = tokens_.a11y("receipt", "Action");
    // Any _sent value but 1 gives the plain receipt, without a time and without styled text. A
    // missing key counts as 1.
    if (labInteger(payload, "_sent").value_or(1) != 1) {
        b.addSelectableLabel(rect, "receipt", "\u2713 " + action, b.ui(12.5, FontWeight::semibold), b.serifInk(), 1, a11y,
                             std::nullopt);
        return;
    }
    // A _sentAt string takes the place of the stored stamp; otherwise receiptStamp is shown.
    auto sentAt = labKey(payload, "_sentAt");
    auto sentAtText = sentAt ? stringValue(*sentAt) : std::nullopt;
    const std::string time = sentAtText.value_or(receipts_.receiptStamp);
    const bool classic = tokens_.design == SurfaceDesign::classic;
    const auto font = b.ui(13);
    platform::ParagraphStyle style;
    style.lineBreakMode = platform::LineBreakMode::truncatingTail;
    // The runs share one font and one truncating paragraph style, and only the colour differs from
    // part to part.
    auto part = [&](const platform::Color& color) {
        platform::TextAttributes a;
        a.font = font;
        a.foreground = color;
        a.paragraphStyle = style;
        return a;
    };
    platform::AttributedString text("\u2713 ", part(b.serifInk(0.92)));
    text.append(action, part(classic ? b.serifInk() : b.serifInk(0.92)));
    // The plain text is built beside the styled one from the same pieces, so a change to one has
    // to be made in the other. An action "Sent" at "9:41" ends as a tick, "Sent", a dash and
    // "9:41" in both.
    std::string plain = "\u2713 " + action;
    if (!time.empty()) {
        text.append(" \u2014 " + time, part(b.ink(classic ? 0.72 : 0.45)));
        plain += " \u2014 " + time;
    }
    b.addSelectableLabel(rect, "receipt", plain, font, b.serifInk(), 1, a11y, text);
}

void Surface::buildEscFooter(ControlBuilder& b, const platform::Json&) {
    b.addLabel(b.rect("escFooter"), EscHint::full(tokens_), b.ui(10.5), b.ink(0.45), 1, std::nullopt, TextAlignment::natural);
    // The chip has its own rectangle, separate from the footer's, so a layout without it just gets
    // no chip here.
    if (auto chip = b.rect("escChip")) {
        auto plate = b.addPlate(*chip);
        plate->layer()->setBorderColor(b.chrome(0.25));
        plate->layer()->setBorderWidth(1);
        plate->layer()->setCornerRadius(4);
        // The label is 14 high and centred on the chip: with a middle at 20 it runs from 13 to 27.
        auto key = b.label({chip->minX(), chip->midY() - 7, chip->width, 14});
        key->setStringValue(EscHint::key(tokens_));
        key->font = b.ui(10.5);
        key->textColor = b.ink(0.6);
        key->alignment = TextAlignment::center;
        b.add(key);
    }
}

namespace {

// The escape footer in modes below the keycap's.
void addEscHintMode(ControlBuilder& b, int mode) {
    const Tokens& tokens = b.tokens();
    // Modes up to 2 show the tail of the hint alone and return before the key is looked up.
    if (mode <= 2) {
        b.addLabel(b.rect("escLabel"), EscHint::tail(tokens), b.ui(10.5), b.muted(), 1, std::nullopt, TextAlignment::natural);
        return;
    }
    // Mode 3 shows the full hint, mode 4 its tail and mode 5 the short tail. The spoken label is
    // the full hint in all three, so shorter text on screen loses nothing for a screen reader.
    std::string hint = mode == 3 ? EscHint::full(tokens) : mode == 4 ? EscHint::tail(tokens) : EscHint::shortTail;
    b.addLabel(b.rect("escLabel"), hint, b.ui(11), b.ink(mode == 3 ? 0.75 : 0.8), 1,
               tokens.a11y("escHint", EscHint::full(tokens)), TextAlignment::natural);
    auto keyRect = b.rect("escKey");
    if (!keyRect) return;
    auto key = b.label(*keyRect);
    key->alignment = TextAlignment::right;
    platform::TextAttributes a;
    a.foreground = b.ink(0.8);
    // The alignment is repeated in the attributes because an attributed string carries its own
    // paragraph style.
    platform::ParagraphStyle right;
    right.alignment = TextAlignment::right;
    a.paragraphStyle = right;
    // Mode 4 spells the key out with kerning, while modes 3 and 5 draw the glyph in the system
    // font.
    if (mode == 4) {
        a.font = b.ui(11, FontWeight::semibold);
        a.kern = EscHint::keyKern;
        key->setAttributedStringValue(platform::AttributedString(EscHint::key(tokens), a));
    } else {
        a.font = platform::Font::system(12.5);
        key->setAttributedStringValue(platform::AttributedString(EscHint::glyph, a));
    }
    b.add(key);
}

} // namespace

void Surface::buildStateControls(ControlBuilder& b, const platform::Json& payload, const Remembered& remembered) {
    // Reply, error and notice each call this at their own point, so the chip row takes its place
    // in that state's build order.
    const auto chips = [&] { b.addChipRow(LayoutEngine::chipNames(payload)); };
    switch (snapshot_.state) {
    case SurfaceState::hint:
        addCloseButton(b, b.rect("hintClose"), tokens_.a11y("restHide", "Hide Vesk's notch for now"), "restHideTapped");
        break;
    case SurfaceState::listening: {
        b.addIconButton(b.rect("cancel"), "xmark", 9, FontWeight::bold, b.serifInk(), b.chrome(0.22),
                        tokens_.a11y("cancel", "Cancel"), "cancelTapped");
        // The two designs differ in glyph, size and spoken label, but both use the confirm
        // rectangle and send confirmTapped.
        if (tokens_.design == SurfaceDesign::classic) {
            b.addIconButton(b.rect("confirm"), "checkmark", 9, FontWeight::bold, tokens_.affirmInk(), tokens_.affirmFill(),
                            tokens_.a11y("confirm", "Confirm"), "confirmTapped");
        } else {
            b.addIconButton(b.rect("confirm"), "arrow.up", 10, FontWeight::semibold, tokens_.affirmInk(), tokens_.affirmFill(),
                            tokens_.a11y("send", "Send"), "confirmTapped");
        }
        break;
    }
    case SurfaceState::reply: {
        buildReplyReader(b, payload, remembered);
        buildReceipt(b, payload);
        chips();
        buildDraftCard(b, payload);
        if (auto field = b.rect("typeField")) addComposeRow(payload, *field);
        buildEscFooter(b, payload);
        // Modes from 6 up draw a keycap and all lower ones the text hint, so exactly one of the
        // two helpers runs.
        int mode = escMode(payload);
        if (mode >= 6)
            addEscKeycap(snapshot_.layout.controls, mode);
        else
            addEscHintMode(b, mode);
        break;
    }
    case SurfaceState::error: {
        b.addLabel(b.rect("message"), textIn(payload, "message"), b.ui(14), b.serifInk(), 3,
                   tokens_.a11y("errorMessage", "Error"), TextAlignment::natural);
        // There is no text hint to fall back on in this state: addEscKeycap returns at once below
        // mode 6, so such a mode shows no escape hint on the error card.
        addEscKeycap(snapshot_.layout.controls, escMode(payload));
        chips();
        b.addButton(b.rect("retry"), tokens_.str("retry", "\u21BB"), b.ui(12.5, FontWeight::semibold), b.ink(), std::nullopt,
                    true, tokens_.a11y("retry", "Retry"), "retryTapped", std::nullopt, true);
        // Once the press on this button has been answered, the same rectangle shows the opening
        // text and label, and the last argument turns false.
        const bool opening = pressAnswered(PressAnswer::Kind::openSettings, -1, "");
        b.addButton(b.rect("openSettings"),
                    opening ? tokens_.str("opening", "Opening\u2026") : tokens_.str("openSettings", "\u2699"),
                    b.ui(12, FontWeight::medium), b.ink(), std::nullopt, true,
                    opening ? tokens_.a11y("opening", "Opening Settings") : tokens_.a11y("openSettings", "Open Settings"),
                    "openSettingsTapped", std::nullopt, !opening);
        if (auto field = b.rect("typeField")) addComposeRow(payload, *field);
        break;
    }
    case SurfaceState::notice: {
        // The message is centred only when it stands alone. A dismiss button or at least one chip
        // moves it to natural alignment.
        const bool leading = b.rect("dropDismiss") || !LayoutEngine::chipNames(payload).empty();
        b.addLabel(b.rect("message"), textIn(payload, "message"), b.ui(14), b.serifInk(), 2, tokens_.a11y("notice", "Notice"),
                   leading ? TextAlignment::natural : TextAlignment::center);
        chips();
        b.addButton(b.rect("dropType"), DropCopy::typeLabel(tokens_), b.ui(12.5, FontWeight::semibold), b.ink(), std::nullopt,
                    true, tokens_.a11y("dropType", "Type a message with the attached files"), "dropTypeTapped", dropRadius, true);
        b.addButton(b.rect("dropRecord"), DropCopy::recordLabel(tokens_), b.ui(12.5, FontWeight::semibold), tokens_.affirmInk(),
                    tokens_.affirmFill(), false, tokens_.a11y("dropRecord", "Record a message with the attached files"),
                    "dropRecordTapped", dropRadius, true);
        // The square keeps the centre of the layout's rectangle: a centre at (100, 50) puts its
        // corner at (86, 36).
        if (auto dismiss = b.rect("dropDismiss")) {
            // A 28-point square hit area, whatever size the layout gave it.
            platform::Rect square{dismiss->midX() - dismissSide / 2, dismiss->midY() - dismissSide / 2, dismissSide, dismissSide};
            addCloseButton(b, square, tokens_.a11y("dropDismiss", "Discard the attached files"), "dropDismissTapped");
        }
        break;
    }
    case SurfaceState::notif: buildNotifState(b, payload); break;
    // Neither of these states gets a control from this switch.
    case SurfaceState::thinking:
    case SurfaceState::dormant: break;
    }
}

} // namespace notch
