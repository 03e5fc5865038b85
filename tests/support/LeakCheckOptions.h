#pragma once

#include <cstdlib>
#include <string>
#include <vector>

namespace vesk::test {

// The leak sanitizer's options of the sanitizer test runs, with this tree's
// suppression file, for a child whose leak report a test reads: stacks unwound in
// full so the suppressions match by function, and the suppressions used listed, so
// the report shows that the check ran.
inline std::string leakCheckOptions() {
    return std::string("suppressions=") + VESK_SOURCE_DIR +
           "/tests/lsan-libraries.supp:print_suppressions=1:fast_unwind_on_malloc=0:malloc_context_size=64";
}

// For a child that draws no text, under the suite's leak checker: the suite's options
// with the quick unwinding. Nothing such a child allocates needs a function's name to
// be set aside, and unwinding each of the text recogniser's allocations in full
// would spend its time budget. Empty outside the checker.
inline std::vector<std::string> quickLeakStacks() {
    const char* options = std::getenv("LSAN_OPTIONS");
    if (!options || !*options) return {};
    return {std::string("LSAN_OPTIONS=") + options + ":fast_unwind_on_malloc=1"};
}

// Glib hands out objects with malloc, so a lost one is seen (see the suppression file).
inline const char* const glibAllocator = "G_SLICE=always-malloc";

} // namespace vesk::test
