#pragma once

#include <string>

namespace vesk::test {

// A test program started to draw while this process's environment names an answer
// (setStandInAnswer) answers that instead of drawing: the bytes given, on the
// drawing's answer descriptor, and then it ends, holds on without end, or is
// killed, as a drawing's limits kill it.
void answerAsStandInDrawing(int argc, char** argv);

enum class AfterAnswer { end, holdOn, killed };
// Until cleared, the drawings this process starts answer `bytes` and then do `after`.
// With `holdingLoaderCopy`, before it answers a picture loader is given the start of
// a picture it keeps a temporary copy of until its load ends, which it never does.
void setStandInAnswer(const std::string& bytes, AfterAnswer after, bool holdingLoaderCopy = false);
void clearStandInAnswer();

} // namespace vesk::test
