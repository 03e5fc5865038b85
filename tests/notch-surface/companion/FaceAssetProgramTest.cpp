// The logo's asset folder named by "config", as the host sees it over the pipes.
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using vesk::test::ChildProcess;
using vesk::test::programPath;
using vesk::test::TempDir;

const std::string brandFolder = std::string(VESK_SOURCE_DIR) + "/assets/brand";

std::vector<std::string> exchange(const std::vector<std::string>& lines) {
    ChildProcess child(programPath("notch-surface"));
    for (const auto& line : lines) child.writeLine(line);
    child.closeStdin();
    auto output = child.readAllLines(30);
    child.wait(30);
    return output;
}

std::string config(const std::string& logoPath, const std::string& design = "classic") {
    return R"({"t":"config","logoPath":")" + logoPath + R"(","tokens":{"design":")" + design + R"("}})";
}

TEST(FaceAssetProgram, ARefusedLogoFolderIsLoggedOnceAndAGoodOneIsNot) {
    TempDir dir;
    std::filesystem::copy(brandFolder, dir.path(), std::filesystem::copy_options::recursive);
    std::string motion = vesk::test::readFile(dir / "vesk-motion.json");
    motion.replace(motion.find("\"version\": 2"), 12, "\"version\": 1");
    vesk::test::writeFile(dir / "vesk-motion.json", motion);

    auto output = exchange({config(dir / "logo.svg"), config(dir / "logo.svg", "companion")});
    const std::string refusal =
        R"({"t":"log","msg":"asset refused )" + dir.path() + R"(/vesk-motion.json: \"version\" is not 2"})";
    EXPECT_EQ(output, (std::vector<std::string>{R"({"t":"ready","proto":1})", R"({"t":"occlusion","visible":true})", refusal}));

    auto good = exchange({config(brandFolder + "/logo.svg"), config(brandFolder + "/logo.svg", "companion")});
    EXPECT_EQ(good, (std::vector<std::string>{R"({"t":"ready","proto":1})", R"({"t":"occlusion","visible":true})"}));
}

} // namespace
