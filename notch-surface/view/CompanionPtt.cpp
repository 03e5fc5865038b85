/*
 * Draws the push-to-talk state: one line of words, the wave bars, and the discs for dismissing and
 * sending. Each part is drawn only if the controls map holds its frame, independently of the
 * others. The words also need a companionView with some text in it, while the wave and the discs
 * do not.
 */
#include "notch-surface/view/CompanionKit.h"
#include "notch-surface/view/NotchView.h"
#include "platform/text/AttributedString.h"
#include "platform/text/FontMetrics.h"
#include "platform/text/TextLayout.h"

#include <cmath>
#include <limits>

namespace notch {

void NotchView::drawCompanionPtt(platform::GraphicsContext& context) {
    CompanionKit kit(*this);
    auto words = controls.find("cmp.ptt.words");
    if (words != controls.end() && companionView && (!companionView->pttWords.empty() || !companionView->pttGhost.empty())) {
        const platform::Rect& R = words->second;
        platform::Font font = tokens.uiFont(14, platform::FontWeight::regular);
        platform::TextAttributes said, ghost;
        said.font = ghost.font = font;
        said.foreground = CompanionKit::cmpInk();
        ghost.foreground = platform::Color::grey(1, 0.38);
        platform::AttributedString line;
        line.append(companionView->pttWords, said);
        if (!companionView->pttGhost.empty()) {
            // The space goes in only between two non-empty parts, so "turn on" and "the light"
            // read "turn on the light", while a ghost alone starts without a gap.
            if (!companionView->pttWords.empty()) line.append(" ", ghost);
            line.append(companionView->pttGhost, ghost);
        }
        // Unlimited width keeps the text from wrapping, and W is then its full length, which
        // decides placement and fade below.
        platform::TextLayout layout(line, std::numeric_limits<double>::infinity());
        double W = layout.boundingRect().width;
        platform::FontMetrics m = font.metrics();
        // The descender is subtracted as a negative number, so 13.3 and -3.4 give 16.7, rounded up
        // to 17.
        double h = std::ceil(m.ascender - m.descender);
        // Too long a line keeps its newest words in view: it ends at the right edge and runs out at the left.
        context.save();
        context.clipToRect(R);
        layout.draw(context, {std::min(R.maxX() - W, R.minX()), R.midY() - h / 2});
        context.restore();
        // Only a line that overflows gets the fade: black at the left edge, clear 28 points
        // further in. It is painted over the words, so it has to follow them.
        if (R.width < W) {
            if (auto fade = platform::Gradient::make({platform::Color::black(), platform::Color::grey(0, 0)})) {
                context.save();
                context.clipToRect({R.minX(), R.minY(), 28, R.height});
                context.drawLinearGradient(*fade, {R.minX(), R.minY()}, {R.minX() + 28, R.minY()}, false);
                context.restore();
            }
        }
    }

    auto wave = controls.find("wave");
    if (wave != controls.end()) {
        // Without a media clock the time counts as 0; the base is subtracted either way.
        double t = (mediaNow ? mediaNow() : 0) - wavePhaseBase;
        paintWaveBars(context, std::vector<double>(waveLevels.begin(), waveLevels.end()), wave->second, tokens.reducedMotion, t,
                      [](double) { return CompanionKit::cmpInk(); });
    }

    auto x = controls.find("cmp.ptt.x");
    if (x != controls.end()) {
        platform::Path disc;
        disc.addEllipse(x->second);
        context.fill(disc, CompanionKit::cmpFill(0.1));
        kit.cmpPressWash(context, "cmp.ptt.x", x->second, x->second.height * 0.5, false);
        CompanionKit::cmpDrawSymbol(context, "xmark", x->second, 12, platform::FontWeight::semibold, CompanionKit::cmpInk());
    }
    auto send = controls.find("cmp.ptt.send");
    if (send != controls.end()) {
        platform::Path disc;
        disc.addEllipse(send->second);
        context.fill(disc, CompanionKit::cmpInk());
        // True asks for the dark wash, which shows on this light disc; the faint disc above passes
        // false for a light one.
        kit.cmpPressWash(context, "cmp.ptt.send", send->second, send->second.height * 0.5, true);
        CompanionKit::cmpDrawSymbol(context, "arrow.up", send->second, 13, platform::FontWeight::semibold,
                                    CompanionKit::cmpInkDark());
    }
}

} // namespace notch
