/*
 * Picks the fonts, inks and line heights for the reply, the history rows and the user's lines,
 * then renders text with them. TypoSpec::from builds a spec out of the theme tokens plus optional
 * lab overrides in the payload. The render methods turn that spec into attributed text, as
 * markdown or as plain text with links. The two key methods flatten the style into strings, and
 * replyAttributed passes its key to the shared reply store along with the text.
 */
#include "notch-surface/wire/Typography.h"

#include "notch-surface/wire/BubblePresence.h"
#include "notch-surface/wire/DecimalText.h"
#include "notch-surface/wire/Leading.h"
#include "notch-surface/wire/MarkdownRenderer.h"
#include "notch-surface/wire/ReplyBuild.h"
#include "notch-surface/wire/RunMode.h"
#include "notch-surface/wire/TextBuild.h"

#include <cmath>

namespace notch {

using platform::Font;
using platform::FontWeight;
using platform::Json;

namespace {

// A payload key beginning with "_", honoured only in the lab modes.
const Json* labValue(const Json& payload, const char* key) {
    // Outside the lab modes, or for a payload that isn't an object, the caller sees the same null
    // as for a missing key. The pointer refers into payload, so it is good only while payload
    // lives unchanged.
    if (!labEnabled || !payload.is_object()) return nullptr;
    auto it = payload.find(key);
    return it == payload.end() ? nullptr : &*it;
}

// Only a JSON integer counts: 2 is taken, while 2.0, "2" and true are treated as absent.
std::optional<long long> labInt(const Json& payload, const char* key) {
    const Json* v = labValue(payload, key);
    if (!v || !v->is_number_integer()) return std::nullopt;
    return v->get<long long>();
}

} // namespace

TypoSpec TypoSpec::from(const Json& payload, const Tokens& tokens) {
    ++buildCount;
    bool light = tokens.isLightSurface();
    TypoSpec t;
    const Json* md = labValue(payload, "_md");
    // Markdown stays on unless _md is a real boolean false; a value of another type is ignored.
    t.markdown = md && md->is_boolean() ? md->get<bool>() : true;
    platform::Color serifInk = light ? Tokens::lightInk() : tokens.serifText;
    platform::Color uiInk = light ? Tokens::lightInk() : tokens.ui;

    Font reply = tokens.uiFont(14);
    Font user = Font::system(13.5, FontWeight::medium);
    platform::Color userInk = light ? Tokens::lightInk() : platform::Color::white();
    bool serif = false;
    // Values other than 1 and 2 keep the defaults set above. Only 2 marks the reply as serif.
    if (auto typo = labInt(payload, "_typo")) {
        if (*typo == 1) {
            reply = tokens.uiFont(13.5);
            user = tokens.uiFont(13, FontWeight::medium);
            userInk = uiInk;
        } else if (*typo == 2) {
            reply = tokens.serifFont(15);
            user = tokens.uiFont(13.5, FontWeight::medium);
            serif = true;
            userInk = uiInk;
        }
    }
    // Runs after _typo, so it replaces the user font chosen there but leaves the ink alone. With
    // _typo 2 and _ufont 2 the user's lines get the system font in uiInk.
    if (auto ufont = labInt(payload, "_ufont")) {
        if (*ufont == 1)
            user = tokens.uiFont(13.5);
        else if (*ufont == 2)
            user = Font::system(13.5, FontWeight::medium);
        else if (*ufont == 3)
            user = tokens.serifFont(14);
    }

    // Copied only once both overrides have been applied, so that the caps measure the final fonts.
    t.reply = reply;
    t.histVesk = reply;
    t.replyColor = serifInk;
    t.histVeskColor = serifInk;
    t.replyIsSerif = serif;
    t.histVeskCap = lineCap(reply);
    t.user = user;
    t.histUser = user;
    t.userColor = userInk;
    t.histUserColor = userInk;
    t.histUserCap = lineCap(user);
    t.histUserFixedInsetY.reset();
    return t;
}

// Rounds up to whole points and adds one spare: a bounding height of 16.2 gives 18.
double TypoSpec::lineCap(const Font& font) { return std::ceil(font.metrics().boundingHeight) + 1; }

Font TypoSpec::userVoice() { return Font::system(13.5, FontWeight::medium); }

// Changes live and history fonts together and measures the cap again; a fixed inset belonged to
// the earlier font, so it is dropped. The inks stay as they are.
void TypoSpec::setUserFont(const Font& font) {
    user = font;
    histUser = font;
    histUserCap = lineCap(font);
    histUserFixedInsetY.reset();
}

// A fixed inset wins over the computed one, whatever the bubble's size.
double TypoSpec::histUserInsetY(double bubbleH, double padV) const {
    if (histUserFixedInsetY) return *histUserFixedInsetY;
    return BubblePresence::textInsetY(padV, bubbleH);
}

static std::string flag(bool value) { return value ? "true" : "false"; }

// Whatever changes the look of a rendered reply has to be part of this key, or the store could
// return text in an earlier style. The text itself is passed separately.
std::string TypoSpec::buildKey(const Tokens& tokens, bool linkify) const {
    return reply.name() + "|" + decimalText(reply.pointSize()) + "|" + flag(replyIsSerif) + "|" + flag(markdown) + "|" +
           flag(linkify) + "|" + replyColor.description() + "|" + tokens.fontUI.value_or("") + "|" +
           tokens.fontSerif.value_or("") + "|" + std::string(rawValue(tokens.effectiveMaterial()));
}

std::string TypoSpec::histKey(const Tokens& tokens) const {
    return histVesk.name() + "|" + decimalText(histVesk.pointSize()) + "|" + histUser.name() + "|" +
           decimalText(histUser.pointSize()) + "|" + flag(replyIsSerif) + "|" + flag(markdown) + "|" +
           tokens.fontUI.value_or("") + "|" + tokens.fontSerif.value_or("") + "|" +
           std::string(rawValue(tokens.effectiveMaterial()));
}

std::shared_ptr<const platform::AttributedString> TypoSpec::replyAttributed(const std::string& text, const Tokens& tokens,
                                                                            bool linkify) const {
    // The builder captures text and tokens by reference, so it may run only during this call.
    return ReplyBuild::shared(text, buildKey(tokens, linkify), [&] {
        if (markdown) return markdownAttributed(text, tokens, reply, replyColor, replyIsSerif, linkify);
        auto plain = attributed(text, reply, replyColor, Leading::reply(reply));
        return linkify ? linkified(plain) : plain;
    });
}

platform::AttributedString TypoSpec::rowAttributed(const std::string& text, const Tokens& tokens, const std::string& who) const {
    // Exactly "user" selects the plain branch, which never adds links; any other who is rendered
    // as the assistant's.
    if (who == "user") return attributed(text, histUser, histUserColor, Leading::bubble(histUser));
    if (markdown) return markdownAttributed(text, tokens, histVesk, histVeskColor, replyIsSerif, true);
    return linkified(attributed(text, histVesk, histVeskColor, Leading::toReach(1.35, histVesk)));
}

} // namespace notch
