// The mic glyph: what each dictation phase draws, the ink it draws in, and the
// clock that keeps redrawing it while it moves.
#include "notch-surface/surface/MicGlyphView.h"
#include "notch-surface/surface/Surface.h"

#include "notch-surface/view/FirstMouseButton.h"
#include "notch-surface/view/NotchView.h"
#include "notch-surface/wire/RunMode.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace notch {

namespace {

constexpr double micFullInk = 1;
constexpr double micClockInterval = 1.0 / 60;
// The bars' box, centred on the glyph: three bars 3 points wide, 6 apart.
constexpr double barBoxWidth = 18;
constexpr double barBoxHeight = 14;

} // namespace

Surface::MicGlyph Surface::micGlyph(const std::string& phase) {
    if (phase == "listening") return MicGlyph::bars;
    if (phase == "transcribing") return MicGlyph::flatBars;
    if (phase == "failed") return MicGlyph::retry;
    if (phase == "denied") return MicGlyph::slash;
    return MicGlyph::mic;
}

double Surface::micRestInk(const std::string& phase) {
    return phase == "opening" || phase == "listening" || phase == "failed" ? micFullInk : micQuietInk;
}

double Surface::micBreathInk(double since, bool reducedMotion) {
    if (reducedMotion || !(since > micBreathAfter)) return micQuietInk;
    const double cycle = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * (since - micBreathAfter) / micBreathPeriod);
    return micQuietInk + (micBreathPeak - micQuietInk) * cycle;
}

double Surface::micNow() const { return editors_.micClockOverride.value_or(loop_.clock().mediaTime()); }

double Surface::micInk() const {
    const double now = micNow();
    const auto& e = editors_;
    const double t = e.micInkAt < 0 ? 1 : std::clamp((now - e.micInkAt) / micInkFade, 0.0, 1.0);
    const double ink = e.micInkFrom + (e.micInkTo - e.micInkFrom) * t;
    if (composeEditing_.rowDictation == "transcribing" && e.micTranscribingAt >= 0 &&
        now - e.micTranscribingAt > micBreathAfter) {
        return micBreathInk(now - e.micTranscribingAt, tokens_.reducedMotion);
    }
    return ink;
}

void Surface::paintMic(platform::GraphicsContext& context, const platform::Rect& r) {
    const double ink = micInk();
    const double toFull = std::clamp((ink - micQuietInk) / (micFullInk - micQuietInk), 0.0, 1.0);
    const platform::Color base = tokens_.inkColor();
    const platform::Color color = base.blended(toFull, tokens_.serifInkColor()).value_or(base).withAlpha(ink);
    const platform::Rect box{r.midX() - barBoxWidth / 2, r.midY() - barBoxHeight / 2, barBoxWidth, barBoxHeight};
    const auto paint = [&color](double) { return color; };
    switch (micGlyph(composeEditing_.rowDictation)) {
    case MicGlyph::bars: {
        const bool reduced = tokens_.reducedMotion;
        const std::vector<double> levels = reduced ? std::vector<double>{} : editors_.micLevels;
        NotchView::paintWaveBars(context, levels, box, reduced, micNow(), paint);
        break;
    }
    case MicGlyph::flatBars:
        // Silent levels at time zero give three resting pills.
        NotchView::paintWaveBars(context, {0, 0, 0}, box, false, 0, paint);
        break;
    case MicGlyph::retry: paintSymbol(context, "arrow.clockwise", r, color); break;
    case MicGlyph::slash: paintSymbol(context, "mic.slash", r, color); break;
    case MicGlyph::mic: paintSymbol(context, "mic", r, color); break;
    }
}

MicGlyphView* Surface::micGlyphView() const {
    auto* button = composeMicButton();
    if (!button) return nullptr;
    for (const auto& child : button->subviews()) {
        if (auto* glyph = dynamic_cast<MicGlyphView*>(child.get())) return glyph;
    }
    return nullptr;
}

void Surface::dirtyMic() {
    if (auto* glyph = micGlyphView()) glyph->setNeedsDisplay(true);
}

bool Surface::micClockWanted() const {
    const auto& phase = composeEditing_.rowDictation;
    if (phase == "listening" || phase == "transcribing") return true;
    return editors_.micInkAt >= 0 && micNow() - editors_.micInkAt < micInkFade;
}

void Surface::syncMicClock() {
    const bool mayRun = !editors_.micClockOverride && runMode == RunMode::normal && !presence_.hidden && micClockWanted();
    if (mayRun) {
        if (!editors_.micClockTimer) editors_.micClockTimer = loop_.addTimer(micClockInterval, micClockTickBlock());
        return;
    }
    // A phase that still moves keeps a running clock; the tick stops it once all is still.
    if (micClockWanted()) return;
    if (editors_.micClockTimer) loop_.cancel(*editors_.micClockTimer);
    editors_.micClockTimer.reset();
}

void Surface::stepMicClock(double dt) {
    if (!editors_.micClockOverride) return;
    *editors_.micClockOverride += dt;
    dirtyMic();
}

void Surface::setMicClockOverride(std::optional<double> time) { editors_.micClockOverride = time; }

} // namespace notch
