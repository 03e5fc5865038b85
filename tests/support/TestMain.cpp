// The start of every test program: a copy of it started to draw an SVG (a test that
// draws one starts it so) draws and ends there; any other start runs the tests.
#include "platform/gfx/SvgDrawingChild.h"

#include <gmock/gmock.h>

int main(int argc, char** argv) {
    platform::drawSvgIfStartedToDraw(argc, argv);
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
