// The lab's typography keys for the user bubble's font, the entry-row styles,
// the serif link, and the copy of the escape footer and chip.
#include "notch-surface/selfcheck/LabScenes.h"
#include "notch-surface/selfcheck/LayoutSceneSections.h"
#include "notch-surface/wire/EscHint.h"

#include <cmath>
#include <string>

namespace notch::selfcheck {

namespace {

using platform::Font;
using platform::FontWeight;
using platform::Json;

// Fonts are compared by name in these checks, so this is the expected name and says nothing of the
// size, which is checked separately where it matters.
std::string sfMedium() { return Font::system(13.5, FontWeight::medium).name(); }

// Lays out the plain reply with only the "_type" lab key added, so differences between two styles
// come from that key alone.
Layout styled(const Frame& frame, int style) { return replyLayout(frame, scene::with(scene::plainReply(), "_type", style)); }

void userFontChecks(Frame& frame) {
    const Tokens& tokens = *frame.tokens;
    const TypoSpec d = TypoSpec::from(Json::object(), tokens);
    // The baseline for the font keys below: key 0 must give the same user font, and the keys that
    // change the user font must leave the reply face as it is here.
    const TypoSpec typo2 = TypoSpec::from({{"_typo", 2}}, tokens);
    // An empty payload carries no lab keys, so this pins what the normal run shows.
    frame.check("lab.default-ufont-is-production", d.user.name() == sfMedium() && !d.histUserFixedInsetY);
    const TypoSpec u0 = uSpec(frame, 0), u1 = uSpec(frame, 1), u2 = uSpec(frame, 2), u3 = uSpec(frame, 3);
    frame.check("lab.ufont-0-leaves-direction-alone", u0.user.name() == typo2.user.name() && u0.user.pointSize() == 13.5);
    frame.check("lab.ufont-1-geist-regular",
                u1.user.pointSize() == 13.5 && u1.user.name() == tokens.uiFont(13.5, FontWeight::regular).name());
    frame.check("lab.ufont-2-system-sf", u2.user.name() == sfMedium());
    // The serif bubble is set at 14 where the other keys checked for size use 13.5, so both name
    // and size are tested.
    frame.check("lab.ufont-3-serif-bubble", u3.user.name() == tokens.serifFont(14).name() && u3.user.pointSize() == 14);
    // The history cap follows the chosen font: one line's bounding height rounded up, plus one. A
    // height of 16.3 gives 17 + 1 = 18. A cap left over from another face would fail here.
    frame.check("lab.ufont-follows-into-history", u3.histUser.name() == u3.user.name() &&
                                                      u3.histUserCap == std::ceil(u3.histUser.metrics().boundingHeight) + 1 &&
                                                      !u3.histUserFixedInsetY);
    frame.check("lab.ufont-never-touches-vesk", u3.reply.name() == typo2.reply.name() && u2.reply.name() == typo2.reply.name() &&
                                                    u1.reply.name() == typo2.histVesk.name());
}

void entryStyleChecks(Frame& frame) {
    for (int v : {12, 13}) {
        const Layout l = styled(frame, v);
        auto f = l.control("typeField");
        auto d = l.control("typeSubmit");
        const std::string prefix = "lab.type" + std::to_string(v);
        // The controls are optional, so each check tests them before reading. A control that was
        // not laid out fails the check instead of being dereferenced.
        frame.check(prefix + "-row-is-30", f && d && f->height == 30 && d->height == 30);
        frame.check(prefix + "-send-is-square", d && d->width == 30);
        // Measures from the field's right edge to the button's left edge. With a field ending at
        // 300 the button may start about half a point either side of 308.
        frame.check(prefix + "-gap-is-8", f && d && near(d->x - maxX(*f), 8, 0.5));
    }
    const Json without = scene::plainReply();
    const Json default21 = scene::with(without, "_type", 21);
    // Style 21 must place the field exactly where no key at all places it, under both the reply
    // and the neo layout, so the default cannot drift in one design only.
    frame.check("lab.type-default-follows-the-design",
                sameRect(replyLayout(frame, default21).control("typeField"), replyLayout(frame, without).control("typeField")) &&
                    sameRect(neoLayout(frame, default21).control("typeField"), neoLayout(frame, without).control("typeField")));
    auto f14 = styled(frame, 14).control("typeField");
    frame.check("lab.superseded-style-14-still-renders-at-30", f14 && f14->height == 30);
    for (int v : {12, 13}) {
        const Layout l = styled(frame, v);
        auto hint = l.control("typeHint");
        auto f = l.control("typeField");
        // The hint has its own frame in styles 12 and 13, and that frame must stay within the
        // field it belongs to.
        frame.check("lab.type" + std::to_string(v) + "-hint-frame-inside-field", hint && f && rectContainedBy(*f, *hint));
    }
    // With no "_type" key the hint frame must be absent, so code that looks it up has to cope with
    // it missing.
    frame.check("lab.type-hint-frame-is-lab-only", !replyLayout(frame, without).has("typeHint"));
}

void serifLinkChecks(Frame& frame) {
    // "_join" 0 keeps the raw link row on the card. The later raw link check shows that this
    // setting gives "notifLink" and no "notifJoin".
    const Json card = scene::with(scene::linkCard(), "_join", 0);
    auto plain = notifLayout(frame, card).control("notifLink");
    frame.check("lab.serif-link-default-16", plain && plain->height == 16);
    auto serif = notifLayout(frame, scene::with(card, "_serifLink", true)).control("notifLink");
    // The serif link row is five points taller than the default 16, so anything placed around it
    // has to take its height from the layout.
    frame.check("lab.serif-link-taller", serif && serif->height == 21);
}

// Style 14 shares the field rect, row height and gap of style 13 but publishes no "typeHint", so
// the two styles have to be changed together where geometry is concerned.
void style14Checks(Frame& frame) {
    const Layout l14 = styled(frame, 14);
    const Layout l13 = styled(frame, 13);
    auto f = l14.control("typeField");
    auto d = l14.control("typeSubmit");
    frame.check("lab.type14-row-is-30", f && d && f->height == 30 && d->height == 30);
    frame.check("lab.type14-send-is-square", d && d->width == 30);
    frame.check("lab.type14-gap-is-8", f && d && near(d->x - maxX(*f), 8, 0.5));
    frame.check("lab.type14-field-matches-13", sameRect(f, l13.control("typeField")));
    frame.check("lab.type14-publishes-no-hint-frame", !l14.has("typeHint"));
}

} // namespace

// Each group builds its own layouts from the frame, so none relies on another having run first.
void userFontAndEntryStyleChecks(Frame& frame) {
    userFontChecks(frame);
    entryStyleChecks(frame);
    serifLinkChecks(frame);
    style14Checks(frame);
}

void escapeCopyChecks(Frame& frame) {
    const Tokens& tokens = *frame.tokens;
    // The footer copy and the chip label are both measured in this one font. If the drawn legend
    // changes face or size, this has to change too or the fit checks measure the wrong text.
    const Font legend = tokens.uiFont(10.5, FontWeight::regular);
    const Layout footer = replyLayout(frame, scene::with(scene::plainReply(), "_esc", 1));
    auto foot = footer.control("escFooter");
    auto field = footer.control("typeField");
    // "_esc" 1 gives a footer holding the full sentence. "_esc" 2, below, gives a chip with a
    // label that holds only the tail, so each is measured against its own string.
    frame.check("lab.esc-footer-fits-its-copy", foot && textWidth(EscHint::full(tokens), legend) <= foot->width);
    frame.check("lab.esc-footer-is-hard-left", foot && field && foot->x < field->x);
    const Layout chipped = replyLayout(frame, scene::with(scene::plainReply(), "_esc", 2));
    auto label = chipped.control("escLabel");
    frame.check("lab.esc-label-fits-its-copy", label && textWidth(EscHint::tail(tokens), legend) <= label->width);
    auto chip = chipped.control("escChip");
    auto chipField = chipped.control("typeField");
    frame.check("lab.esc-chip-is-in-the-shoulder", (chip ? maxY(*chip) : 999.0) <= (chipField ? chipField->y : 0.0) - 40);
    // Sitting high enough is not sufficient, since the notch occupies the same band. The chip must
    // also start to the right of it.
    frame.check("lab.esc-chip-clears-the-notch", chip && chip->x > maxX(chipped.notch));
    const Layout raw = notifLayout(frame, scene::with(scene::joinScene(), "_join", 0));
    frame.check("lab.join-raw-link-is-still-renderable", raw.has("notifLink") && !raw.has("notifJoin"));
}

} // namespace notch::selfcheck
