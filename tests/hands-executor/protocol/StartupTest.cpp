#include "hands-executor/protocol/Startup.h"
#include "hands-executor/protocol/VeskOrigin.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace hands;

namespace {

std::string describe(const std::optional<VeskOrigin>& origin) {
    if (!origin) return "none";
    return origin->scheme + " " + origin->host + " " + std::to_string(origin->port);
}

struct Origins {
    std::vector<VeskOrigin> origins;
    std::vector<std::string> diagnostics;
};

Origins originsOf(const std::vector<std::string>& arguments) {
    Origins out;
    out.origins = veskOriginsFromArguments(arguments, [&](const std::string& line) { out.diagnostics.push_back(line); });
    return out;
}

} // namespace

TEST(VeskOrigin, MadeFromAbsoluteHttpUrls) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"https://app.vesk.ai", "https app.vesk.ai 443"},
        {"HTTPS://App.Vesk.AI./chat?x=1#top", "https app.vesk.ai 443"},
        {"http://localhost", "http localhost 80"},
        {"http://localhost:5173/", "http localhost 5173"},
        {"https://user:secret@app.vesk.ai:8443/path", "https app.vesk.ai 8443"},
        {"https://app.vesk.ai:/x", "https app.vesk.ai 443"},
        {"https://[::1]:3000", "https [::1] 3000"},
        {"https://.", "https  443"},
        {"ftp://app.vesk.ai", "none"},
        {"app.vesk.ai", "none"},
        {"https:app.vesk.ai", "none"},
        {"https://", "none"},
        {"https:///path", "none"},
        {"https://app.vesk.ai:port", "none"},
        {"https://app.vesk.ai:99999", "none"},
        {"https://app vesk.ai", "none"},
        {"", "none"},
    };
    for (const auto& [url, expected] : cases) EXPECT_EQ(describe(VeskOrigin::from(url)), expected) << url;
}

TEST(VeskOrigin, OnlyTheFirstArgumentCountsAndBadStringsAreSkipped) {
    auto good = originsOf({"hands-executor", "--cursor=on",
                           R"(--vesk-origins=["https://A.example.","ftp://b.example","http://c.example:8080"])",
                           R"(--vesk-origins=["https://ignored.example"])"});
    ASSERT_EQ(good.origins.size(), 2u);
    EXPECT_EQ(describe(good.origins[0]), "https a.example 443");
    EXPECT_EQ(describe(good.origins[1]), "http c.example 8080");
    EXPECT_TRUE(good.diagnostics.empty());

    EXPECT_TRUE(originsOf({"hands-executor"}).origins.empty());
    EXPECT_TRUE(originsOf({"hands-executor"}).diagnostics.empty());
    EXPECT_TRUE(originsOf({"x", "--vesk-origins=[]"}).diagnostics.empty());
}

TEST(VeskOrigin, AnUnusableValueGivesNoOriginsAndOneDiagnosticLine) {
    for (const char* argument :
         {"--vesk-origins=", "--vesk-origins=https://a.example", "--vesk-origins=[\"https://a.example\",7]",
          "--vesk-origins={\"a\":1}", "--vesk-origins=\"https://a.example\""}) {
        auto result = originsOf({"hands-executor", argument});
        EXPECT_TRUE(result.origins.empty()) << argument;
        EXPECT_EQ(result.diagnostics.size(), 1u) << argument;
    }
}

TEST(Startup, ShippedAppIsTheNearestEnclosingAppFolder) {
    const std::vector<std::pair<const char*, std::optional<std::string>>> cases = {
        {"/Applications/Vesk.app/Contents/MacOS/hands-executor", "/Applications/Vesk.app"},
        {"/Applications/Vesk.app/Contents/Helpers/Tools.app/Contents/MacOS/hands-executor",
         "/Applications/Vesk.app/Contents/Helpers/Tools.app"},
        {"/opt/vesk/bin/hands-executor", std::nullopt},
        {"/opt/vesk/hands-executor.app", std::nullopt},
        {"/hands-executor", std::nullopt},
        {"relative.app/hands-executor", "relative.app"},
    };
    for (const auto& [path, expected] : cases) EXPECT_EQ(shippedAppOf(path), expected) << path;
}

TEST(Startup, ReadsTheCursorSwitchExactly) {
    EXPECT_TRUE(readStartup({"x", "--cursor=on"}, [](const std::string&) {}).cursorOn);
    EXPECT_FALSE(readStartup({"x", "--cursor=ON", "--cursor", "--cursor=on "}, [](const std::string&) {}).cursorOn);
    auto startup = readStartup({"x"}, [](const std::string&) {});
    ASSERT_FALSE(startup.veskOwnFolders.empty());
    EXPECT_EQ(startup.veskOwnFolders.front().back(), '/');
}
