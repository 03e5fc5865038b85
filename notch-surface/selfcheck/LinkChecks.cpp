// The "notification-link" and "link" families: web addresses become links in a
// notification's context text and in the reply, bare domains too, other schemes
// never, and turning link detection on changes no character and no line.
#include "notch-surface/selfcheck/MarkdownInspectors.h"
#include "notch-surface/selfcheck/Sections.h"
#include "notch-surface/wire/TextBuild.h"
#include "notch-surface/wire/Typography.h"

#include <string>
#include <vector>

namespace notch::selfcheck {

namespace {

using Links = std::vector<std::string>;

// Declaration order matters here: `host` has to be built before the addresses joined from it,
// because strings at namespace scope are initialised from top to bottom.
const std::string host = "example.com";
const std::string httpsAddress = "https://" + host + "/a";
const std::string httpAddress = "http://" + host + "/a";
const std::string meeting = "meet.example.com/abc-defg-hij";
const std::string meetingHost = "meet.example.com";

// 35 characters of address and 2,500 of token make a link of 2,535 characters, long enough to show
// up a length limit or a cut at the query.
std::string longQuery() { return "https://" + host + "/document?token=" + std::string(2'500, 'x'); }

// `name` becomes the middle of three check names, as in `link.file-inert-plain`, so it must stay
// unique in the table.
struct InertCase {
    const char* name;
    std::string text;
};

// Built on the first call and kept for the whole run, so the returned reference stays valid for
// callers that loop over it.
const std::vector<InertCase>& inertCases() {
    static const std::vector<InertCase> cases{
        {"file", "open file:///etc/passwd now"},
        {"smb", "mount smb://server/share now"},
        {"tel", "call tel:+15551234567 now"},
        {"xcustom", "run x-custom://do-a-thing now"},
        {"ftp", "get ftp://" + host + "/pub/f.txt now"},
        {"mailto", "write mailto:someone@" + host + " now"},
    };
    return cases;
}

// Comparing with a whole `Links` list fixes the number, order and exact text of the links, so an
// extra or shortened one fails as surely as a missing one.
void contextLinkChecks(Frame& frame) {
    const std::string u = longQuery();
    frame.check("notification-link.full-long-query", contextLinks(u) == Links{u});
    // The closing bracket has no partner inside the address, so it belongs to the sentence and is
    // dropped with the full stop. The next case is the counterpart: in `/(item)` the bracket is
    // paired and has to stay.
    frame.check("notification-link.sentence-punctuation", contextLinks("See " + u + ").") == Links{u});
    const std::string parenthesised = "https://" + host + "/(item)";
    frame.check("notification-link.balanced-parentheses", contextLinks(parenthesised) == Links{parenthesised});
    const std::string b = "https://" + host + "/b";
    frame.check("notification-link.two-and-bare-domain",
                contextLinks("<" + httpsAddress + "> " + b + " " + meetingHost + "/test") ==
                    Links{httpsAddress, b, "http://" + meetingHost + "/test"});
    // The mail address ends in `example.com`, which taken alone would pass for a bare domain, so
    // an empty result also shows that it was not picked out of the middle.
    frame.check("notification-link.inert-schemes", contextLinks("file:///etc/passwd mailto:someone@" + host).empty());
    // The emoji takes two UTF-16 units but four UTF-8 bytes. Mixing the two counts would shift the
    // link's range and return a clipped address.
    frame.check("notification-link.utf16-offset", contextLinks("📬 " + u) == Links{u});
}

void replyLinkChecks(Frame& frame, const TypoSpec& plain, const TypoSpec& byDefault) {
    const Tokens& tokens = *frame.tokens;
    for (const auto& c : inertCases()) {
        const std::string name = std::string("link.") + c.name;
        frame.check(name + "-inert-plain", plainLinks(frame, plain, c.text).empty());
        frame.check(name + "-inert-markdown", mdBareLinks(frame, c.text).empty());
        // Link detection is on here, so this shows that looking for links leaves an inert address
        // exactly as it was written.
        frame.check(name + "-keeps-text", plain.replyAttributed(c.text, tokens, true)->string() == c.text);
    }
    const std::string httpSentence = "see " + httpAddress + " now";
    const std::string httpsSentence = "see " + httpsAddress + " now";
    frame.check("link.http-linkifies-plain", plainLinks(frame, plain, httpSentence) == Links{httpAddress});
    frame.check("link.https-linkifies-plain", plainLinks(frame, plain, httpsSentence) == Links{httpsAddress});
    frame.check("link.http-linkifies-markdown", mdBareLinks(frame, httpSentence) == Links{httpAddress});
    frame.check("link.https-linkifies-markdown", mdBareLinks(frame, httpsSentence) == Links{httpsAddress});
    const std::string join = "join " + meeting + " now";
    frame.check("link.bare-domain-linkifies-plain", plainLinks(frame, plain, join) == Links{"http://" + meeting});
    frame.check("link.bare-domain-linkifies-markdown", mdBareLinks(frame, join) == Links{"http://" + meeting});
    const std::string ok = "https://" + host + "/ok";
    frame.check("link.mixed-keeps-only-http", plainLinks(frame, plain, "try file:///etc/passwd or " + ok) == Links{ok});
    frame.check("link.linkify-false-attaches-nothing", links(*plain.replyAttributed(httpsSentence, tokens, false)).empty());
    frame.check("link.linkify-false-attaches-nothing-in-markdown-either",
                links(*byDefault.replyAttributed(httpsSentence, tokens, false)).empty());
    frame.check("link.linkify-true-still-linkifies-markdown",
                links(*byDefault.replyAttributed(httpsSentence, tokens, true)) == Links{httpsAddress});
    // Both renderings differ in the flag alone. Height is measured at a width of 300, where a link
    // style with other metrics would alter the wrapping or the line height.
    const std::string longer = httpsSentence + " and more";
    const auto on = byDefault.replyAttributed(longer, tokens, true);
    const auto off = byDefault.replyAttributed(longer, tokens, false);
    frame.check("link.linkify-does-not-change-the-rendered-text-or-height",
                on->string() == off->string() && measuredHeight(*on, 300) == measuredHeight(*off, 300));
}

} // namespace

void linkChecks(Frame& frame) {
    contextLinkChecks(frame);
    // `_md` set to false picks the plain reply path, while the empty object below leaves the
    // choice to the defaults, which the checks expect to be markdown.
    const TypoSpec plain = TypoSpec::from({{"_md", false}}, *frame.tokens);
    const TypoSpec byDefault = TypoSpec::from(platform::Json::object(), *frame.tokens);
    replyLinkChecks(frame, plain, byDefault);
}

} // namespace notch::selfcheck
