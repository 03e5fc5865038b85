// The start of every test program: a copy of it started to draw an SVG (a test that
// draws one starts it so) draws, or answers as a test asked, and ends there; any
// other start runs the tests.
#include "platform/gfx/SvgDrawingChild.h"
#include "tests/support/StandInDrawing.h"

#include <gmock/gmock.h>

int main(int argc, char** argv) {
    vesk::test::answerAsStandInDrawing(argc, argv);
    platform::drawSvgIfStartedToDraw(argc, argv);
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
