#pragma once

#include "notch-surface/wire/Tokens.h"
#include "platform/core/Json.h"
#include "platform/gfx/Color.h"
#include "platform/text/AttributedString.h"
#include "platform/text/Font.h"

#include <memory>
#include <optional>
#include <string>

namespace notch {

// Which fonts and inks the reply, the history rows and the user's own lines use.
struct TypoSpec {
    platform::Font reply = platform::Font::system(14);
    platform::Color replyColor = platform::Color::white();
    bool replyIsSerif = false;
    platform::Font histVesk = platform::Font::system(14);
    platform::Color histVeskColor = platform::Color::white();
    double histVeskCap = 0;
    platform::Font histUser = platform::Font::system(13.5, platform::FontWeight::medium);
    platform::Color histUserColor = platform::Color::white();
    double histUserCap = 0;
    platform::Font user = platform::Font::system(13.5, platform::FontWeight::medium);
    platform::Color userColor = platform::Color::white();
    bool markdown = true;
    std::optional<double> histUserFixedInsetY;

    // Every `from` call, counted for the self-check.
    static inline int buildCount = 0;

    static TypoSpec from(const platform::Json& payload, const Tokens& tokens);

    // The reply rendered for the current style, memoised in `ReplyBuild`.
    std::shared_ptr<const platform::AttributedString> replyAttributed(const std::string& text, const Tokens& tokens,
                                                                      bool linkify) const;
    std::string buildKey(const Tokens& tokens, bool linkify) const;
    std::string histKey(const Tokens& tokens) const;
    // One history row: the user's as plain text, the assistant's as markdown.
    platform::AttributedString rowAttributed(const std::string& text, const Tokens& tokens, const std::string& who) const;

    static double lineCap(const platform::Font& font);
    static platform::Font userVoice();
    void setUserFont(const platform::Font& font);
    double histUserInsetY(double bubbleH, double padV) const;
};

} // namespace notch
