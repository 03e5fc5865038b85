#pragma once

#include "platform/core/Json.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace notch {

// What the companion shows, read tolerantly from the view payload's "companion"
// object: wrong types, unknown names and out-of-range numbers take the defaults.
struct CompanionView {
    enum class Mode { rest, hover, status, ptt, panel, live, hidden };
    enum class StatusKind { working, done, error, callEnded, cancelled, moved };

    struct LiveCard {
        std::string id;
        bool working = false;
        std::string title;
        std::string sub;
        std::string icon;
        std::string action;
        bool operator==(const LiveCard&) const = default;
    };

    static constexpr int textCap = 300;
    static constexpr int wordsCap = 600;
    static constexpr int keyCap = 24;
    static constexpr int cardsCap = 3;
    static constexpr int cardTextCap = 80;
    static constexpr int captionCap = 200;

    Mode mode = Mode::rest;
    std::optional<StatusKind> statusKind;
    std::string statusText;
    bool unread = false;
    int badge = 0;
    std::string face = "idle";
    std::string expression;
    bool happy = false;
    bool tip = false;
    bool dict = false;
    std::string livePhase;
    std::string liveLabel;
    double liveStartedAt = 0;
    double freeCancelUntil = 0;
    bool muted = false;
    bool liveTyping = false;
    bool liveSwitch = false;
    std::vector<LiveCard> liveCards;
    std::string liveCaption;
    std::string pttWords;
    std::string pttGhost;
    int firstRunStep = -1;
    std::string shareText;
    std::string shareStop;
    std::string keyTalk;
    std::string keyCall;
    std::string keyType;
    std::string keyMod;

    // No model when the payload has no "companion" object.
    static std::optional<CompanionView> from(const platform::Json& payload);

    bool inCall() const { return !livePhase.empty(); }
    std::optional<std::string> faceOverlay() const;
    // Reads "share" into the share text and stop label (both or neither).
    void takeShare(const platform::Json& value);
    // Card icon keys and the system symbols they draw.
    static const std::array<std::pair<std::string_view, std::string_view>, 10>& cardIcons();
    // The system symbol of a card icon key, or nothing.
    static std::optional<std::string> cardSymbol(const std::string& icon);

    bool operator==(const CompanionView&) const = default;
};

} // namespace notch
