#include "hands-executor/ax/VeskIdentity.h"

#include "hands-executor/ax/TabGuard.h"
#include "tests/hands-executor/ax/GuardFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace hands;
using platform::Json;
using vesk::test::GuardFixture;

Json withProcesses() {
    Json d = vesk::test::guardDesktop();
    auto app = [](int pid, const char* bundle, const char* executable, bool terminated) {
        Json a = {{"pid", pid}, {"name", "App"}, {"terminated", terminated}};
        if (bundle) a["bundleId"] = bundle;
        if (executable) a["executable"] = executable;
        return a;
    };
    d["apps"].push_back(app(501, nullptr, "/Applications/Vesk.app/Contents/Helpers/Speech", false));
    d["apps"].push_back(app(502, nullptr, "/Applications/Vesk.apps/Contents/MacOS/Other", false));
    d["apps"].push_back(app(503, nullptr, "/Applications/Vesk.app/Contents/MacOS/Gone", true));
    d["processes"] =
        Json::parse(R"([{"pid": 504, "path": "/opt/vesk/bin/speech-decoder"}, {"pid": 505, "path": "/opt/vesk/binary"}])");
    return d;
}

TEST(VeskOwnApp, TellsTheAssistantsOwnProcessesFromOthers) {
    struct Row {
        std::int32_t pid;
        std::optional<std::string> bundleId;
        bool own;
    };
    const std::vector<Row> rows = {
        {vesk::test::executorPid, std::nullopt, true},
        {vesk::test::hostPid, std::nullopt, true},
        {600, "com.vesk.host", true},
        {600, "com.vesk.host.helper", true},
        {600, "com.vesk.hosts", false},
        {600, "COM.VESK.HOST", false},
        {600, "com.vesk", false},
        {600, std::nullopt, false},
        {501, std::nullopt, true},           // below the shipped bundle
        {502, std::nullopt, false},          // a sibling folder whose name only begins the same
        {503, std::nullopt, false},          // exited: its path is gone
        {503, "com.vesk.host.speech", true}, // ... but its identifier still counts
        {504, std::nullopt, true},           // a plain process below an own folder
        {505, std::nullopt, false},
    };
    GuardFixture fixture(withProcesses());
    for (const auto& row : rows)
        EXPECT_EQ(veskOwnApp(*fixture.guard, row.pid, row.bundleId), row.own) << row.pid << " " << row.bundleId.value_or("none");

    fixture.guard->identity.veskOwnBundleIds.clear();
    EXPECT_FALSE(veskOwnApp(*fixture.guard, 600, "com.vesk.host"));
    EXPECT_TRUE(veskOwnApp(*fixture.guard, 501, "com.vesk.host"));
}

TEST(VeskOwnApp, RefusalsCarryOnlyTheirCodeAndMessage) {
    Json window = veskWindowFailure().json();
    Json tab = veskTabFailure().json();
    EXPECT_EQ(
        window,
        Json::parse(
            R"({"code":"vesk_window","message":"That window is Vesk's own: the person taps it themselves (Vesk's hands never act on Vesk's own windows, where the person approves what Vesk does); nothing was done"})"));
    EXPECT_EQ(
        tab,
        Json::parse(
            R"({"code":"vesk_window","message":"That is a tab of Vesk's web app: the person taps it themselves (Vesk's hands never act on Vesk's own windows, where the person approves what Vesk does and saves their logins); nothing was done"})"));
}

TEST(VeskOwnApp, StartUpLearnsTheBundleAndTheParentsApplication) {
    vesk::test::TempDir dir;
    std::filesystem::create_directories(dir / "Vesk.app/Contents/MacOS");
    vesk::test::writeFile(
        dir / "Vesk.app/Contents/Info.plist",
        "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict>\n  <key>CFBundleName</key><string>Vesk</string>\n"
        "  <key>CFBundleIdentifier</key>\n  <string>com.vesk.app&amp;co</string>\n</dict></plist>\n");
    EXPECT_EQ(bundleIdentifierAt(dir / "Vesk.app"), "com.vesk.app&co");
    EXPECT_EQ(bundleIdentifierAt(dir / "Missing.app"), std::nullopt);

    GuardFixture fixture(vesk::test::guardDesktop());
    Startup startup;
    startup.veskParentPid = vesk::test::hostPid;
    startup.veskShippedApp = dir / "Vesk.app";
    startup.veskOwnFolders = {dir / "Vesk.app/Contents/MacOS/", dir / "Vesk.app/"};
    VeskIdentity identity = identityAtStartup(startup, *fixture.desktop);
    EXPECT_EQ(identity.veskOwnBundleIds, (std::vector<std::string>{"com.vesk.app&co", "com.vesk.host"}));
    EXPECT_EQ(identity.veskOwnFolders.size(), 3u);
    EXPECT_EQ(identity.veskOwnFolders.back(), "/Applications/Vesk.app/");
    EXPECT_EQ(identity.veskParentPid, vesk::test::hostPid);

    // A parent that is no application adds nothing.
    startup.veskParentPid = 9999;
    startup.veskShippedApp.reset();
    identity = identityAtStartup(startup, *fixture.desktop);
    EXPECT_TRUE(identity.veskOwnBundleIds.empty());
    EXPECT_EQ(identity.veskOwnFolders.size(), 2u);
}

TEST(VeskOrigins, AnAddressMatchesOnlyItsOwnSchemeHostAndPort) {
    struct Row {
        const char* address;
        bool matches;
    };
    const std::vector<Row> rows = {
        {"https://app.vesk.example/chat?x=1#top", true},
        {"HTTPS://App.Vesk.EXAMPLE", true},
        {"https://app.vesk.example:443/", true},
        {"https://app.vesk.example./", true},
        {"http://localhost:3000/a", true},
        {"https://app.vesk.example:8443/", false},
        {"http://app.vesk.example/", false},
        {"https://my.app.vesk.example/", false},
        {"https://vesk.example/", false},
        {"file:///Users/me/app.vesk.example", false},
        {"about:blank", false},
        {"http://localhost/", false},
    };
    GuardFixture fixture(vesk::test::guardDesktop(), {"https://app.vesk.example", "http://localhost:3000"});
    for (const auto& row : rows) EXPECT_EQ(namesVeskOrigin(*fixture.guard, row.address), row.matches) << row.address;
    EXPECT_NE(*VeskOrigin::from("https://a.example:443"), *VeskOrigin::from("https://a.example:8443"));
}

} // namespace
