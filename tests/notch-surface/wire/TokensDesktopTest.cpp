#include "notch-surface/wire/Tokens.h"
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace notch;

// The desktop is read once per process, so this binary holds only this case.
TEST(TokensDesktop, ReducedTransparencyStartsFromTheSystemSetting) {
    vesk::test::TempDir dir;
    vesk::test::writeFile(dir / "desk.json", R"({"settings":{"reduceTransparency":true}})");
    setenv("VESK_DESKTOP", (dir / "desk.json").c_str(), 1);
    unsetenv("VESK_DESKTOP_STATE");
    Tokens tokens;
    EXPECT_TRUE(tokens.reducedTransparency);
    EXPECT_FALSE(tokens.reducedTransparencyPushed);
    EXPECT_EQ(tokens.effectiveMaterial(), NotchMaterial::solid);
    // A pushed value wins over the system afterwards.
    Tokens pushed = Tokens::from(platform::Json::parse(R"({"tokens":{"reducedTransparency":false}})"), tokens);
    EXPECT_FALSE(Tokens::reducedTransparencyAfterOSChange(pushed.reducedTransparencyPushed, pushed.reducedTransparency,
                                                          Tokens::osReducedTransparency()));
}
