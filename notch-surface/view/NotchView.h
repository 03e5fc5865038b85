#pragma once

#include "notch-surface/companion/CompanionDrawn.h"
#include "notch-surface/companion/CompanionView.h"
#include "notch-surface/companion/VeskFaceAsset.h"
#include "notch-surface/companion/VeskFaceView.h"
#include "notch-surface/companion/VeskMotionAsset.h"
#include "notch-surface/view/CompanionLineCache.h"
#include "notch-surface/view/NotchInput.h"
#include "notch-surface/view/OrbKit.h"
#include "notch-surface/wire/SurfaceState.h"
#include "notch-surface/wire/NotchMaterial.h"
#include "notch-surface/wire/QueuedLine.h"
#include "notch-surface/wire/Tokens.h"
#include "platform/core/Json.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/InPlaceLayer.h"
#include "platform/gfx/Path.h"
#include "platform/text/Font.h"
#include "platform/text/TextAttributes.h"
#include "platform/ui/View.h"

#include <deque>
#include <functional>
#include <cstdint>
#include <map>
#include <memory>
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

    static constexpr double pendingOrbSize = 18;
    static constexpr double pendingLineSize = 12.5;
    static constexpr double workingLineGap = 10;
    static constexpr double workingLineH = 16;
    static constexpr double workingLineMinW = 90;
    static constexpr double workingLabelMaxW = 340;
    static constexpr const char* rowGrowthKey = "typeField.height";

    explicit NotchView(const platform::Rect& frame = {});

    // The model.
    std::vector<std::string> queuedTexts() const;
    bool cmpThumbMoving() const;
    bool islandRestVisible() const;
    // The frame of a control moved and grown by the ride under way; none when absent.
    std::optional<platform::Rect> riding(const std::string& key) const;
    // Runs `body` at the control's arrival alpha: directly without an entry, not
    // at all at 0.001 or less, else in a transparency layer.
    void arriving(platform::GraphicsContext& context, const std::string& key, const std::function<void()>& body) const;
    // Every invalidation passes here (a whole-view one with the bounds), and is
    // recorded while `dirtyProbe` is a list.
    void setNeedsDisplayInRect(const platform::Rect& rect) override;
    void loadLogo(const std::string& path);
    // Runs `body` at a group opacity, clamped to 0…1; nothing at 0.001 or less.
    static void fade(platform::GraphicsContext& context, double alpha, const std::function<void()>& body);

    // The paint pass.
    void draw(platform::GraphicsContext& context, const platform::Rect& dirtyRect) override;
    void drawLogo(platform::GraphicsContext& context, const platform::Rect& rect, double alpha) const;

    // The companion renderers, drawn by the companion design.
    // The ear words with their cross-fade, and the call clock in the right ear.
    void drawCompanionEar(platform::GraphicsContext& context);
    // The share pill under the ear, from the "cmp.share" frames and the model's share text.
    void drawCompanionShare(platform::GraphicsContext& context);
    // The hover shape's three tabs and the two-line tip.
    void drawCompanionTools(platform::GraphicsContext& context);
    // The first-run panel: face, greeting, the three ways in and "Got it".
    void drawCompanionFirstRun(platform::GraphicsContext& context);
    // Push-to-talk: the words and ghost words, the bars, cancel and send.
    void drawCompanionPtt(platform::GraphicsContext& context);
    // The live call: cap, label and clock, bars, buttons, typed row, switch, caption and cards.
    void drawCompanionLive(platform::GraphicsContext& context);
    // The newest words of the call's caption, in two lines at most.
    void drawCompanionCaption(platform::GraphicsContext& context, const CompanionView& view);
    // Up to three live cards, each only where the layout placed it.
    void drawCompanionCards(platform::GraphicsContext& context, const CompanionView& view);
    // The working card's breathing dot: 1.4 s between alphas 0.55 and 0.9, or still at 0.7.
    static double cmpWorkingDotAlpha(double cmpTime, bool reducedMotion);
    // The three-segment switch under prefix's frames, with its thumb on `selected`.
    void drawCompanionSwitch(platform::GraphicsContext& context, const std::string& prefix, const std::string& selected);
    // The empty open panel's one-line prompt.
    void drawCompanionEmpty(platform::GraphicsContext& context, const platform::Rect& rect);
    // The queued bubbles with their badges and overflow counts (only the lifted
    // slots, and no counts, when lifted), and the lines fading out as they leave.
    void drawQueuedBubbles(platform::GraphicsContext& context, bool lifted = false);
    void drawDepartures(platform::GraphicsContext& context);
    // The text box of a queued bubble, never of negative size.
    static platform::Rect queuedTextFrame(const platform::Rect& bubble, const platform::Font& font, int presence);
    // Right-aligned, word-wrapped bubble text in a font and ink.
    static platform::TextAttributes queuedTextAttributes(const platform::Font& font, double lineSpacing,
                                                         const platform::Color& ink);
    // A queued line's ink: its fade when one runs, else full in the turn and dimmed while waiting.
    double queuedInkAlpha(const QueuedLine& line) const {
        auto found = queuedInk.find(line.id);
        return found != queuedInk.end() ? found->second : QueuedLine::restingInk(line.inTurn);
    }

    // The drop swallow and receipt mock of the snapshot films.
    void drawSwallowMock(platform::GraphicsContext& context, const platform::Rect& bounds, const platform::Rect& notch) const;
    void drawMockCard(platform::GraphicsContext& context, const platform::Rect& rect, double textAlpha) const;
    void drawReceipt(platform::GraphicsContext& context, const platform::Rect& notch, double bloomT, double textT) const;

    // The working line of the thinking state.
    static std::string workingLineText(const platform::Json& value);
    static std::string restingWorkingWord(const Tokens& tokens);
    static std::string workingLabel(const platform::Json& value, const Tokens& tokens, double maxWidth = workingLabelMaxW);
    static std::string middleTruncated(const std::string& text, const platform::Font& font, double maxWidth);
    // The alpha of the character at `index` of `count` under the logo glyph's travelling crest.
    static double crestAlpha(std::size_t index, double phase, double count);
    void drawWorkingMark(platform::GraphicsContext& context, const platform::Rect& rect);
    void drawWorkingMarkSwapped(platform::GraphicsContext& context, const platform::Rect& rect);
    void drawWorkingText(platform::GraphicsContext& context, const platform::Rect& rect, const std::optional<std::string>& line);
    void drawWorkingTextSwapped(platform::GraphicsContext& context, const platform::Rect& rect);

    // The working glyph chosen in the tokens, at glyph time `t`.
    void drawGlyph(platform::GraphicsContext& context, const platform::Rect& rect, double t);
    void drawComposingOrb(platform::GraphicsContext& context, const platform::Rect& rect, double t) const;
    void drawRingOrb(platform::GraphicsContext& context, const platform::Rect& rect, double t) const;
    void drawBraidOrb(platform::GraphicsContext& context, const platform::Rect& rect, double t) const;
    void drawWaveOrb(platform::GraphicsContext& context, const platform::Rect& rect, double t) const;
    void drawGlobeOrb(platform::GraphicsContext& context, const platform::Rect& rect, double t) const;
    void drawOrbitsOrb(platform::GraphicsContext& context, const platform::Rect& rect, double t) const;
    void drawWebOrb(platform::GraphicsContext& context, const platform::Rect& rect, double t) const;
    void drawRubikOrb(platform::GraphicsContext& context, const platform::Rect& rect, double t) const;
    void drawMorphOrb(platform::GraphicsContext& context, const platform::Rect& rect, double t) const;
    void drawHeartbeatDot(platform::GraphicsContext& context, const platform::Rect& rect, double t) const;
    void drawSiriWaveOrb(platform::GraphicsContext& context, const platform::Rect& rect, double t);
    // Sorts the dots by depth, stably, and paints them farthest first, each at least `rMin` in radius.
    void flushOrbDots(platform::GraphicsContext& context, std::vector<OrbDot>& dots, double rMin) const;
    void strokeOrbLines(platform::GraphicsContext& context, const std::vector<OrbLine>& lines) const;
    // The glass wave orb's pixels for a W × H grid at glyph time t, into `pixels`
    // (premultiplied RGBA, rows from the top), reallocated only when the size changes.
    // The glass wave orb's pixel grid for a rectangle at a backing scale; none
    // when a side is below 2 or above 4095 pixels.
    static std::optional<platform::Size> glassWaveOrbPixels(const platform::Rect& rect, double scale);
    static void renderGlassWaveOrb(std::vector<std::uint8_t>& pixels, int width, int height, double t, bool lightSurface);

    // The listening wave.
    static double waveEnvelope(double level);
    static void paintWaveBars(platform::GraphicsContext& context, const std::vector<double>& levels, const platform::Rect& rect,
                              bool reducedMotion, double t, const std::function<platform::Color(double)>& color);
    void drawWave(platform::GraphicsContext& context, const platform::Rect& rect, bool reversed);
    // The wave's time origin and clock, in media seconds; tests and the offline modes replace the clock.
    std::function<double()> mediaNow;

    // The pending glyph and line of the reply.
    static std::string pendingLineText(const platform::Json& value, const Tokens& tokens);
    void drawPendingGlyph(platform::GraphicsContext& context, const platform::Rect& rect, bool animated);
    void drawPendingLine(platform::GraphicsContext& context, const std::string& text, const platform::Rect& rect,
                         bool animated) const;
    void drawPendingLineSwapped(platform::GraphicsContext& context, const std::string& text, const platform::Rect& rect,
                                bool animated) const;
    // The grey level and alpha of a character at crest nearness `d` (0 resting, 1 at the crest).
    static platform::Color shimmerColor(double d, bool lightSurface);
    void drawShimmerText(platform::GraphicsContext& context, const std::string& text, const platform::Rect& rect, bool animated,
                         double size = 14) const;

    // The owning surface, which outlives its view; never owned from here.
    NotchInput* surface = nullptr;

    // Pointer input: clicks fall through where nothing is painted; the rest
    // goes to the surface.
    platform::View* hitTest(platform::Point pointInSuperview) override;
    void mouseDown(const platform::Event& event) override;
    void rightMouseDown(const platform::Event& event) override;
    void scrollWheel(const platform::Event& event) override;
    void updateTrackingAreas() override;
    void mouseMoved(const platform::Event& event) override;
    void mouseExited(const platform::Event& event) override;
    // Blocked at rest: the resting notch takes no clicks where it paints nothing.
    bool restBlocksInput() const;

    Tokens tokens;
    SurfaceState drawState = SurfaceState::dormant;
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
    // The strings' smoothed amplitude: only the wave renderer writes it.
    double waveAmp = 0;
    double wavePhaseBase = 0;

    std::vector<QueuedLine> queuedLines;
    std::map<std::string, double> queuedInk;
    int queuedPresence = 2;
    std::optional<platform::Font> queuedFont;
    int queuedOverflow = 0;
    int takenOverflow = 0;
    std::string hotkeyGlyphText;
    int sliverCount = 0;
    bool isDraftSliver = false;
    std::string draftSliverLabel;
    bool dropActive = false;
    std::optional<std::string> cmpPressed;
    std::map<std::string, double> rideOffsets;
    std::map<std::string, double> arrivalAlpha;
    std::vector<Departure> departures;
    std::optional<double> liveRowTop;
    std::optional<double> answerLiveTop;
    std::set<int> liftedSlots;

    std::shared_ptr<const VeskMotionAsset> logo;
    double logoTime = 0;
    int animMode = 0;
    double animPhase = 0;
    bool pendingAnimated = false;
    double orbTime = 0;
    bool dropMock = false;
    bool inviteCaretVisible = false;
    // The glass wave glyph's premultiplied RGBA pixels, kept between paints.
    std::vector<std::uint8_t> siriPixels;

    // The working-line swap: the outgoing line fades with 1 - swap, the incoming with swap.
    std::string workingLine;
    double workingLineSwap = 1;
    std::string workingLineWas;
    std::optional<platform::Rect> workingLineWasRect;
    std::optional<platform::Rect> workingMarkWasRect;
    std::optional<std::string> workingLineIn;
    std::optional<platform::Rect> workingLineInRect;
    std::optional<platform::Rect> workingMarkInRect;

    // The companion design.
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
    // The companion face and the asset it draws; the surface mounts and places the face.
    std::shared_ptr<VeskFaceView> faceView = std::make_shared<VeskFaceView>();
    std::shared_ptr<VeskFaceAsset> faceAsset = std::make_shared<VeskFaceAsset>();
    // The companion renderers' laid-out lines, kept between frames; drawing
    // changes no field the renderers read, only this cache.
    mutable CompanionLineCache cmpLines;
    // The inline layer at full opacity, with the shape's edge kept between frames.
    platform::InPlaceLayer inlineLayer;
    // The outlines the paint pass fills, kept as coverage while they stay put.
    platform::FillStamps fillStamps;

    // While present, every invalidation is recorded here (the self-check reads it).
    std::optional<std::vector<platform::Rect>> dirtyProbe;

private:
    // One queued or departing bubble with its text, at one overall alpha.
    void paintQueuedBubble(platform::GraphicsContext& context, const platform::Rect& frame, const std::string& text, double alpha,
                           const platform::Json* marks) const;
    void drawInline(platform::GraphicsContext& context);
    void drawStateBody(platform::GraphicsContext& context);
    void drawSliver(platform::GraphicsContext& context, const platform::Rect& sliver) const;
    void drawDropOverlay(platform::GraphicsContext& context, const platform::Rect& shapeBounds) const;
};

} // namespace notch
