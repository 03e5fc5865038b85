#pragma once

#include "platform/core/Json.h"

#include <set>
#include <string>
#include <vector>

namespace vesk::test {

// The names the self-check run must write, in the order it writes them, and the
// names it must not write (each with the reason it is left out).
struct Catalogue {
    struct LeftOut {
        std::string name;
        std::string reason;
    };
    std::vector<std::string> names;
    std::vector<LeftOut> leftOut;
};

// Reads the catalogue's text: a name a line; "section …" lines open a place of
// the run and "#" lines are comments (both only for the reader); a line
// "left-out <name> -- <reason>" names a check that is not written. Problems with
// the text itself (a name listed twice, a left-out line without its reason) are
// appended to `problems`.
Catalogue parseCatalogue(const std::string& text, std::vector<std::string>& problems);

// What a run of the self-check wrote, held to the catalogue: every listed name
// once, in order, passing (or, for a timing check, passing in a later run: one of
// `passedOnARerun`); nothing else; the summary's counts agreeing with the check
// lines; the done line last; exit status 0. Empty when the run holds.
struct RunVerdict {
    int passed = 0;
    int failed = 0;
    std::vector<std::string> problems;
};
RunVerdict holdRunToCatalogue(const Catalogue& catalogue, const std::vector<platform::Json>& lines, int status,
                              const std::set<std::string>& passedOnARerun = {});

} // namespace vesk::test
