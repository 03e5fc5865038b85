/*
 * Checks the choice of languages against data files on disk, then runs the real recogniser on
 * pictures drawn for each test. Pictures pass through a PNG file and the image decoder before they
 * reach it. Results are judged by text, by box position and by whether time ran out, which is
 * reported apart from finding nothing.
 */
#include "tools/screen-ocr/RecognitionLanguages.h"
#include "tools/screen-ocr/TextRecognizer.h"

#include "tests/support/TempDir.h"
#include "tests/tools/screen-ocr/TextPicture.h"

#include <gtest/gtest.h>

namespace tools {
namespace {

// The temporary folder's guard ends with this function, so the returned image must not depend on
// the file.
DecodedImage pictureOf(const vesk::test::TextPicture& picture) {
    vesk::test::TempDir dir;
    vesk::test::writePng(picture, dir / "p.png");
    return decodeDownscaled(dir / "p.png", 1600).value();
}

// The data files are empty, so support is judged by file name: "fra.txt" has the wrong ending, and
// "xyz" yields no language.
TEST(RecognitionLanguages, WantedLanguagesThatArePresentInWantedOrder) {
    vesk::test::TempDir dir;
    for (const char* name : {"por.traineddata", "eng.traineddata", "xyz.traineddata", "fra.txt"})
        vesk::test::writeFile(dir / name, "");
    auto supported = supportedLanguages(dir.path());
    EXPECT_EQ(supported, (std::vector<std::string>{"en-US", "pt-BR"}));
    // The order of the first list wins over that of the supported one.
    EXPECT_EQ(chooseLanguages({"pt-BR", "en-US"}, supported), (std::vector<std::string>{"pt-BR", "en-US"}));
    EXPECT_EQ(chooseLanguages(WANTED_LANGUAGES, {"pt-BR"}), (std::vector<std::string>{"pt-BR"}));
    // Codes compare exactly.
    EXPECT_TRUE(chooseLanguages(WANTED_LANGUAGES, {"en-us", "pt"}).empty());
    EXPECT_TRUE(supportedLanguages(dir / "missing").empty());
}

TEST(TextRecognizer, ReturnsLinesWithBoxesFromTheBottomLeft) {
    vesk::test::TextPicture picture;
    picture.runs = {{"Upper", 20, 80, 48}, {"Lower", 400, 170, 48}};
    TextRecognizer recognizer(WANTED_LANGUAGES, languageDataFolder());
    Recognition recognition = recognizer.recognize(pictureOf(picture), 20000);
    EXPECT_FALSE(recognition.ranOutOfTime);
    ASSERT_EQ(recognition.observations.size(), 2u);
    for (const auto& o : recognition.observations) {
        // Must stop the test here, since front() on an empty list is undefined.
        ASSERT_EQ(o.topCandidates(1).size(), 1u);
        std::string text = o.topCandidates(1).front();
        if (text.starts_with("Upper")) {
            // Runs are placed from the top of the picture and boxes from the bottom, so the run at
            // 80 has the larger box y.
            EXPECT_GT(o.box.y, 0.5);
            EXPECT_LT(o.box.x, 0.1);
        } else {
            EXPECT_TRUE(text.starts_with("Lower")) << text;
            EXPECT_LT(o.box.y, 0.3);
            EXPECT_GT(o.box.x, 0.45);
        }
        EXPECT_GT(o.box.height, 0.1);
        EXPECT_LT(o.box.maxY(), 1.0);
    }
}

// The picture is drawn and decoded before recognize() is entered, so that work does not use up the
// budget of 1.
TEST(TextRecognizer, DeadlineCutsRecognitionShort) {
    TextRecognizer recognizer(WANTED_LANGUAGES, languageDataFolder());
    Recognition recognition = recognizer.recognize(pictureOf(vesk::test::screenshotOfText(1512, 982)), 1);
    EXPECT_TRUE(recognition.ranOutOfTime);
}

// Missing data has to end as an empty result, not as a wait that uses up the 20000 and looks like
// a timeout.
TEST(TextRecognizer, MissingLanguageDataGivesNothingInTime) {
    vesk::test::TempDir dir;
    vesk::test::TextPicture picture;
    picture.runs = {{"Words", 20, 80, 48}};
    TextRecognizer recognizer(WANTED_LANGUAGES, dir.path());
    Recognition recognition = recognizer.recognize(pictureOf(picture), 20000);
    EXPECT_FALSE(recognition.ranOutOfTime);
    EXPECT_TRUE(recognition.observations.empty());
}

// Nothing is asserted: the test passes when the destructor returns, and a hang or crash there is
// the failure.
TEST(TextRecognizer, ClosesCleanlyWithoutAPicture) {
    // Made and dropped while its languages are still loading: the worker is called off.
    TextRecognizer recognizer(WANTED_LANGUAGES, languageDataFolder());
}

} // namespace
} // namespace tools
