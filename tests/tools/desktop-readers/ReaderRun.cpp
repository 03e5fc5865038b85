#include "tests/tools/desktop-readers/ReaderRun.h"

#include "tests/support/ChildProcess.h"

#include <sys/stat.h>

namespace vesk::test {

std::string failureLine(const std::string& reason) { return R"({"ok":false,"reason":")" + reason + "\"}"; }

ReaderAnswer runReader(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& env) {
    ChildProcess child(programPath(program), args, ChildProcess::Options{env, ""});
    child.closeStdin();
    auto lines = child.readAllLines(60);
    ReaderAnswer run;
    run.status = child.wait(60).value_or(-1);
    run.stderrText = child.stderrText();
    run.peakMemoryKb = child.peakMemoryKb().value_or(0);
    run.lineCount = lines.size();
    if (!lines.empty()) {
        run.line = lines.front();
        run.answer = platform::parseJsonLine(run.line).value_or(platform::Json());
    }
    return run;
}

DesktopFixture::DesktopFixture(const platform::Json& description) { writeFile(dir_ / "desktop.json", description.dump()); }

std::vector<std::string> DesktopFixture::env() const {
    return {"VESK_DESKTOP=" + (dir_ / "desktop.json"), "VESK_DESKTOP_STATE=" + (dir_ / "state.json")};
}

platform::Json DesktopFixture::state() const {
    struct stat info {};
    if (::stat((dir_ / "state.json").c_str(), &info) != 0) return nullptr;
    return platform::Json::parse(readFile(dir_ / "state.json"), nullptr, false);
}

ReaderAnswer DesktopFixture::run(const std::string& program, const std::vector<std::string>& args,
                                 std::vector<std::string> extraEnv) const {
    auto all = env();
    all.insert(all.end(), extraEnv.begin(), extraEnv.end());
    return runReader(program, args, all);
}

} // namespace vesk::test
