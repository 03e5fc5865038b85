/*
 * Keeps the self-check run as one ordered table and walks it from top to bottom with the caller's
 * Frame. A row pairs a label of check families with a function; scriptSections owns the table and
 * runSections calls the functions one after another, handing the same Frame to them. Reporting is
 * left to the sections, which record their results through that Frame, so nothing is returned or
 * summed up here. Moving a row therefore changes the order in which checks are recorded.
 */
#include "notch-surface/selfcheck/Registry.h"

#include "notch-surface/selfcheck/ComposeFieldSections.h"
#include "notch-surface/selfcheck/ComposeRowSections.h"
#include "notch-surface/selfcheck/DictationSections.h"
#include "notch-surface/selfcheck/DropDraftSections.h"
#include "notch-surface/selfcheck/GlideTypeSections.h"
#include "notch-surface/selfcheck/LayoutSceneSections.h"
#include "notch-surface/selfcheck/LivePanelSections.h"
#include "notch-surface/selfcheck/MotionPressSections.h"
#include "notch-surface/selfcheck/PolishSections.h"
#include "notch-surface/selfcheck/QueueSections.h"
#include "notch-surface/selfcheck/Sections.h"
#include "notch-surface/selfcheck/StreamSections.h"
#include "notch-surface/selfcheck/ThreadReplySections.h"

namespace notch::selfcheck {

// The families text names the prefixes before the dot in a section's check names:
// receiptAndTurnChecks records lab. and prod. checks, so its row says "lab, prod". Order also
// matters for state: receiptControllerChecks, for one, works on the live fixtures by reference and
// advances their sequence counter, so sections that share those fixtures meet what earlier ones
// left. A new section needs the signature void(Frame&) and a row here, or runSections will not
// reach it.
const std::vector<Section>& scriptSections() {
    // A family that comes back several times has one place per run; each
    // section's checks stand exactly where the run expects them.
    static const std::vector<Section> sections = {
        {"editCancel, directEdit", draftOpeningChecks},
        {"notif, rest, ruling, junction", shapeRestAndJunctionChecks},
        {"notif, thinking, workingGlyph", notifListAndThinkingChecks},
        {"v4", v4MarkIsDefault},
        {"workingGlyph", workingGlyphTokenChecks},
        {"md", markdownFirstRun},
        {"notification-link, link", linkChecks},
        {"prod, lab", productionPanelChecks},
        {"lab, prod", normalModeChecks},
        {"lab", userFontAndEntryStyleChecks},
        {"esc", escapeHintChecks},
        {"lab", escapeCopyChecks},
        {"prod, lab", meetingCardChecks},
        {"lab, prod", receiptAndTurnChecks},
        {"prod", channelTagChecks},
        {"lab", nullptr},
        {"prod, lab", nullptr},
        {"prod", historyWindowChecks},
        {"splice", historySpliceChecks},
        {"turn", threadWindowChecks},
        {"draft", draftGrowthChecks},
        {"lab", nullptr},
        {"draft", draftSqueezeChecks},
        {"prod", nullptr},
        {"turn", nullptr},
        {"draft, edit", draftEditorChecks},
        {"voice, bubble, meeting", voiceBubbleMeetingChecks},
        {"lab", presenceChecks},
        {"material", materialTintOpening},
        {"lab", escapeRoundAndJoinTreatmentChecks},
        {"material", materialTintRest},
        {"light", lightPanelChecks},
        {"material", materialReducedTransparency},
        {"radius, card, ruling, rule", radiusCardAndRuleChecks},
        {"type", composeTypeSizeChecks},
        {"notif", notifRowChecks},
        {"error", errorRailCheck},
        {"compose", composeRailCheck},
        {"ink", inkArrivalChecks},
        {"lab, prod", keycapAlignCapAndGapChecks},
        {"lab, prod", signOffChecks},
        {"material", materialWireChecks},
        {"stage", stageChecks},
        {"material", materialClickTarget},
        {"drop", dropDragChecks},
        {"click-through", clickThroughRuleChecks},
        {"pending, working", pendingAndWorkingChecks},
        {"draftBusy", draftBusyChecks},
        {"via", viaChecks},
        {"emit", emitGateChecks},
        {"draftEdit", draftDirtyChecks},
        {"emit", emitTypingChecks},
        {"scroll", scrollFlipChecks},
        {"delta", deltaChecks},
        {"copy", copyChecks},
        {"select", selectionRuleChecks},
        {"overflow", overflowChecks},
        {"scroll", scrollPayloadChecks},
        {"material", materialOperatingSystem},
        {"receipt", receiptReaderChecks},
        {"pearl", pearlInkWalk},
        {"directEdit", liveDraftEditorChecks},
        {"pearl", pearlInkFence},
        {"paper", paperInkChecks},
        {"radius", radiusTreeCheck},
        {"compose, field", composeFieldBlockChecks},
        {"light", affirmativeChecks},
        {"pearl", pearlNeutralInkCheck},
        {"edge", edgeRuleChecks},
        {"drop", dropDismissCheck},
        {"notice", noticeAlignmentCheck},
        {"md", markdownSecondRun},
        {"scroll", scrollMorphChecks},
        {"clip, pearl", clipAndPixelChecks},
        {"receipt", receiptControllerChecks},
        {"tokens, geometry", tokenStringAndGeometryChecks},
        {"thread", threadReaderChecks},
        {"pending, working", workingMorphChecks},
        {"thread, label, residency, depth", threadRowResidencyChecks},
        {"select", threadSelectionLiveChecks},
        {"paste", pasteChecks},
        {"compose", composeKeyAndCapChecks},
        {"draftEdit", draftCapChecks},
        {"compose", composeRecoveryAndRowChecks},
        {"click-through", clickThroughTimerChecks},
        {"compose", liveComposeRowOpening},
        {"film", filmGateChecks},
        {"compose, paste", liveComposeRowChecks},
        {"compose, paste", composeKeyFocusChecks},
        {"compose", composeRecoveryHoldChecks},
        {"compose", composeDurableDraftChecks},
        {"stream, reader", streamAndReaderChecks},
        {"edge, reader", edgeAndReaderChecks},
        {"status", statusChecks},
        {"polish", polishRowChecks},
        {"polish", polishErrorRowChecks},
        {"morph, ride, queue", queuedLandingChecks},
        {"film", filmRowResolveChecks},
        {"queue", localPaintChecks},
        {"queue", queueStackChecks},
        {"question", questionStackChecks},
        {"morph, ride", morphRideChecks},
        {"stream", streamedLineChecks},
        {"ride", streamedLineRideCheck},
        {"stream", streamedLineLandingCheck},
        {"ride, morph", morphRideLateChecks},
        {"stream", queuedBubbleRideCheck},
        {"compose, field", composeWrapAndGlideChecks},
        {"spring", springClockChecks},
        {"drop", dropCardChecks},
        {"type", shippedTypeChecks},
        {"v4", v4SpringChecks},
        {"v4", sendDotAndQueueChecks},
        {"v4", v4WaveChecks},
        {"v4", queueInReplyChecks},
        {"notifContext", notifContextLayoutChecks},
        {"field", fieldShortDisplayCheck},
        {"notifContext", notifContextLiveChecks},
        {"v4", queuedInkChecks},
        {"press", pressFoldChecks},
        {"press", pressLiveChecks},
        {"press", pressRowChecks},
        {"hover", hoverChecks},
        {"card", cardCloseChecks},
        {"press", pressStabilityChecks},
        {"rest, peel", restPeelChecks},
        {"dict", dictationRowChecks},
        {"dict", dictationLandingChecks},
        {"companion", companionPictureChecks},
        {"companion", companionClickChecks},
    };
    // The table is a function-local static, built on the first call and kept until the program
    // ends, so the reference stays valid for callers and later calls return the same rows.
    return sections;
}

// Takes no notice of the families text; only the function pointer decides whether a row runs.
// Nothing is caught here, so an exception from a section leaves the loop and the rows after it do
// not run. A failed check is different: the receipt sections ignore the result of frame.check and
// go on.
void runSections(Frame& frame) {
    // The null test is needed because calling a null function pointer is undefined behaviour, and
    // the table does hold such rows, for example the lab one after channelTagChecks.
    for (const auto& section : scriptSections())
        if (section.run) section.run(frame);
}

} // namespace notch::selfcheck
