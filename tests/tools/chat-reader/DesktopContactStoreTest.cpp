#include "platform/desktop/Desktop.h"
#include "tools/chat-reader/ContactBook.h"
#include "tools/chat-reader/DesktopContactStore.h"

#include <gtest/gtest.h>

namespace {

using platform::desktop::Desktop;
using platform::desktop::DesktopModel;
using platform::desktop::DesktopTime;

TEST(DesktopContactStore, AQuestionNobodyAnswersWaitsItsFullTimeThenReadsTheStatusAgain) {
    platform::ManualClock clock;
    DesktopModel model;
    model.contacts.push_back({"Ada", "", "", "", {"+14155550100"}, {}});
    Desktop desktop(model, DesktopTime::manual(clock));
    tools::DesktopContactStore store(desktop);

    const double before = clock.uptime();
    const auto book = tools::ContactBook::load("ask", std::nullopt, store, std::string("US"));
    EXPECT_EQ(book.status, "notDetermined");
    EXPECT_DOUBLE_EQ(clock.uptime() - before, 120);
    EXPECT_TRUE(book.byPhone.empty());
}

TEST(DesktopContactStore, ReadsPeopleAndRegionFromTheDesktop) {
    platform::ManualClock clock;
    DesktopModel model;
    model.permissions.contacts = "authorized";
    model.contactsRegion = "FR";
    model.contacts.push_back({"", "", "", "Boulangerie", {"06 12 34 56 78"}, {}});
    Desktop desktop(model, DesktopTime::manual(clock));
    tools::DesktopContactStore store(desktop);

    EXPECT_EQ(store.region(), std::optional<std::string>("FR"));
    const auto book = tools::ContactBook::load("use", std::nullopt, store, store.region());
    EXPECT_EQ(book.status, "authorized");
    EXPECT_EQ(book.name("+33612345678"), std::optional<std::string>("Boulangerie"));
    EXPECT_EQ(clock.uptime(), 0);
}

} // namespace
