/*
 * Runs the built picture-overview program as a child process and checks its exit status, its error
 * text and the file it leaves. Each test works in its own TempDir, writes its input pictures there
 * and passes the output path first, then the pictures. Status 0 means written, 1 a picture or
 * output that failed, and 2 a call without pictures.
 */
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/tools/picture-overview/OverviewFixtures.h"
#include "tools/picture-overview/PictureOverview.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vesk::test {
namespace {

using platform::Color;

struct Outcome {
    int status;
    std::string errors;
};

// The output is read to its end before the wait, since a child blocked on a full pipe would never
// exit. Without an exit status the result is -1, which none of the tests expects.
Outcome overview(const std::vector<std::string>& args) {
    ChildProcess child(programPath("picture-overview"), args);
    child.closeStdin();
    child.readAllLines();
    return {child.wait().value_or(-1), child.stderrText()};
}

TEST(PictureOverviewProgram, WritesOneImageOfThePicturesInOrder) {
    TempDir dir;
    writeFile(dir / "A1-dormant.png", solidPng(684, 84, Color::rgb(1, 0, 0)));
    writeFile(dir / "B1-listening.png", solidPng(684, 88, Color::rgb(0, 1, 0)));
    writeFile(dir / "CMP-10-panel-thread.png", solidPng(653, 295, Color::rgb(0, 0, 1)));
    std::vector<std::string> inputs{dir / "A1-dormant.png", dir / "B1-listening.png", dir / "CMP-10-panel-thread.png"};
    std::vector<std::string> args{dir / "overview.png"};
    args.insert(args.end(), inputs.begin(), inputs.end());

    Outcome run = overview(args);
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");

    auto written = platform::Image::decodePng(readFile(dir / "overview.png"));
    ASSERT_TRUE(written);
    std::vector<tools::OverviewPicture> pictures;
    for (const auto& input : inputs) {
        std::string reason;
        pictures.push_back(tools::readOverviewPicture(input, reason).value());
    }
    // The expected size comes from drawing the same files in this process, so the test needs no
    // knowledge of margins or caption heights. Only the sizes are compared, not the pixels.
    platform::Bitmap expected = tools::drawOverview(pictures);
    EXPECT_EQ(written->pixelWidth(), expected.width());
    EXPECT_EQ(written->pixelHeight(), expected.height());
    EXPECT_GT(expected.width(), (684 + 684 + 653) / 2) << "the pictures side by side at half size";
}

TEST(PictureOverviewProgram, ReplacesAnEarlierOverview) {
    TempDir dir;
    writeFile(dir / "a.png", solidPng(40, 20, Color::rgb(1, 0, 0)));
    // The earlier file is no PNG, so one that decodes afterwards has to be new.
    writeFile(dir / "overview.png", std::string(100000, 'x'));
    ASSERT_EQ(overview({dir / "overview.png", dir / "a.png"}).status, 0);
    EXPECT_TRUE(platform::Image::decodePng(readFile(dir / "overview.png")));
}

struct FailureCase {
    const char* what;
    std::string input;  // beside a good picture, in the test's folder
    std::string output; // in the test's folder unless absolute
    const char* reason;
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.what; }

class PictureOverviewFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(PictureOverviewFailures, SayWhatWentWrongAndEndWithStatusOne) {
    const auto& param = GetParam();
    TempDir dir;
    writeFile(dir / "good.png", solidPng(40, 20, Color::rgb(1, 0, 0)));
    writeFile(dir / "notes.png", "not a picture");
    // The first 40 bytes hold the PNG signature and the header chunk, 33 bytes together, but not
    // the picture data. The file is thus taken for PNG and fails only in decoding.
    writeFile(dir / "cut.png", solidPng(40, 20, Color::rgb(1, 0, 0)).substr(0, 40));
    std::string output = param.output.starts_with("/") ? param.output : dir / param.output;
    bool badInput = param.input != "good.png";

    // The good picture comes first, so a bad one is met second and must still leave no output
    // behind.
    Outcome run = overview({output, dir / "good.png", dir / param.input});
    EXPECT_EQ(run.status, 1);
    // A bad input is reported under the picture's path, a failed write under the output's path
    // with the system's error text.
    std::string expected = badInput ? dir / param.input + " " + param.reason : "cannot write " + output + ": " + param.reason;
    EXPECT_EQ(run.errors, "picture-overview: " + expected + "\n");
    // Checked for bad inputs only, because /dev/full exists whatever the program does.
    if (badInput) {
        EXPECT_FALSE(std::filesystem::exists(output)) << "nothing written";
    }
}

// The last two cases fail at different points: the missing folder when the file is opened,
// /dev/full when data is written to it. The labels serve as test names unchanged, so they may hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Runs, PictureOverviewFailures,
                         ::testing::Values(FailureCase{"missing_picture", "gone.png", "overview.png", "cannot be read"},
                                           FailureCase{"text_file", "notes.png", "overview.png", "is not PNG data"},
                                           FailureCase{"truncated_picture", "cut.png", "overview.png", "does not decode as PNG"},
                                           FailureCase{"missing_folder", "good.png", "no/such/folder/overview.png",
                                                       "No such file or directory"},
                                           FailureCase{"full_device", "good.png", "/dev/full", "No space left on device"}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(PictureOverviewProgram, WithoutPicturesShowsItsUsage) {
    TempDir dir;
    Outcome run = overview({dir / "overview.png"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.errors, "usage: picture-overview OUT.png PICTURE.png...\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "overview.png"));
}

} // namespace
} // namespace vesk::test
