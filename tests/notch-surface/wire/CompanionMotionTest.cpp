/*
 * Checks the spring curves used for companion motion: their settle time, overshoot, sampled shape,
 * reduced-motion form and reading from JSON. A curve is a stiffness k and a damping c, and c = 2√k
 * is the critical damping that separates springs that overshoot from those that do not. The last
 * case ties the shared step function to the V4 one, so both must change together.
 */
#include "notch-surface/wire/CompanionMotion.h"
#include "notch-surface/wire/SpringStep.h"
#include "notch-surface/wire/V4.h"

#include <gtest/gtest.h>

#include <cmath>

namespace notch {
namespace {

using Name = CompanionMotion::Name;

TEST(CompanionMotion, SettleTimesOfTheDefaults) {
    const CompanionMotion motion;
    struct Case {
        Name name;
        int settle;
        // Left empty for follow, whose reduced settle time is then not compared.
        std::optional<int> reduced;
    } cases[] = {{Name::morph, 375, 467}, {Name::hover, 325, 400}, {Name::on, 558, 492},
                 {Name::snap, 633, 558},  {Name::follow, 208, {}}, {Name::hide, 500, 525}};
    // The expected times are multiples of 1/120 s rounded to whole milliseconds: 56/120 s gives
    // 467.
    for (const Case& c : cases) {
        EXPECT_EQ(CompanionMotion::settleMs(motion.curve(c.name, false)), c.settle) << rawValue(c.name);
        if (c.reduced) {
            EXPECT_EQ(CompanionMotion::settleMs(motion.curve(c.name, true)), *c.reduced) << rawValue(c.name);
        }
    }
    EXPECT_EQ(CompanionMotion::settleMs({1, 0.0001}), 20'000) << "a curve that never rests within 20 s";
}

TEST(CompanionMotion, OvershootOfTheDefaults) {
    const CompanionMotion motion;
    struct Case {
        Name name;
        double percent;
        // For snap, 22 / (2√260) is a damping ratio of about 0.68, which gives a peak near 5.3 %
        // over the target. Hide has c = 34, just under its critical 34.64, so its overshoot is
        // tiny but not exactly zero and needs a tolerance.
        double tolerance;
    } cases[] = {{Name::morph, 0.052, 0.0005}, {Name::hover, 0.036, 0.0005}, {Name::on, 5.05, 0.005},
                 {Name::snap, 5.33, 0.005},    {Name::follow, 0, 0},         {Name::hide, 0, 0.0005}};
    for (const Case& c : cases)
        EXPECT_NEAR(CompanionMotion::overshootPct(motion.curve(c.name, false)), c.percent, c.tolerance) << rawValue(c.name);
    for (Name name : CompanionMotion::allNames) EXPECT_EQ(CompanionMotion::overshootPct(motion.curve(name, true)), 0);
}

TEST(CompanionMotion, MorphSamplesMatchTheHostTable) {
    const double expected[] = {0, 0.2641, 0.6083, 0.8252, 0.9324, 0.9778, 0.9943, 0.9994, 1.0005, 1.0005, 1.0003, 1.0001, 1.0001};
    auto samples = CompanionMotion::samples(CompanionMotion{}.morph);
    ASSERT_EQ(samples.size(), 13u);
    EXPECT_EQ(samples[0], 0);
    // Samples are rounded to four decimals first, so the small tolerance demands equality with the
    // table at that precision.
    for (std::size_t i = 0; i < samples.size(); ++i) EXPECT_NEAR(std::round(samples[i] * 10000) / 10000, expected[i], 1e-9) << i;
    // The second argument counts steps, and the start is added to it: 0 steps give one sample, 3
    // give four.
    EXPECT_EQ(CompanionMotion::samples(CompanionMotion{}.morph, 0), (std::vector<double>{0}));
    EXPECT_EQ(CompanionMotion::samples(CompanionMotion{}.hover, 3, 0), (std::vector<double>{0, 0, 0, 0}));
}

TEST(CompanionMotion, ReducedMotionDampsCritically) {
    const CompanionMotion motion;
    auto on = motion.curve(Name::on, true);
    EXPECT_EQ(on.k, 340);
    EXPECT_NEAR(on.c, 36.88, 0.005);
    // Reduced motion keeps k and replaces c by 2√k, here about 36.88 in place of 25.4.
    EXPECT_EQ(on.c, 2 * std::sqrt(340.0));
    EXPECT_EQ(motion.curve(Name::on, false), motion.on);
}

TEST(CompanionMotion, CurvesAreTakenWholeOrNotAtAll) {
    auto read = [](const char* json) { return CompanionMotion::from(platform::Json::parse(json), CompanionMotion{}); };
    EXPECT_EQ(read(R"({"morph": {"k": 0, "c": 36}})").morph, (CompanionMotion::Curve{380, 36}));
    EXPECT_EQ(read(R"({"hover": {"k": 100}})").hover, (CompanionMotion::Curve{560, 44}));
    // Both upper limits are inclusive. One more on k, as in the next line, also discards the valid
    // c of 20.
    EXPECT_EQ(read(R"({"snap": {"k": 10000, "c": 1000}})").snap, (CompanionMotion::Curve{10000, 1000}));
    EXPECT_EQ(read(R"({"snap": {"k": 10001, "c": 20}})").snap, (CompanionMotion::Curve{260, 22}));
    EXPECT_EQ(read(R"({"hide": {"k": "300", "c": 20}})").hide, (CompanionMotion::Curve{300, 34}));
    EXPECT_EQ(read(R"({"follow": {"k": 50, "c": 5}, "on": 3})"),
              (CompanionMotion{{380, 36}, {560, 44}, {340, 25.4}, {260, 22}, {50, 5}, {300, 34}}));
    for (Name name : CompanionMotion::allNames) EXPECT_EQ(companionMotionNameFromRaw(rawValue(name)), name);
    EXPECT_EQ(companionMotionNameFromRaw("Morph"), std::nullopt);
}

TEST(CompanionMotion, OneSpringLawForEveryCaller) {
    // The three curves are under-damped, slightly over-damped (2√2400 is about 97.98) and
    // critical, so every branch of the spring law is compared, for exact equality.
    for (CompanionMotion::Curve curve : {CompanionMotion::Curve{380, 36}, {2400, 98}, {100, 20}}) {
        auto shared = springStep({-1, 0.5}, 0.07, curve);
        auto neo = V4::springStep(-1, 0.5, 0.07, curve.k, curve.c);
        EXPECT_EQ(shared.x, neo.x);
        EXPECT_EQ(shared.v, neo.v);
    }
}

} // namespace
} // namespace notch
