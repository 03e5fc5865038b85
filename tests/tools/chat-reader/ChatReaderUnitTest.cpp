#include "tests/tools/chat-reader/ChatDbFixture.h"
#include "platform/core/Text.h"
#include "tests/support/CollidingKeys.h"
#include "tests/support/TempDir.h"
#include "tools/chat-reader/ChatDatabase.h"
#include "tools/chat-reader/ChatModes.h"
#include "tools/chat-reader/ChatReaderFailure.h"
#include "tools/chat-reader/ChatStatements.h"
#include "tools/chat-reader/ChatReaderOptions.h"
#include "tools/chat-reader/MessageDates.h"
#include "tools/chat-reader/MessageText.h"
#include "tools/chat-reader/StreamTypedText.h"

#include "platform/core/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>

namespace {

using namespace std::string_literals;
using vesk::test::ChatDbFixture;

TEST(ChatReaderOptions, IntegerValuesAreWholeDecimalNumbersOrTheDefault) {
    const std::pair<std::vector<std::string>, std::int64_t> cases[] = {
        {{"prog", "--limit", "25"}, 25},
        {{"prog", "--limit", "+25"}, 25},
        {{"prog", "--limit", "-25"}, -25},
        {{"prog", "--limit", "abc"}, 7},
        {{"prog", "--limit", "1.5"}, 7},
        {{"prog", "--limit", " 5"}, 7},
        {{"prog", "--limit", "5 "}, 7},
        {{"prog", "--limit", ""}, 7},
        {{"prog", "--limit", "+-5"}, 7},
        {{"prog", "--limit", "-"}, 7},
        {{"prog", "--limit", "9223372036854775807"}, std::numeric_limits<std::int64_t>::max()},
        {{"prog", "--limit", "-9223372036854775808"}, std::numeric_limits<std::int64_t>::min()},
        {{"prog", "--limit", "9223372036854775808"}, 7},
        {{"prog", "--limit"}, 7},                           // last argument: no value
        {{"prog", "--limit", "3", "--limit", "4"}, 3},      // the first occurrence counts
        {{"prog", "--mode", "--limit", "--limit", "9"}, 7}, // "--limit" is taken as --mode's value first
    };
    for (const auto& [args, expected] : cases) {
        EXPECT_EQ(tools::intArg(args, "--limit", 7), expected) << args.back();
    }
}

TEST(ChatReaderOptions, StringValuesMayLookLikeOptions) {
    const auto options = tools::ChatReaderOptions::parse({"prog", "--mode", "read-chat", "--chat", "--snapshot"});
    EXPECT_EQ(options.requestedMode, "read-chat");
    EXPECT_EQ(options.chatArg, "--snapshot");
    EXPECT_TRUE(options.snapshot);
    EXPECT_EQ(options.contactsArg, "use");
    EXPECT_FALSE(options.dbArg.has_value());
}

TEST(MessageDates, StoredDatesBecomeUnixSeconds) {
    const std::pair<std::int64_t, double> cases[] = {
        {0, 0},
        {700'000'000, 1'678'307'200},
        {700'000'000'000'000'000, 1'678'307'200},
        {100'000'000'000, 100'978'307'200.0}, // the boundary still counts as seconds
        {100'000'000'001, 978'307'300.000000001},
        {-1'000, 978'306'200},
        {1'500'000'000, 2'478'307'200},
    };
    for (const auto& [stored, expected] : cases) EXPECT_DOUBLE_EQ(tools::unixSeconds(stored), expected) << stored;
}

TEST(MessageDates, SinceBoundIsInNanosecondsAndSaturates) {
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    const std::pair<std::int64_t, std::int64_t> cases[] = {
        {0, 0},
        {-5, 0},
        {1, (1 - 978'307'200) * 1'000'000'000LL},
        {1'700'000'000, 721'692'800'000'000'000},
        {978'307'200, 0},
        {20'000'000'000, max}, // beyond the year 2262
        {max, max},
    };
    for (const auto& [since, expected] : cases) EXPECT_EQ(tools::sinceAppleNs(since), expected) << since;
}

TEST(StreamTypedText, FindsTheFirstMarkedRunAfterTheClassName) {
    const std::string text300(300, 'x');
    const std::string text70000(70'000, 'y');
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"NSString+\x05hello", "hello"},
        {"junk+\x02no NSString\x01\x94+\x05hello trailing", "hello"},
        {"NSString+\x81\x2c\x01" + text300 + "tail", text300},
        {"NSString+\x82\x70\x11\x01\x00"s + text70000, text70000},
        {ChatDbFixture::archivedBody("caf\xc3\xa9 \xf0\x9f\x98\x80"), "caf\xc3\xa9 \xf0\x9f\x98\x80"},
        {ChatDbFixture::archivedBody(text300), text300},
        {"no class name +\x05hello", std::nullopt},
        {"NSString without a marker", std::nullopt},
        {"NSString+", std::nullopt},          // marker is the last byte
        {"NSString+\x00"s, std::nullopt},     // length 0
        {"NSString+\x06hello", std::nullopt}, // runs past the end
        {"NSString+\x81\x05", std::nullopt},  // length bytes missing
        {"NSString+\x82\x05\x00\x00"s, std::nullopt},
        {"NSString+\x02\xc3\x28", "\xef\xbf\xbd("}, // not UTF-8: repaired, not dropped
        {"NSString+\x01+\x05hello", "+"},           // only the first marker is examined
    };
    for (const auto& [archive, expected] : cases) {
        EXPECT_EQ(tools::decodeStreamtypedString(archive), expected) << archive.substr(0, 40);
    }
}

TEST(MessageText, CapsBetweenCharactersAndRepairs) {
    struct Case {
        std::string stored;
        std::size_t cap;
        std::string text;
        bool cut;
    };
    const Case cases[] = {
        {"hello", 5, "hello", false},
        {"hello!", 5, "hello", true},
        {"ab\xc3\xa9", 3, "ab", true}, // never half a character
        {"a\xf0\x9f\x98\x80z", 4, "a", true},
        {"a\xf0\x9f\x98\x80z", 5, "a\xf0\x9f\x98\x80", true},
        {"caf\xe9!", 10, "caf\xef\xbf\xbd!", false},           // repaired as the text column is
        {"\xff\xff\xff", 6, "\xef\xbf\xbd\xef\xbf\xbd", true}, // the cap holds after repair too
        {"a\x80\x80\x80\x80\x80"
         "b",
         4, "a\xef\xbf\xbd", true}, // stray continuation bytes
        {"", 4, "", false},
    };
    for (const auto& c : cases) {
        const auto result = tools::cappedText(c.stored, c.cap);
        EXPECT_EQ(result.text, c.text) << c.stored;
        EXPECT_EQ(result.cut, c.cut) << c.stored;
        EXPECT_TRUE(platform::isValidUtf8(result.text)) << c.stored;
    }
}

TEST(ChatDatabaseUri, EscapesOnlyWhatUriSyntaxNeeds) {
    EXPECT_EQ(tools::readOnlyUri("/home/a/chat.db"), "file:/home/a/chat.db?mode=ro");
    EXPECT_EQ(tools::readOnlyUri("/tmp/a?b#c%d e/chat.db"), "file:/tmp/a%3Fb%23c%25d e/chat.db?mode=ro");
    EXPECT_EQ(tools::readOnlyUri("//server/chat.db"), "file:////server/chat.db?mode=ro");
}

// The rows read-chat prints, found the plain way: every row of the message statement,
// in its order, keeping those with text until one beyond the limit.
struct Reading {
    std::vector<std::pair<std::string, std::string>> newestFirst; // guid and text
    bool hasMore = false;
    bool operator==(const Reading&) const = default;
};

Reading readingByTheWholeStatement(const tools::Database& db, const std::string& chat, std::int64_t limit, std::int64_t since) {
    auto rows = tools::Statement::prepare(db, tools::messageSql);
    rows->bind(1, chat);
    rows->bind(2, since);
    Reading reading;
    while (rows->step()) {
        auto text = tools::bodyText(*rows, 2, 3);
        if (!text || platform::trimWhitespaceAndNewlines(*text).empty()) continue;
        if (static_cast<std::int64_t>(reading.newestFirst.size()) >= limit) {
            reading.hasMore = true;
            break;
        }
        reading.newestFirst.emplace_back(rows->columnText(1).value_or(""), *text);
    }
    return reading;
}

Reading readingOfReadChat(const tools::Database& db, const std::string& chat, std::int64_t limit, std::int64_t since) {
    const tools::ContactBook contacts;
    Reading reading;
    std::vector<std::pair<std::string, std::string>> oldestFirst;
    tools::ChatModes modes(db, contacts, [&](const platform::Json& line) {
        if (line["type"] == "message")
            oldestFirst.emplace_back(line["guid"], line["text"]);
        else
            reading.hasMore = line["hasMore"];
        return true;
    });
    modes.readChat(chat, limit, since);
    reading.newestFirst.assign(oldestFirst.rbegin(), oldestFirst.rend());
    return reading;
}

// read-chat sorts row ids and reads the columns of the rows it keeps; it must give
// what reading the whole statement gives, whatever share of rows has no text,
// is retracted, shares a date or belongs to several chats.
TEST(ReadChat, GivesTheRowsOfTheWholeMessageStatement) {
    vesk::test::TempDir dir;
    const std::string path = dir / "chat.db";
    std::mt19937 random(7);
    {
        ChatDbFixture db(path);
        db.begin();
        std::vector<std::int64_t> handles;
        for (int i = 0; i < 5; ++i) handles.push_back(db.addHandle("+1555000" + std::to_string(i)));
        std::vector<std::int64_t> chats;
        for (int i = 0; i < 4; ++i)
            chats.push_back(db.addChat({"chat" + std::to_string(i), "id" + std::to_string(i), std::nullopt, 45}));
        for (int i = 0; i < 3'000; ++i) {
            // Chat 0 is mostly rows without text; the others have some.
            const std::size_t chat = random() % chats.size();
            const int emptyShare = chat == 0 ? 90 : 15;
            ChatDbFixture::Message message{.guid = std::string("m").append(std::to_string(i)),
                                           .date = static_cast<std::int64_t>(random() % 400) * 1'000'000'000,
                                           .dateRetracted = random() % 20 == 0 ? 5 : 0,
                                           .isFromMe = random() % 2 == 0,
                                           .handle = handles[random() % handles.size()]};
            const int roll = static_cast<int>(random() % 100);
            if (roll < emptyShare / 2)
                message.text = std::string(" \n");
            else if (roll < emptyShare)
                message.text = std::nullopt;
            else if (roll % 3 == 0)
                message.attributedBody = ChatDbFixture::archivedBody("body " + std::to_string(i));
            else
                message.text = "text " + std::to_string(i);
            const auto id = db.addMessage(chats[chat], message);
            if (random() % 10 == 0)
                db.exec("INSERT INTO chat_message_join VALUES (" + std::to_string(chats[(chat + 1) % chats.size()]) + ", " +
                        std::to_string(id) + ")");
        }
        db.commit();
    }
    auto direct = tools::openDirect(path);
    ASSERT_TRUE(direct.opened);
    const std::int64_t limits[] = {1, 2, 7, 64, 200, 900, 5'000, std::numeric_limits<std::int64_t>::max()};
    const std::int64_t sinces[] = {0, 200'000'000'000, 399'000'000'000, 500'000'000'000};
    for (const char* chat : {"chat0", "chat1", "chat3", "nochat"})
        for (auto limit : limits)
            for (auto since : sinces)
                EXPECT_EQ(readingOfReadChat(direct.db, chat, limit, since),
                          readingByTheWholeStatement(direct.db, chat, limit, since))
                    << chat << " limit " << limit << " since " << since;
}

} // namespace

namespace {

using tools::Database;
using tools::Statement;

TEST(SqliteBounds, AStatementPastItsStepBoundEndsItsRows) {
    Database db;
    ASSERT_EQ(Database::open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, db), SQLITE_OK);
    db.limitEachStatement(100'000);
    // Without the bound this query never ends.
    auto endless = Statement::prepare(db, "WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM r) "
                                          "SELECT count(*) FROM r");
    ASSERT_TRUE(endless);
    EXPECT_FALSE(endless->step());
    EXPECT_EQ(sqlite3_errcode(db.get()), SQLITE_INTERRUPT);
    // Each statement has its own bound: a small one after it runs.
    auto small = Statement::prepare(db, "WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM r WHERE x < 1000) "
                                        "SELECT count(*) FROM r");
    ASSERT_TRUE(small);
    ASSERT_TRUE(small->step());
    EXPECT_EQ(small->columnInt(0), 1000);
}

TEST(SqliteBounds, AValueBeyondTheLengthBoundIsAnError) {
    Database db;
    ASSERT_EQ(Database::open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, db), SQLITE_OK);
    auto value = Statement::prepare(db, "SELECT length(zeroblob(?))");
    ASSERT_TRUE(value);
    const std::pair<std::int64_t, int> cases[] = {{tools::maxValueBytes, SQLITE_ROW}, {tools::maxValueBytes + 1, SQLITE_TOOBIG}};
    for (const auto& [length, step] : cases) {
        value->reset();
        value->bind(1, length);
        EXPECT_EQ(value->step(), step == SQLITE_ROW) << length;
        EXPECT_EQ(value->lastStep(), step) << length;
        if (step == SQLITE_ROW) {
            EXPECT_EQ(value->columnInt(0), length);
        }
    }
}

TEST(SqliteBounds, TheFileSchemaIsNotTrusted) {
    Database db;
    ASSERT_EQ(Database::open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, db), SQLITE_OK);
    for (int option : {SQLITE_DBCONFIG_TRUSTED_SCHEMA, SQLITE_DBCONFIG_ENABLE_TRIGGER, SQLITE_DBCONFIG_ENABLE_VIEW}) {
        int on = -1;
        sqlite3_db_config(db.get(), option, -1, &on);
        EXPECT_EQ(on, 0) << option;
    }
    int defensive = -1;
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_DEFENSIVE, -1, &defensive);
    EXPECT_EQ(defensive, 1);
}

// A statement stopped at its step bound has not read all its rows: the modes
// answer with the unreadable database's failure, never with "done".
TEST(ChatModes, AStatementPastItsStepBoundIsAnUnreadableDatabase) {
    vesk::test::TempDir dir;
    const std::string path = dir / "chat.db";
    {
        ChatDbFixture db(path);
        db.begin();
        const auto chat = db.addChat({"c1", "+14155550100", std::nullopt, 45});
        for (int i = 0; i < 500; ++i)
            db.addMessage(chat, {.guid = std::string("m").append(std::to_string(i)), .text = "hi", .date = i});
        db.commit();
    }
    const tools::ContactBook contacts;
    for (const bool list : {true, false}) {
        auto direct = tools::openDirect(path);
        ASSERT_TRUE(direct.opened);
        direct.db.limitEachStatement(1'000);
        std::vector<std::string> types;
        tools::ChatModes modes(direct.db, contacts, [&](const platform::Json& line) {
            types.push_back(line["type"]);
            return true;
        });
        try {
            list ? modes.listChats(0, 0) : modes.readChat("c1", 0, 0);
            ADD_FAILURE() << "no failure, list " << list;
        } catch (const tools::ChatReaderFailure& failure) {
            EXPECT_STREQ(failure.what(), "cannot open chat.db: interrupted") << list;
        }
        EXPECT_EQ(std::count(types.begin(), types.end(), "done"), 0) << list;
    }
}

// Chat row ids come from the database file: ids made to share one bucket under
// the standard hash spread out in the participant cache.
TEST(ChatModes, ParticipantCacheSpreadsIdsMadeToShareABucket) {
    EXPECT_LE(vesk::test::fullestBucketOfIdsSharingOne<tools::ChatModes::ParticipantCache>(2000), 12u);
}

} // namespace
