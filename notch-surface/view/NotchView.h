#pragma once

#include "notch-surface/companion/CompanionDrawn.h"
#include "notch-surface/companion/CompanionView.h"
#include "notch-surface/wire/NotchMaterial.h"
#include "notch-surface/wire/QueuedLine.h"
#include "notch-surface/wire/Tokens.h"
#include "platform/gfx/Path.h"
#include "platform/ui/View.h"

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace notch {

class Surface;

// The painted surface. It paints only from its own fields; the surface writes
// them and marks the view for redrawing.
class NotchView : public platform::View {
public:
    // A line fading out after it left the layout.
    struct Departure {
        platform::Rect rect;
        std::string text;
        double alpha = 0;
    };

    explicit NotchView(const platform::Rect& frame = {});

    // The owning surface, which outlives its view; never owned from here.
    Surface* surface = nullptr;

    Tokens tokens;
    NotchMaterial material = NotchMaterial::solid;
    bool virtualIsland = false;
    bool restHidden = false;
    std::map<std::string, platform::Rect> controls;
    platform::Rect currentBar;
    platform::Path shapePath;
    // Nothing is drawn at 0.001 or less.
    double surfaceAlpha = 0;
    double inlineAlpha = 1;

    // The listening levels, 0 to 1, oldest first, at most the last 64.
    std::deque<double> waveLevels;

    std::vector<QueuedLine> queuedLines;
    std::map<std::string, double> queuedInk;
    std::map<std::string, double> rideOffsets;
    std::map<std::string, double> arrivalAlpha;
    std::vector<Departure> departures;
    std::optional<double> liveRowTop;
    std::optional<double> answerLiveTop;
    std::set<int> liftedSlots;

    // The logo's motion asset comes with the asset loader; its clock is here.
    double logoTime = 0;
    int animMode = 0;
    double animPhase = 0;
    bool pendingAnimated = false;
    double orbTime = 0;
    bool dropMock = false;
    bool inviteCaretVisible = false;

    // The working-line swap: the outgoing line fades with 1 - swap, the incoming with swap.
    std::string workingLine;
    double workingLineSwap = 1;
    std::string workingLineWas;
    std::optional<platform::Rect> workingLineWasRect;
    std::optional<platform::Rect> workingMarkWasRect;
    std::optional<std::string> workingLineIn;
    std::optional<platform::Rect> workingLineInRect;
    std::optional<platform::Rect> workingMarkInRect;

    // The companion design (the face view and its asset come with the face).
    std::optional<CompanionDrawn> companionDrawn;
    std::optional<CompanionView> companionView;
    std::string cmpEarText;
    bool cmpEarIsLine = false;
    std::string cmpEarWas;
    bool cmpEarWasIsLine = false;
    std::optional<platform::Rect> cmpEarWasRect;
    double cmpEarSwap = 1;
    double cmpTime = 0;
    std::optional<std::string> cmpThumbKey;
    double cmpThumbX = 0, cmpThumbW = 0, cmpThumbVX = 0, cmpThumbVW = 0, cmpThumbToX = 0, cmpThumbToW = 0;
    // The companion design's "now" in milliseconds since 1970; the offline modes replace it.
    std::function<double()> cmpNowMs;

    // While present, every invalidation is recorded here (the self-check reads it).
    std::optional<std::vector<platform::Rect>> dirtyProbe;
};

} // namespace notch
