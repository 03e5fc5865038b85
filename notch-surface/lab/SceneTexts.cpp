/*
 * Defines the longer scene texts and assembles two JSON fixtures, a message thread and a doubled
 * list of notices. The texts are views over string literals, which live as long as the program, so
 * they can be passed around without copying. Adjacent literals are joined with nothing between
 * them, so a space or "\n" at the end of a piece is part of the text. Changing a text changes its
 * length, and the header's character counts have to follow.
 */
#include "notch-surface/lab/SceneTexts.h"

#include "notch-surface/lab/LabFixtures.h"

namespace notch::fixtures {

// The header counts characters, not bytes: in UTF-8 the dash takes three bytes, so this
// 94-character text has a `size()` of 96.
const std::string_view paidAnswer =
    "Yes — R$ 2.480,00 went to Northwind on Tuesday, invoice #INV-20418. The receipt is also filed.";

// The empty lines separate the Markdown blocks: heading, paragraph, bullets and numbered list. The
// paragraph is split in the source without a "\n", so it stays one paragraph. Nothing follows the
// last item, not even a line break.
const std::string_view deckStatusReply =
    "## Q3 deck, where it stands\n"
    "\n"
    "The **revenue slide** is done and the [draft deck](https://decks.example.com/q3) is shared. Run "
    "`make slides` to rebuild it.\n"
    "\n"
    "- Pricing page: back on Thursday\n"
    "- CAC model: still waiting on finance\n"
    "- Board notes: shared\n"
    "\n"
    "1. Review the revenue slide\n"
    "2. Send the deck to Maya\n"
    "3. Book the dry run soon";

// Without a single "\n", every line break seen in a picture comes from wrapping at the available
// width. Each piece but the last ends in a space; dropping one would fuse two words and shift the
// wrapping after it.
const std::string_view longDraftBody =
    "Hi Maya, thanks for sending the walkthrough notes on the Q3 deck, they made the review a lot easier "
    "than I expected. I went through every slide this morning and most of it is ready to go, but a few "
    "things still need a decision before we share it with the board on Thursday. The revenue slide reads "
    "well now that the quarter-over-quarter numbers sit next to each other, although I would move the "
    "footnote about the one-off services deal into the speaker notes so nobody gets stuck on it. The CAC "
    "model is the part I am least sure about: finance changed the attribution window last week, and the "
    "chart still uses the old one, so the payback period looks two months shorter than it really is. "
    "Could you check with Jonas whether the updated export is ready, and if it is, swap the chart before "
    "Wednesday evening? On the pricing slide, marketing asked to hold the enterprise tier until their "
    "final pass comes back, so let us show the two self-serve plans and mention that enterprise pricing "
    "follows. The hiring plan looks right to me, but the headcount table should say which roles are "
    "already signed and which are still open, because the board asked about that last time. I also think "
    "the roadmap section runs long; if we fold the two integration slides into one, we gain about three "
    "minutes for questions, which we will need. Finally, the appendix still has the draft watermark on "
    "four slides. If all of that sounds right to you, send me the new version whenever it is ready and I "
    "will do one last read before the dry run on Thursday morning. Thanks again for pulling this "
    "together.";

// Plain text in one paragraph, so its height comes from wrapping alone and not from Markdown
// blocks.
const std::string_view longDraftReply =
    "Here's the draft — it answers each of her three questions in order: the revenue slide lands "
    "Thursday, the CAC model follows once finance signs off, and the board notes go out Friday. It's "
    "long because she asked for detail; trim the middle part if you want it short, then send it as is, "
    "or edit first.";

// Just the first line is a heading; the bold labels are inline spans that open ordinary
// paragraphs. One bold span starts in one literal and closes in the next, which works because the
// pieces are joined before anything parses them.
const std::string_view thursdaySummary =
    "## Thursday, in short\n"
    "\n"
    "**Morning:** the standup moved to 9:15, and Priya wants ten minutes after it to go over the **Q3 "
    "roadmap**.\n"
    "\n"
    "**Afternoon:** the Halvorsen Co sync runs from 2 to 2:30, then the **board prep** block holds until "
    "4. Marketing sends the pricing page back before lunch for your final read.\n"
    "\n"
    "**Open items:** invoice **#INV-20418** from Northwind is due Friday, PR #312 is waiting on your "
    "review, and the lease renewal still needs a signature.\n"
    "\n"
    "**Evening:** dinner with Jonas at 7:30 — the table at Oste's booked under your name.";

const std::string_view threadLongRow =
    "The pricing page came back from marketing this morning with two questions: whether the annual plan "
    "keeps its discount, and whether the enterprise tier shows a price at all. Both are yours to settle "
    "too.";

// Starts in lower case with "then", so it reads as the continuation of an earlier request.
const std::string_view chainedFollowUp =
    "then find last week's Oste Home order, check whether it shipped, and if it didn't, ask them for a "
    "date and set me a reminder on Friday to follow up.";

// The dashed row under the titles is what makes these lines a table, and it needs as many cells as
// the title row. The empty line after the last row ends the table; without it the following
// paragraph would be taken for another row.
const std::string_view toolTableReply =
    "Short version: bet on the browser stack first.\n"
    "\n"
    "| Tool | Best for | Note |\n"
    "|---|---|---|\n"
    "| Playwright | web apps | fast and scriptable |\n"
    "| Accessibility API | native apps | needs permission |\n"
    "| Screen reading | anything else | slowest, but universal |\n"
    "\n"
    "Start with Playwright for the web flows, fall back to the accessibility tree for native windows, "
    "and keep screen reading for everything that is left over.\n"
    "\n"
    "**Recommendation:** build on Playwright now and add the accessibility path next quarter.";

// The closing fence has to come before the table, or the rest of the reply would be shown as code.
// The text stops in the middle of a sentence, and the 184 characters count it that way.
const std::string_view codeAndTableReply = "Verify the build:\n"
                                           "\n"
                                           "```bash\n"
                                           "make release\n"
                                           "./scripts/verify --all\n"
                                           "```\n"
                                           "\n"
                                           "Spend by week:\n"
                                           "\n"
                                           "| Week | Spend |\n"
                                           "|---|---|\n"
                                           "| 1 | $4,200 |\n"
                                           "| 2 | $3,900 |\n"
                                           "| 3 | $5,100 |\n"
                                           "\n"
                                           "Week 3 ran high: the launch";

const std::string_view receiptClosed =
    "Paid R$ 182,40 to Northwind with the Fjord Visa card. Receipt filed, and the invoice marked closed.";

// Tells the same payment as `receiptClosed` in 73 more characters, 172 against 99, so the two can
// show how a longer receipt wraps.
const std::string_view receiptTold =
    "Paid R$ 182,40 to Northwind with the Fjord Visa card. Receipt filed under Invoices and the invoice "
    "marked closed. I also let Priya Raman know the payment went out just now.";

// The opening must match `freeSlots` character for character. They are separate literals, so a
// change to one has to be made in the other.
const std::string_view freeAnswer =
    "Thursday from 9 to 11, and Friday after 2. Wednesday is packed with the board prep, so I'd skip it "
    "unless it's urgent for the roadmap review or the board prep. If you want a longer slot, Friday "
    "after 2 is the better pick — she has nothing booked until the end of the day.";

// The space at the end is part of the text: 98 characters in the first piece and 50 in the second
// make 148, and trimming would leave 147.
const std::string_view moveRequest =
    "move my 3pm with Priya to Friday afternoon, tell her the board prep ran long, and ask whether she "
    "can bring the updated CAC model and revenue slide ";

const std::string_view threeRowText =
    "book 9:30 Thursday with Priya for the roadmap review, send her the Q3 deck beforehand, and ask her "
    "to bring the updated CAC model so we can go through all the numbers before the board meets.";

// Shares its first 140 characters with `threeRowText`, up to "so we can", then ends differently,
// 16 characters shorter and without a full stop.
const std::string_view dictationText =
    "book 9:30 Thursday with Priya for the roadmap review, send her the Q3 deck beforehand, and ask her "
    "to bring the updated CAC model so we can walk through the numbers in detail";

// Questions and answers alternate, starting with the user. The `via` key is present on the second
// and third questions alone, so the thread covers rows with and without it. The first answer comes
// from the header's constant, which lets other code refer to that exact text.
platform::Json sixRowThread() {
    return platform::Json::array(
        {{{"who", "user"}, {"text", "Morning — anything I should know?"}},
         {{"who", "vesk"}, {"text", threadAssistantRow}},
         {{"who", "user"}, {"text", "And where did we land on the pricing page?"}, {"via", "Slack"}},
         {{"who", "vesk"}, {"text", "Marketing has it for one more pass. It's back Thursday, and you have the final read."}},
         {{"who", "user"}, {"text", "Remind me how we describe Corvane?"}, {"via", "WhatsApp"}},
         {{"who", "vesk"}, {"text", "**AI commerce infrastructure for merchants** — the pitch you settled on in June."}}});
}

platform::Json sixteenNotices() {
    platform::Json notices = unreadNotices();
    // A second, separate set: appending to `notices` while looping over it could invalidate the
    // loop's iterators.
    platform::Json older = unreadNotices();
    for (auto& notice : older) {
        // `at` is the one key rewritten, so a notice and its older twin agree in everything else.
        notice["at"] = "1d";
        // Moving is fine here, as `older` is dropped when the function returns.
        notices.push_back(std::move(notice));
    }
    return notices;
}

} // namespace notch::fixtures
