#include "tests/support/TempDir.h"
#include "tools/chat-reader/ContactBook.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

namespace {

using tools::ContactBook;
using tools::StoreContact;
using vesk::test::TempDir;
using vesk::test::writeFile;

struct PhoneCase {
    const char* raw;
    const char* region;   // nullptr for none
    const char* expected; // nullptr for none
};

TEST(ContactBookPhones, NormalisesToOneInternationalForm) {
    const PhoneCase cases[] = {
        {"(415) 555-0100", "US", "+14155550100"},
        {"1 415 555 0100", "US", "+14155550100"},
        {"  +1 (415) 555-0100\n", "US", "+14155550100"},
        {"415 555", "US", nullptr},        // six digits, not ten
        {"2 415 555 0100", "US", nullptr}, // eleven digits not starting with 1
        {"555 0100 99", "CA", nullptr},
        {"020 7946 0000", "GB", "+442079460000"},
        {"+44 20 7946 0000", "US", "+442079460000"},
        {"0044 20 7946 0000", "FR", "+442079460000"},
        {"0044 20 7946 0000", nullptr, "+442079460000"},
        {"+44 20 7946 0000", nullptr, "+442079460000"},
        {"06 12 34 56 78", "FR", "+33612345678"},
        {"612345678", "FR", "+33612345678"},
        {"12345", "US", nullptr}, // fewer than six digits
        {"+12345", "US", nullptr},
        {"020 7946 0000", nullptr, nullptr}, // national number without a region
        {"020 7946 0000", "XX", nullptr},    // region without a calling code
        {"020 7946 0000", "gb", nullptr},    // region keys are matched exactly
        {"\xd9\xa0\xd9\xa1\xd9\xa2\xd9\xa3\xd9\xa4\xd9\xa5", "DE",
         "+49\xd9\xa0\xd9\xa1\xd9\xa2\xd9\xa3\xd9\xa4\xd9\xa5"}, // other numerals stay as they are
        {"tel: 0049 (30) 1234-567", nullptr, "+49301234567"},
    };
    for (const auto& c : cases) {
        auto region = c.region ? std::optional<std::string>(c.region) : std::nullopt;
        auto result = ContactBook::e164(c.raw, region);
        if (c.expected) {
            EXPECT_EQ(result, std::optional<std::string>(c.expected)) << c.raw << " in " << (c.region ? c.region : "none");
        } else {
            EXPECT_EQ(result, std::nullopt) << c.raw << " in " << (c.region ? c.region : "none");
        }
    }
}

TEST(ContactBookStatus, NamesEveryAuthorizationValue) {
    const std::pair<int, const char*> cases[] = {
        {0, "notDetermined"}, {1, "restricted"},  {2, "denied"},       {3, "authorized"},
        {4, "authorized"},    {5, "unavailable"}, {-1, "unavailable"},
    };
    for (const auto& [value, name] : cases) EXPECT_EQ(ContactBook::statusName(value), name) << value;
}

TEST(ContactBookStatus, CallingCodeTableHasFiftyTwoRegions) {
    EXPECT_EQ(ContactBook::callingCodes().size(), 52u);
    EXPECT_EQ(ContactBook::callingCodes().at("UY"), "598");
    EXPECT_EQ(ContactBook::callingCodes().at("CA"), "1");
}

// A contacts store whose answers a test sets.
class FakeStore : public tools::ContactStore {
public:
    int authorization = 3;
    int authorizationAfterRequest = 2;
    bool grants = false;
    bool enumerationFails = false;
    int requests = 0;
    int reads = 0;
    std::vector<StoreContact> contacts;

    int authorizationStatus() override {
        ++reads;
        return requests > 0 ? authorizationAfterRequest : authorization;
    }
    bool requestAccess(std::chrono::seconds timeout) override {
        EXPECT_EQ(timeout, std::chrono::seconds(120));
        ++requests;
        return grants;
    }
    bool enumerateContacts(const std::function<void(const StoreContact&)>& visit) override {
        for (const auto& contact : contacts) visit(contact);
        return !enumerationFails;
    }
};

class ContactBookFixtureFile : public ::testing::Test {
protected:
    std::string write(const std::string& json) {
        const std::string path = dir / "contacts.json";
        writeFile(path, json);
        return path;
    }
    TempDir dir;
};

TEST_F(ContactBookFixtureFile, MatchesPhonesAcrossFormatsAndAddressesWithoutCase) {
    const auto path = write(R"({"region":"GB","contacts":[
        {"name":"Ada","phones":["020 7946 0000"],"emails":["Ada@Example.ORG"]},
        {"name":"Second Ada","phones":["+44 20 7946 0000"],"emails":["ada@example.org"]},
        {"name":"","phones":["+1 415 555 0199"]},
        {"name":"Ben","phones":"not an array","emails":["ben@example.org", 7]}
    ]})");
    const ContactBook book = ContactBook::loadFixture(path, std::string("US"));
    EXPECT_EQ(book.status, "authorized");
    EXPECT_EQ(book.region, std::optional<std::string>("GB"));
    EXPECT_EQ(book.byPhone.at("+442079460000"), "Ada"); // the first to claim a number keeps it
    EXPECT_EQ(book.name("+442079460000"), std::optional<std::string>("Ada"));
    EXPECT_EQ(book.name("0044 20 7946 0000"), std::optional<std::string>("Ada"));
    EXPECT_EQ(book.name("ADA@example.org"), std::optional<std::string>("Ada"));
    EXPECT_EQ(book.name("+14155550199"), std::nullopt);    // a contact without a name is left out
    EXPECT_EQ(book.name("ben@example.org"), std::nullopt); // "emails" with a non-string is ignored
    EXPECT_EQ(book.name("someone@example.org"), std::nullopt);
    EXPECT_EQ(book.name("12345"), std::nullopt);
}

TEST_F(ContactBookFixtureFile, UnusableFilesGiveUnavailable) {
    FakeStore store;
    for (const char* content : {"not json", "[1,2]", "\"text\""}) {
        const auto book = ContactBook::load("use", write(content), store, std::nullopt);
        EXPECT_EQ(book.status, "unavailable") << content;
    }
    EXPECT_EQ(ContactBook::load("use", dir / "missing.json", store, std::nullopt).status, "unavailable");
}

TEST_F(ContactBookFixtureFile, OnlyARegularFileIsRead) {
    FakeStore store;
    // Neither waits for a writer nor reads without end: each is refused before its first byte.
    ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0600), 0);
    for (const std::string& path : {dir / "fifo.json", std::string("/dev/zero"), dir.path()}) {
        EXPECT_EQ(ContactBook::load("use", path, store, std::nullopt).status, "unavailable") << path;
    }
}

TEST_F(ContactBookFixtureFile, ContactsThatAreNotAllObjectsAreIgnoredButTheFileStillCounts) {
    const auto book = ContactBook::loadFixture(write(R"({"contacts":[{"name":"Ada","emails":["a@b.c"]}, 3]})"), std::nullopt);
    EXPECT_EQ(book.status, "authorized");
    EXPECT_TRUE(book.byEmail.empty());
}

TEST_F(ContactBookFixtureFile, FixtureIsLoadedEvenWithContactsOff) {
    FakeStore store;
    const auto book = ContactBook::load("off", write(R"({"contacts":[{"name":"Ada","emails":["a@b.c"]}]})"), store, std::nullopt);
    EXPECT_EQ(book.status, "authorized");
    EXPECT_EQ(book.name("a@b.c"), std::optional<std::string>("Ada"));
}

TEST(ContactBookStore, DisplayNamesFallBackToNicknameThenOrganization) {
    FakeStore store;
    store.contacts = {
        {"Ada", "Lovelace", "", "", {"(415) 555-0100"}, {}},
        {"", "Hopper", "", "", {"415 555 0101"}, {}},
        {"", "", "Nick", "Org", {"415 555 0102"}, {}},
        {"", "", "", "Acme", {}, {"Desk@Acme.test"}},
        {"", "", "", "", {"415 555 0103"}, {}},
        {"Late", "Claimer", "", "", {"+1 415 555 0100"}, {"desk@acme.test"}},
    };
    const auto book = ContactBook::load("use", std::nullopt, store, std::string("US"));
    EXPECT_EQ(book.status, "authorized");
    EXPECT_EQ(book.name("+14155550100"), std::optional<std::string>("Ada Lovelace"));
    EXPECT_EQ(book.name("+14155550101"), std::optional<std::string>("Hopper"));
    EXPECT_EQ(book.name("+14155550102"), std::optional<std::string>("Nick"));
    EXPECT_EQ(book.name("desk@acme.test"), std::optional<std::string>("Acme"));
    EXPECT_EQ(book.name("+14155550103"), std::nullopt);
    EXPECT_EQ(store.requests, 0);
}

TEST(ContactBookStore, OffNeverConsultsTheStore) {
    FakeStore store;
    store.contacts = {{"Ada", "", "", "", {"+14155550100"}, {}}};
    const auto book = ContactBook::load("off", std::nullopt, store, std::string("US"));
    EXPECT_EQ(book.status, "unavailable");
    EXPECT_EQ(store.reads, 0);
    EXPECT_EQ(book.name("+14155550100"), std::nullopt);
}

TEST(ContactBookStore, UndeterminedAccessIsAskedOnlyInAskMode) {
    struct Case {
        const char* mode;
        bool grants;
        int afterRequest;
        const char* status;
        int requests;
    };
    const Case cases[] = {
        {"use", true, 3, "notDetermined", 0}, {"whatever", true, 3, "notDetermined", 0}, {"ask", true, 3, "authorized", 1},
        {"ask", false, 2, "denied", 1},       {"ask", false, 0, "notDetermined", 1}, // never answered: the status read afresh
    };
    for (const auto& c : cases) {
        FakeStore store;
        store.authorization = 0;
        store.grants = c.grants;
        store.authorizationAfterRequest = c.afterRequest;
        store.contacts = {{"Ada", "", "", "", {"+14155550100"}, {}}};
        const auto book = ContactBook::load(c.mode, std::nullopt, store, std::string("US"));
        EXPECT_EQ(book.status, c.status) << c.mode;
        EXPECT_EQ(store.requests, c.requests) << c.mode;
        EXPECT_EQ(book.name("+14155550100").has_value(), book.status == "authorized") << c.mode;
    }
}

TEST(ContactBookStore, FailedEnumerationKeepsWhatItGathered) {
    FakeStore store;
    store.enumerationFails = true;
    store.contacts = {{"Ada", "", "", "", {"+14155550100"}, {}}};
    const auto book = ContactBook::load("use", std::nullopt, store, std::string("US"));
    EXPECT_EQ(book.status, "unavailable");
    EXPECT_EQ(book.name("+14155550100"), std::optional<std::string>("Ada"));
}

TEST(ContactBookStore, RefusedAccessIsNamedAndReadsNothing) {
    for (int authorization : {1, 2, 7}) {
        FakeStore store;
        store.authorization = authorization;
        store.contacts = {{"Ada", "", "", "", {"+14155550100"}, {}}};
        const auto book = ContactBook::load("ask", std::nullopt, store, std::string("US"));
        EXPECT_EQ(book.status, ContactBook::statusName(authorization));
        EXPECT_TRUE(book.byPhone.empty());
        EXPECT_EQ(store.requests, 0);
    }
}

TEST(ContactBookRegion, ComesFromTheLocaleEnvironment) {
    struct Case {
        const char* lcAll;
        const char* lang;
        std::optional<std::string> region;
    };
    const Case cases[] = {
        {"", "en_GB.UTF-8", "GB"}, {"fr_FR@euro", "en_GB.UTF-8", "FR"}, {"", "C", std::nullopt}, {"", "POSIX", std::nullopt},
        {"", "de", std::nullopt},
    };
    for (const auto& c : cases) {
        ::setenv("LC_ALL", c.lcAll, 1);
        ::setenv("LC_MESSAGES", "", 1);
        ::setenv("LANG", c.lang, 1);
        EXPECT_EQ(tools::currentLocaleRegion(), c.region) << c.lcAll << " " << c.lang;
    }
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
}

} // namespace
