#pragma once

#include <string>

namespace vesk::test {

// A test program started to draw while this process's environment names an answer
// (setStandInAnswer) answers that instead of drawing: the bytes given, on the
// drawing's answer descriptor, and then it ends, holds on without end, or is
// killed, as a drawing's limits kill it.
void answerAsStandInDrawing(int argc, char** argv);

enum class AfterAnswer { end, holdOn, killed };
// What a stand-in does before it answers: nothing; give a picture loader the start
// of a picture it keeps a temporary copy of until its load ends, which it never
// does; or leave in its temporary folder what its owner may not clear as it is
// (leaveRestrictedFolders), the folder itself made read-only as well.
enum class BeforeAnswer { nothing, holdLoaderCopy, leaveRestrictedFolders };
// Until cleared, the drawings this process starts do `before`, answer `bytes` and
// then do `after`.
void setStandInAnswer(const std::string& bytes, AfterAnswer after, BeforeAnswer before = BeforeAnswer::nothing);
void clearStandInAnswer();

// Makes in `folder` a folder of mode 000 holding a folder, and one of mode 0500
// holding a file: what its owner can neither list nor empty without first opening
// it to themselves. False when they cannot be made.
bool leaveRestrictedFolders(const std::string& folder);

} // namespace vesk::test
