// The logo's and the face's asset folders named by "config", as the host sees them over the pipes.
#include "FileOpens.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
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

// The program copied to a folder of its own and run from there, where no brand
// folder is found near it: the face has only the folders a "config" names.
struct PlacedProgram {
    PlacedProgram() { std::filesystem::copy_file(programPath("notch-surface"), program); }
    TempDir root;
    std::string program = root / "notch-surface";
};

// Sends `lines` and a draft flush, and returns the output up to the flush's answer:
// everything the lines started is done by then.
std::vector<std::string> answered(ChildProcess& child, const std::vector<std::string>& lines) {
    for (const auto& line : lines) child.writeLine(line);
    child.writeLine(R"({"t":"composeDraftFlush","requestId":"f"})");
    std::vector<std::string> output;
    while (auto line = child.readLine(120)) {
        if (line->find("composeDraftFlushed") != std::string::npos) return output;
        output.push_back(*line);
    }
    ADD_FAILURE() << "no answer to the flush";
    return output;
}

int refusalsIn(const std::vector<std::string>& output) {
    int count = 0;
    for (const auto& line : output) count += line.find("asset refused") != std::string::npos;
    return count;
}

TEST(FaceAssetProgram, ARefusedPictureIsReadOnceUntilTheFileChanges) {
    struct Case {
        const char* name;
        const char* picture;
        bool motionFolder; // the picture is one of a motion folder's, else the face folder's own
        std::function<std::string(const std::string& folder)> config;
    };
    const Case cases[] = {
        {"face picture", "corvane.svg", false,
         [](const std::string& folder) {
             return R"({"t":"config","facePath":")" + folder + R"(","tokens":{"design":"companion"}})";
         }},
        // A motion folder's pictures are read by their content, an SVG document included.
        {"logo body", "vesk-body-3d.png", true, [](const std::string& folder) { return config(folder + "/logo.svg"); }},
    };
    PlacedProgram placed;
    for (const Case& c : cases) {
        TempDir folder;
        if (c.motionFolder) std::filesystem::copy(brandFolder, folder.path(), std::filesystem::copy_options::recursive);
        vesk::test::writeFile(folder / c.picture, "<svg");
        notch::test::FileOpens opens(folder.path());
        ChildProcess child(placed.program, {}, {{}, placed.root.path()});

        auto output = answered(child, std::vector<std::string>(5, c.config(folder.path())));
        auto counts = opens.take();
        EXPECT_EQ(counts[c.picture], 1) << c.name << ": five configs, one drawing";
        if (c.motionFolder) {
            EXPECT_EQ(counts["vesk-motion.json"], 5) << c.name << ": a folder that failed is read again";
        }
        EXPECT_EQ(refusalsIn(output), 1) << c.name;

        // Another size makes it another file whatever the grain of the file clock.
        vesk::test::writeFile(folder / c.picture, "<svg><svg");
        opens.take();
        output = answered(child, {c.config(folder.path())});
        EXPECT_EQ(opens.take()[c.picture], 1) << c.name << ": a changed file is read again";
        output = answered(child, {c.config(folder.path())});
        EXPECT_EQ(opens.take()[c.picture], 0) << c.name << ": and its refusal is remembered in turn";
        EXPECT_EQ(refusalsIn(output), 0) << c.name;
    }
}

} // namespace
