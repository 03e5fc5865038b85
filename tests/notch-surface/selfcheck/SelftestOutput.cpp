#include "tests/notch-surface/selfcheck/SelftestOutput.h"

namespace vesk::test {

namespace {
constexpr double runSeconds = 600;
} // namespace

std::map<std::string, platform::Json> SelftestOutput::notes() const {
    std::map<std::string, platform::Json> byLabel;
    for (const auto& line : lines)
        if (line.is_object() && line.contains("note") && line["note"].is_string()) byLabel[line["note"].get<std::string>()] = line;
    return byLabel;
}

bool isCheckLine(const platform::Json& line) {
    return line.is_object() && line.value("t", "") == "selftest" && line.contains("check");
}

std::vector<std::pair<std::string, bool>> SelftestOutput::checks() const {
    std::vector<std::pair<std::string, bool>> verdicts;
    for (const auto& line : lines)
        if (isCheckLine(line)) verdicts.emplace_back(line["check"].get<std::string>(), line["pass"].get<bool>());
    return verdicts;
}

SelftestOutput runSelftest(const std::vector<std::string>& input, const std::vector<std::string>& args,
                           const ChildProcess::Options& options) {
    ChildProcess child(programPath("notch-surface"), args, options);
    for (const auto& line : input) child.writeLine(line);
    child.closeStdin();
    SelftestOutput run;
    for (const auto& text : child.readAllLines(runSeconds)) {
        if (auto line = platform::parseJsonLine(text)) run.lines.push_back(std::move(*line));
        else run.unparsed.push_back(text);
    }
    run.status = child.wait(runSeconds).value_or(-1);
    return run;
}

} // namespace vesk::test
