#pragma once

#include <string>

namespace vesk::test {

// A test program started to draw while this process's environment names an answer
// (setStandInAnswer) answers that instead of drawing: the bytes given, on the
// drawing's answer descriptor, and then it ends, or holds on without end.
void answerAsStandInDrawing(int argc, char** argv);

enum class AfterAnswer { end, holdOn };
// Until cleared, the drawings this process starts answer `bytes` and then do `after`.
void setStandInAnswer(const std::string& bytes, AfterAnswer after);
void clearStandInAnswer();

} // namespace vesk::test
