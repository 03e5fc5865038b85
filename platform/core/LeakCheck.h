#pragma once

namespace platform {

// True in a build with the leak sanitizer (the sanitizer builds), false otherwise.
bool leakCheckBuild();

// Runs the leak sanitizer's check now; nothing in a build without it. A program
// that ends with _exit skips the check the sanitizer makes at a normal exit, so it
// calls this first. When the check finds a leak it reports it and ends the process
// with the sanitizer's status.
void checkLeaksNow();

// Sends the sanitizers' reports to `fd` instead of standard error; nothing in a
// build without them. A program that silences its standard error keeps its
// sanitizer findings where they are read.
void reportSanitizerFindingsTo(int fd);

// Where the sanitizers' reports go: the descriptor last given to
// reportSanitizerFindingsTo, else standard error; -1 in a build without them. A
// process the program starts can send its own findings there too.
int sanitizerReportDescriptor();

} // namespace platform
