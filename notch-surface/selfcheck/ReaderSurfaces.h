#pragma once

#include "notch-surface/selfcheck/HostSurface.h"
#include "platform/core/Json.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class ScrollView;
class View;
} // namespace platform

namespace notch {
class EdgeRuleView;
}

// The surfaces the reader, status and polish sections drive, the messages they
// send them, and the small questions they ask of the reply reader and its edge
// rules. No builder, sender or probe reports a failure: whatever is missing
// turns into the neutral answer, and the check that reads it fails on its own.
namespace notch::selfcheck {

// The config it hands it next; reduced motion is the opposite of `motion`.
platform::Json readerConfigMessage(bool motion, const std::string& material, const std::optional<std::string>& glyph,
                                   bool composeCap);

// A solid surface.
std::unique_ptr<HostSurface> readerSurface(bool motion);
// A solid surface with the given working glyph, after the working island's memo is reset.
std::unique_ptr<HostSurface> statusSurface(bool motion, const std::optional<std::string>& glyph);
// A surface of `material` whose strings carry the compose cap line.
std::unique_ptr<HostSurface> polishSurface(bool motion, const std::string& material);

// Where each section's sequence numbers start.
inline constexpr std::int64_t readerSectionSeq = 950000;
inline constexpr std::int64_t statusSectionSeq = 990000;
inline constexpr std::int64_t polishSectionSeq = 995000;

// The reader section's question, which the polish section asks too: 29
// characters, lower case, when a named person is free this week.
inline constexpr std::string_view readerQuestion = "when is nadia free this week?";

// One section's counter: raised by one before every message it sends; epoch is always 1.
class SectionSender {
public:
    explicit SectionSender(std::int64_t start) : seq_(start) {}
    void push(Surface& surface, const std::string& turn, const platform::Json& payload, const std::string& state = "reply");
    void delta(Surface& surface, const std::string& turn, const std::string& text);
    std::int64_t seq() const { return seq_; }

private:
    std::int64_t seq_;
};

// A copy of `payload` with `key` set to `value`, or removed when there is none.
platform::Json with(platform::Json payload, const std::string& key, const std::optional<platform::Json>& value);
// The reader section's streaming reply under its question.
platform::Json streaming(const std::string& text, const std::vector<std::string>& queued,
                         const std::optional<std::string>& receipt, bool done);
// The thread section's open thread over `history`.
platform::Json threadView(const platform::Json& history, const std::optional<std::string>& receipt,
                          const std::vector<std::string>& queued, const std::optional<std::string>& pending);

// The reader's offset and travel, each -1 without reader metrics.
double readerOffset(Surface& surface);
double readerTravel(Surface& surface);
bool readerAtTop(Surface& surface);
// Scrolls the reply reader's document to (0, y) and reflects it; nothing without a reader.
void scrollReply(Surface& surface, double y);

struct EdgeRulePair {
    EdgeRuleView* top = nullptr;
    EdgeRuleView* bottom = nullptr;
};
// The first top and bottom rules that watch `scroll` (none: the rules that watch nothing).
EdgeRulePair rulesWatching(Surface& surface, const platform::ScrollView* scroll);
// The first top and bottom rules of the reply reader (or of no scroll view, when there is no reader).
EdgeRulePair rules(Surface& surface);
// The same for the thread's scroll view.
EdgeRulePair threadRules(Surface& surface);
// Both thread rules exist; the top one speaks, is fully painted and shown; the
// bottom one does so when `bottom`, and is silent, unpainted and hidden otherwise.
bool threadRulesStill(Surface& surface, bool top, bool bottom);
// Sends `payload` for `turn`; ANDs the rules' stillness into `still` five times,
// a 1/120 s spring step between tests; then steps until the spring rests (at most 600 more).
void sameTurnRebuild(Surface& surface, SectionSender& sender, const platform::Json& payload, const std::string& turn, bool top,
                     bool bottom, bool& still);
// The reader stands at its bottom within half a device pixel (a surface without a reader answers true).
bool capOnBottom(Surface& surface);
// Scrolls the reader to `y`; whether an upward wheel of 3 then leaves the reply for the surface.
std::optional<bool> upWheelLeaves(Surface& surface, double y, int historyRows);
// Every edge rule in `view`'s subtree, depth first.
void collectRules(platform::View& view, std::vector<EdgeRuleView*>& found);

} // namespace notch::selfcheck
