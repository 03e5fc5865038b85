#pragma once

// The built executor driven over its pipes for "files" requests, input kept open
// until each reply has arrived, with a private home folder and trash so the real
// ones are never touched.
#include "platform/core/Json.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace hands::test {

using platform::Json;
using vesk::test::ChildProcess;
using vesk::test::programPath;
using vesk::test::TempDir;

class FilesProgram : public ::testing::Test {
protected:
    FilesProgram() : child(programPath("hands-executor"), {}, ChildProcess::Options{environment(), ""}) {
        mkdir(folder.c_str(), 0755);
    }

    std::vector<std::string> environment() const { return {"HOME=" + home.path(), "XDG_DATA_HOME=" + home / "data", "LC_ALL=C"}; }

    Json send(const std::string& method, const Json& params) {
        std::string id = "r";
        id.append(std::to_string(++count));
        Json request = {{"version", 1}, {"id", id}, {"method", method}, {"params", params}};
        EXPECT_TRUE(child.writeLine(request.dump()));
        auto line = child.readLine(60);
        EXPECT_TRUE(line) << "no reply to " << request.dump() << child.stderrText();
        return line ? Json::parse(*line) : Json();
    }
    // The result of a "files" request, or its error object.
    Json files(const Json& object) {
        Json reply = send("hands", Json{{"op", "files"}, {"files", object}});
        return reply.value("ok", false) ? reply["result"] : reply["error"];
    }
    static Json error(const std::string& code, const std::string& message) { return Json{{"code", code}, {"message", message}}; }
    static Json invalidRequest(const std::string& message) { return error("invalid_request", message); }

    // Runs a trash-cli program with the private trash; its output lines.
    std::string trashCli(const std::string& program, const std::vector<std::string>& args, const std::string& input = "") {
        ChildProcess tool("/usr/bin/" + program, args, ChildProcess::Options{environment(), ""});
        if (!input.empty()) tool.write(input);
        tool.closeStdin();
        std::string text;
        for (const auto& line : tool.readAllLines(60)) text += line + "\n";
        EXPECT_EQ(tool.wait(60), 0) << tool.stderrText();
        return text;
    }

    TempDir home;
    TempDir root;
    std::string folder = root / "D";
    ChildProcess child;
    int count = 0;
};

} // namespace hands::test
