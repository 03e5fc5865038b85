#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/tools/chat-reader/ChatDbFixture.h"

#include "platform/core/Json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using vesk::test::ChatDbFixture;
using vesk::test::ChildProcess;
using vesk::test::programPath;
using vesk::test::readFile;
using vesk::test::TempDir;
using vesk::test::writeFile;

constexpr std::int64_t t0 = 1'700'000'000; // 2023-11-14 22:13:20 UTC

std::int64_t at(std::int64_t secondsAfterT0) { return ChatDbFixture::appleNanoseconds(t0 + secondsAfterT0); }

struct Outcome {
    std::vector<std::string> lines;
    std::optional<int> status;
};

// A home folder with a Messages folder, a private temporary folder and a contacts file.
class ChatReaderProgram : public ::testing::Test {
protected:
    TempDir root;

    ChatReaderProgram() {
        fs::create_directories(messagesDir());
        // Everyone may pass through, so that runs as an unprivileged user reach the files.
        fs::permissions(root.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                         fs::perms::others_read | fs::perms::others_exec);
        fs::create_directories(tmpDir());
        writeFile(contactsFile(), R"({"region":"US","contacts":[
            {"name":"Ada Lovelace","phones":["(415) 555-0100"]},
            {"name":"Grace Hopper","emails":["Grace@Example.com"]},
            {"name":"Alan Turing","phones":["+44 20 7946 0000"]}
        ]})");
    }

    std::string home() const { return root / "home"; }
    std::string messagesDir() const { return home() + "/Library/Messages"; }
    std::string chatDb() const { return messagesDir() + "/chat.db"; }
    std::string tmpDir() const { return root / "tmp"; }
    std::string contactsFile() const { return root / "contacts.json"; }

    Outcome run(std::vector<std::string> args, bool unprivileged = false) {
        std::string program = programPath("chat-reader");
        if (unprivileged) {
            // A copy in the shared folder: the build folder may be closed to other users.
            const std::string copy = root / "chat-reader";
            if (!fs::exists(copy)) fs::copy_file(program, copy);
            args.insert(args.begin(), copy);
            program = programPath("run-unprivileged");
        }
        ChildProcess child(program, args,
                           {{"HOME=" + home(), "TMPDIR=" + tmpDir(), "LC_ALL=", "LC_MESSAGES=", "LANG=C", "VESK_DESKTOP="}, ""});
        Outcome outcome;
        outcome.lines = child.readAllLines(60);
        outcome.status = child.wait(60);
        return outcome;
    }

    Outcome runWithContacts(std::vector<std::string> args) {
        args.insert(args.end(), {"--contacts-file", contactsFile()});
        return run(std::move(args));
    }

    std::vector<std::string> leftInTmp() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(tmpDir())) names.push_back(entry.path().filename());
        return names;
    }

    std::string readyLine(const std::string& dbPath, const char* mode) const {
        return platform::writeJson({{"dbPath", dbPath}, {"mode", mode}, {"type", "ready"}}).value();
    }

    // Two conversations and a named group, as the expected lines below describe them.
    void buildConversations(ChatDbFixture& db) {
        const auto ada = db.addHandle("+14155550100");
        const auto grace = db.addHandle("grace@example.com");
        const auto unknownPhone = db.addHandle("+14155550102");
        const auto linus = db.addHandle("linus@example.org");
        const auto alan = db.addHandle("+442079460000");
        const auto other = db.addHandle("+14155550105");

        const auto direct = db.addChat({"iMessage;-;+14155550100", "+14155550100", std::nullopt, 45});
        db.addParticipant(direct, ada);
        db.addMessage(direct, {.guid = "m1", .text = "Are we still on for lunch?", .date = at(0), .handle = ada});
        db.addMessage(direct, {.guid = "m2",
                               .attributedBody = ChatDbFixture::archivedBody("Yes \xe2\x80\x94 12:30 at the usual place"),
                               .date = at(60),
                               .dateEdited = at(90),
                               .isFromMe = true,
                               .replyToGuid = "m1",
                               .handle = ada});
        db.addMessage(
            direct,
            {.guid = "m6", .text = "See you", .date = at(120), .service = std::nullopt, .hasAttachments = true, .handle = ada});
        db.addMessage(direct, {.guid = "blank", .text = "  \n\t ", .date = at(130), .handle = ada});
        db.addMessage(direct, {.guid = "empty", .date = at(140), .handle = ada});
        db.addMessage(direct, {.guid = "retracted", .text = "oops", .date = at(150), .dateRetracted = at(155), .handle = ada});

        const auto group = db.addChat({"iMessage;+;chat123456789", "chat123456789", std::nullopt, 43});
        for (auto handle : {ada, grace, unknownPhone, linus, alan, other}) db.addParticipant(group, handle);
        db.addMessage(group, {.guid = "g1", .text = "hi all", .date = at(200), .handle = grace});
        db.addMessage(group, {.guid = "g2", .text = "hello", .date = at(300), .dateEdited = -5, .handle = linus});

        const auto club = db.addChat({"iMessage;+;chat999", "chat999", std::string("Book club"), 43});
        db.addParticipant(club, alan);
        db.addParticipant(club, other);
        db.addMessage(club,
                      {.guid = "b1", .text = "Chapter 3 tonight", .date = 700'000'000, .handle = alan}); // stored in seconds

        const auto nameless = db.addChat({"", "ghost", std::nullopt, 45});
        db.addMessage(nameless, {.guid = "x1", .text = "unseen", .date = 600'000'000});
    }
};

const std::string groupLine =
    R"({"chatId":"iMessage;+;chat123456789","chatIdentifier":"chat123456789","isGroup":true,)"
    R"("label":"Ada Lovelace, Grace Hopper, +14155550102, linus@example.org","lastMessageAt":1700000300,)"
    R"("participants":["Ada Lovelace","Grace Hopper","+14155550102","linus@example.org","Alan Turing","+14155550105"],"type":"chat"})";
const std::string directLine =
    R"({"chatId":"iMessage;-;+14155550100","chatIdentifier":"+14155550100","isGroup":false,)"
    R"("label":"Ada Lovelace","lastMessageAt":1700000150,"participants":["Ada Lovelace"],"type":"chat"})";
const std::string clubLine =
    R"({"chatId":"iMessage;+;chat999","chatIdentifier":"chat999","isGroup":true,)"
    R"("label":"Book club","lastMessageAt":1678307200,"participants":["Alan Turing","+14155550105"],"type":"chat"})";
const std::string m1Line = R"({"chatId":"iMessage;-;+14155550100","guid":"m1","hasAttachments":false,"isFromMe":false,)"
                           R"("sender":"Ada Lovelace","senderHandle":"+14155550100","sentAt":1700000000,"service":"iMessage",)"
                           R"("text":"Are we still on for lunch?","type":"message"})";
const std::string m2Line = R"({"chatId":"iMessage;-;+14155550100","editedAt":1700000090,"guid":"m2","hasAttachments":false,)"
                           R"("isFromMe":true,"replyToGuid":"m1","sentAt":1700000060,"service":"iMessage",)"
                           "\"text\":\"Yes \xe2\x80\x94 12:30 at the usual place\",\"type\":\"message\"}";
const std::string m6Line = R"({"chatId":"iMessage;-;+14155550100","guid":"m6","hasAttachments":true,"isFromMe":false,)"
                           R"("sender":"Ada Lovelace","senderHandle":"+14155550100","sentAt":1700000120,"service":"unknown",)"
                           R"("text":"See you","type":"message"})";
const std::string authorizedLine = R"({"status":"authorized","type":"contacts"})";

std::string doneLine(int count, bool hasMore) {
    return R"({"count":)" + std::to_string(count) + R"(,"hasMore":)" + (hasMore ? "true" : "false") + R"(,"type":"done"})";
}

TEST_F(ChatReaderProgram, UsageErrorsEndWithOneErrorLine) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{}, R"({"message":"--mode has to be list-chats or read-chat","type":"error"})"},
        {{"--mode", "list"}, R"({"message":"--mode has to be list-chats or read-chat","type":"error"})"},
        {{"--mode"}, R"({"message":"--mode has to be list-chats or read-chat","type":"error"})"},
        {{"--mode", "read-chat"}, R"({"message":"--chat has to name the chat to read","type":"error"})"},
        {{"--mode", "read-chat", "--chat"}, R"({"message":"--chat has to name the chat to read","type":"error"})"},
        {{"--mode", "read-chat", "--chat", ""}, R"({"message":"--chat has to name the chat to read","type":"error"})"},
    };
    for (const auto& [args, line] : cases) {
        const auto outcome = run(args);
        EXPECT_EQ(outcome.lines, std::vector<std::string>{line}) << testing::PrintToString(args);
        EXPECT_EQ(outcome.status, 1);
    }
}

TEST_F(ChatReaderProgram, ListsChatsNewestFirstWithLabelsAndParticipants) {
    {
        ChatDbFixture db(chatDb());
        buildConversations(db);
    }
    const auto outcome = runWithContacts({"--mode", "list-chats"});
    EXPECT_EQ(outcome.lines, (std::vector<std::string>{readyLine(chatDb(), "direct"), authorizedLine, groupLine, directLine,
                                                       clubLine, doneLine(3, false)}));
    EXPECT_EQ(outcome.status, 0);
}

TEST_F(ChatReaderProgram, ListLimitAndSinceBoundTheRows) {
    {
        ChatDbFixture db(chatDb());
        buildConversations(db);
    }
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> chats;
    };
    const Case cases[] = {
        {{"--limit", "2"}, {groupLine, directLine, doneLine(2, true)}},
        // The nameless chat is the fourth row: it fills the limit without being printed.
        {{"--limit", "4"}, {groupLine, directLine, clubLine, doneLine(3, false)}},
        {{"--limit", "abc"}, {groupLine, directLine, clubLine, doneLine(3, false)}},
        {{"--limit", "1.5"}, {groupLine, directLine, clubLine, doneLine(3, false)}},
        // Dates stored in seconds fall far below a nanosecond bound.
        {{"--since", "1700000000"}, {groupLine, directLine, doneLine(2, false)}},
        {{"--since", "1700000200"}, {groupLine, doneLine(1, false)}},
        {{"--since", "1"}, {groupLine, directLine, clubLine, doneLine(3, false)}},
        {{"--since", "99999999999999"}, {doneLine(0, false)}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"--mode", "list-chats"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto outcome = runWithContacts(args);
        std::vector<std::string> expected{readyLine(chatDb(), "direct"), authorizedLine};
        expected.insert(expected.end(), c.chats.begin(), c.chats.end());
        EXPECT_EQ(outcome.lines, expected) << testing::PrintToString(c.args);
        EXPECT_EQ(outcome.status, 0);
    }
}

TEST_F(ChatReaderProgram, ReadsMessagesOldestFirstWithRecoveredTextAndEdits) {
    {
        ChatDbFixture db(chatDb());
        buildConversations(db);
    }
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {{}, {m1Line, m2Line, m6Line, doneLine(3, false)}},
        {{"--limit", "2"}, {m2Line, m6Line, doneLine(2, true)}},
        // Blank and empty rows are newest but never count toward the limit.
        {{"--limit", "3"}, {m1Line, m2Line, m6Line, doneLine(3, false)}},
        {{"--since", "1700000060"}, {m2Line, m6Line, doneLine(2, false)}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"--mode", "read-chat", "--chat", "iMessage;-;+14155550100"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto outcome = runWithContacts(args);
        std::vector<std::string> expected{readyLine(chatDb(), "direct"), authorizedLine};
        expected.insert(expected.end(), c.messages.begin(), c.messages.end());
        EXPECT_EQ(outcome.lines, expected) << testing::PrintToString(c.args);
        EXPECT_EQ(outcome.status, 0);
    }
}

TEST_F(ChatReaderProgram, GroupSendersAreNamedByContactOrHandle) {
    {
        ChatDbFixture db(chatDb());
        buildConversations(db);
    }
    const auto outcome = runWithContacts({"--mode", "read-chat", "--chat", "iMessage;+;chat123456789"});
    EXPECT_EQ(
        outcome.lines,
        (std::vector<std::string>{
            readyLine(chatDb(), "direct"), authorizedLine,
            R"({"chatId":"iMessage;+;chat123456789","guid":"g1","hasAttachments":false,"isFromMe":false,"sender":"Grace Hopper","senderHandle":"grace@example.com","sentAt":1700000200,"service":"iMessage","text":"hi all","type":"message"})",
            R"({"chatId":"iMessage;+;chat123456789","guid":"g2","hasAttachments":false,"isFromMe":false,"sender":"linus@example.org","senderHandle":"linus@example.org","sentAt":1700000300,"service":"iMessage","text":"hello","type":"message"})",
            doneLine(2, false)}));
}

TEST_F(ChatReaderProgram, WithoutContactsHandlesStandForNames) {
    {
        ChatDbFixture db(chatDb());
        buildConversations(db);
    }
    // No desktop description: access to contacts has never been given, and "off" does not look.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{}, R"({"status":"notDetermined","type":"contacts"})"},
        {{"--contacts", "off"}, R"({"status":"unavailable","type":"contacts"})"},
        {{"--contacts-file", "/nonexistent/contacts.json"}, R"({"status":"unavailable","type":"contacts"})"},
    };
    for (const auto& [extra, contactsLine] : cases) {
        std::vector<std::string> args{"--mode", "list-chats", "--limit", "2"};
        args.insert(args.end(), extra.begin(), extra.end());
        const auto outcome = run(args);
        ASSERT_EQ(outcome.lines.size(), 5u) << testing::PrintToString(extra);
        EXPECT_EQ(outcome.lines[1], contactsLine);
        auto direct = platform::parseJsonLine(outcome.lines[3]).value();
        EXPECT_EQ(direct["label"], "+14155550100");
        auto group = platform::parseJsonLine(outcome.lines[2]).value();
        EXPECT_EQ(group["label"], "+14155550100, grace@example.com, +14155550102, linus@example.org");
    }
}

TEST_F(ChatReaderProgram, ContactsComeFromTheDesktopBehindItsPermission) {
    {
        ChatDbFixture db(chatDb());
        buildConversations(db);
    }
    const std::string people = R"("contacts":{"region":"GB","people":[
        {"givenName":"Ada","familyName":"Lovelace","phones":["+1 (415) 555-0100"]},
        {"organization":"Example Corp","emails":["Grace@Example.com"]},
        {"nickname":"Alan","phones":["020 7946 0000"]}]})";
    const std::string named = "Ada Lovelace, Example Corp, +14155550102, linus@example.org";
    const std::string unnamed = "+14155550100, grace@example.com, +14155550102, linus@example.org";
    struct Case {
        std::string permissions;
        std::string mode;
        std::string status;
        bool asked;
    };
    const Case cases[] = {
        {R"({"contacts":"authorized"})", "use", "authorized", false},
        {R"({"contacts":"denied"})", "ask", "denied", false},
        {R"({"contacts":"restricted"})", "use", "restricted", false},
        {R"({"contacts":"notDetermined","answers":{"contacts":"authorized"}})", "use", "notDetermined", false},
        {R"({"contacts":"notDetermined","answers":{"contacts":"authorized"}})", "ask", "authorized", true},
        {R"({"contacts":"notDetermined","answers":{"contacts":"denied"}})", "ask", "denied", true},
        {R"({"contacts":"authorized"})", "off", "unavailable", false},
    };
    const std::string description = root / "desktop.json";
    const std::string state = root / "desktop-state.json";
    for (const auto& c : cases) {
        writeFile(description, "{\"permissions\":" + c.permissions + "," + people + "}");
        fs::remove(state);
        ChildProcess child(programPath("chat-reader"), {"--mode", "list-chats", "--limit", "1", "--contacts", c.mode},
                           {{"HOME=" + home(), "TMPDIR=" + tmpDir(), "LANG=C", "LC_ALL=", "VESK_DESKTOP=" + description,
                             "VESK_DESKTOP_STATE=" + state},
                            ""});
        const auto lines = child.readAllLines(60);
        EXPECT_EQ(child.wait(60), 0);
        EXPECT_EQ(child.stderrText(), "");
        ASSERT_EQ(lines.size(), 4u) << c.permissions << " " << c.mode;
        EXPECT_EQ(lines[1], R"({"status":")" + c.status + R"(","type":"contacts"})") << c.permissions << " " << c.mode;
        const auto group = platform::parseJsonLine(lines[2]).value();
        EXPECT_EQ(group["label"], c.status == "authorized" ? named : unnamed) << c.permissions << " " << c.mode;
        if (c.status == "authorized") {
            // The desktop's region completes the national number.
            EXPECT_EQ(group["participants"][4], "Alan");
        }
        // Only a question asked changes the desktop, so only then is its state written.
        EXPECT_EQ(fs::exists(state), c.asked) << c.permissions << " " << c.mode;
    }
}

TEST_F(ChatReaderProgram, AnUnreadableDesktopDescriptionIsReportedAndGrantsNothing) {
    {
        ChatDbFixture db(chatDb());
        buildConversations(db);
    }
    const std::string description = root / "desktop.json";
    writeFile(description, R"({"permissions":{"contacts":"sometimes"}})");
    ChildProcess child(programPath("chat-reader"), {"--mode", "list-chats", "--limit", "1"},
                       {{"HOME=" + home(), "TMPDIR=" + tmpDir(), "VESK_DESKTOP=" + description}, ""});
    const auto lines = child.readAllLines(60);
    EXPECT_EQ(child.wait(60), 0);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], R"({"status":"notDetermined","type":"contacts"})");
    EXPECT_NE(child.stderrText().find("chat-reader: "), std::string::npos);
}

TEST_F(ChatReaderProgram, InvalidUtf8TextIsRepairedNotDropped) {
    {
        ChatDbFixture db(chatDb());
        const auto chat = db.addChat({"c1", "+14155550100", std::nullopt, 45});
        db.addMessage(chat, {.guid = "bad", .text = std::string("caf\xe9!"), .date = at(0)});
        db.addMessage(chat, {.guid = "badBody", .attributedBody = ChatDbFixture::archivedBody("na\xefve \xc3"), .date = at(1)});
    }
    const auto outcome = run({"--mode", "read-chat", "--chat", "c1", "--contacts", "off"});
    ASSERT_EQ(outcome.lines.size(), 5u);
    EXPECT_EQ(platform::parseJsonLine(outcome.lines[2]).value()["text"], "caf\xef\xbf\xbd!");
    EXPECT_EQ(platform::parseJsonLine(outcome.lines[3]).value()["text"], "na\xef\xbf\xbdve \xef\xbf\xbd");
    EXPECT_EQ(outcome.lines[4], doneLine(2, false));
}

TEST_F(ChatReaderProgram, OverlongTextsAreCutAndSaySo) {
    const std::string cap(256 * 1024, 'x');
    {
        ChatDbFixture db(chatDb());
        const auto chat = db.addChat({"c1", "+14155550100", std::nullopt, 45});
        db.addMessage(chat, {.guid = "long", .text = cap + "beyond", .date = at(0)});
        db.addMessage(chat, {.guid = "longBody", .attributedBody = ChatDbFixture::archivedBody(cap + "beyond"), .date = at(1)});
        db.addMessage(chat, {.guid = "exact", .text = cap, .date = at(2)});
        // A character across the cap is left out whole.
        db.addMessage(chat, {.guid = "straddle", .text = std::string(256 * 1024 - 1, 'y') + "\xc3\xa9", .date = at(3)});
    }
    const auto outcome = run({"--mode", "read-chat", "--chat", "c1", "--contacts", "off"});
    ASSERT_EQ(outcome.lines.size(), 7u);
    const std::pair<std::string, std::optional<bool>> expected[] = {
        {cap, true}, {cap, true}, {cap, std::nullopt}, {std::string(256 * 1024 - 1, 'y'), true}};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto line = platform::parseJsonLine(outcome.lines[i + 2]).value();
        EXPECT_EQ(line["text"], expected[i].first) << i;
        if (expected[i].second) {
            EXPECT_EQ(line["textTruncated"], true) << i;
        } else {
            EXPECT_FALSE(line.contains("textTruncated")) << i;
        }
    }
    EXPECT_EQ(outcome.lines[6], doneLine(4, false));
}

TEST_F(ChatReaderProgram, PathsWithUriCharactersNameTheirOwnFile) {
    const std::string folder = root / "odd?name#with%25 and%";
    fs::create_directories(folder);
    const std::string path = folder + "/chat.db?mode=rw#x";
    {
        ChatDbFixture db(path);
        buildConversations(db);
    }
    // A decoy where a careless URI would land.
    writeFile(root / "odd", "not a database");
    const auto outcome = runWithContacts({"--mode", "list-chats", "--db", path, "--limit", "1"});
    EXPECT_EQ(outcome.lines, (std::vector<std::string>{readyLine(path, "direct"), authorizedLine, groupLine, doneLine(1, true)}));
    EXPECT_EQ(outcome.status, 0);
}

TEST_F(ChatReaderProgram, MissingDatabaseWithReadableMessagesFolderIsAnEmptyAnswer) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--mode", "list-chats"}, {"--mode", "read-chat", "--chat", "x", "--db", root / "elsewhere.db"}}) {
        const auto outcome = run(args);
        EXPECT_EQ(outcome.lines, (std::vector<std::string>{R"({"granted":true,"reason":"no-chat-db","type":"permission"})",
                                                           doneLine(0, false)}));
        EXPECT_EQ(outcome.status, 0);
    }
}

TEST_F(ChatReaderProgram, UnreachableDatabasesGiveThePermissionLine) {
    {
        ChatDbFixture db(chatDb(), {.wal = true});
        buildConversations(db);
        db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        // Keep the WAL companions: copy them before the connection closes and removes them.
        fs::copy_file(chatDb() + "-wal", root / "saved-wal");
        fs::copy_file(chatDb() + "-shm", root / "saved-shm");
    }
    const std::string messagesDirLine = R"({"granted":false,"reason":"messages-dir-unreadable","type":"permission"})";
    const std::string dbLine = R"({"granted":false,"reason":"chat-db-unreadable","type":"permission"})";
    const std::string sqliteLine = R"({"granted":false,"reason":"sqlite-eperm","type":"permission"})";
    const std::vector<std::string> list{"--mode", "list-chats"};

    fs::permissions(messagesDir(), fs::perms::none);
    auto outcome = run(list, /*unprivileged=*/true);
    EXPECT_EQ(outcome.lines, std::vector<std::string>{messagesDirLine});
    EXPECT_EQ(outcome.status, 0);
    fs::permissions(messagesDir(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);

    fs::permissions(chatDb(), fs::perms::owner_read | fs::perms::owner_write);
    outcome = run(list, /*unprivileged=*/true);
    EXPECT_EQ(outcome.lines, std::vector<std::string>{dbLine});
    EXPECT_EQ(outcome.status, 0);

    // The file itself is readable, but the system refuses SQLite its companion files.
    fs::permissions(chatDb(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    fs::copy_file(root / "saved-wal", chatDb() + "-wal");
    fs::copy_file(root / "saved-shm", chatDb() + "-shm");
    fs::permissions(chatDb() + "-wal", fs::perms::owner_read | fs::perms::owner_write);
    fs::permissions(chatDb() + "-shm", fs::perms::owner_read | fs::perms::owner_write);
    outcome = run(list, /*unprivileged=*/true);
    EXPECT_EQ(outcome.lines, std::vector<std::string>{sqliteLine});
    EXPECT_EQ(outcome.status, 0);

    // A missing database behind a Messages folder that cannot be read.
    fs::remove(chatDb());
    fs::permissions(messagesDir(), fs::perms::owner_all);
    outcome = run(list, /*unprivileged=*/true);
    EXPECT_EQ(outcome.lines, std::vector<std::string>{messagesDirLine});
}

TEST_F(ChatReaderProgram, ADatabaseThatIsNoRegularFileIsUnreadable) {
    const std::string fifo = root / "chat.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = root / "folder.db";
    fs::create_directories(folder);
    const std::string dbLine = R"({"granted":false,"reason":"chat-db-unreadable","type":"permission"})";
    for (const auto& path : {fifo, folder}) {
        for (const auto& extra : std::vector<std::vector<std::string>>{{}, {"--snapshot"}}) {
            std::vector<std::string> args{"--mode", "list-chats", "--db", path};
            args.insert(args.end(), extra.begin(), extra.end());
            // A reader that opened the FIFO would wait for a writer for good.
            ChildProcess child(programPath("chat-reader"), args, {{"HOME=" + home(), "TMPDIR=" + tmpDir(), "VESK_DESKTOP="}, ""});
            EXPECT_EQ(child.readAllLines(10), std::vector<std::string>{dbLine}) << path;
            EXPECT_EQ(child.wait(10), 0) << path;
            EXPECT_TRUE(leftInTmp().empty()) << testing::PrintToString(leftInTmp());
        }
    }
}

TEST_F(ChatReaderProgram, BrokenDatabasesGiveOneErrorLineAndLeaveNothingBehind) {
    const std::string randomPath = root / "random.db";
    std::string noise(64 * 1024, '\0');
    std::mt19937 generator(7);
    for (char& byte : noise) byte = static_cast<char>(generator());
    writeFile(randomPath, noise);

    const std::string noJoin = root / "nojoin.db";
    { ChatDbFixture db(noJoin, {.withoutChatMessageJoin = true}); }
    const std::string noMessage = root / "nomessage.db";
    { ChatDbFixture db(noMessage, {.withoutMessage = true}); }

    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {randomPath, {R"({"message":"cannot open chat.db: file is not a database","type":"error"})"}},
        {noJoin,
         {readyLine(noJoin, "direct"), R"({"status":"unavailable","type":"contacts"})",
          R"({"message":"prepare failed: no such table: chat_message_join","type":"error"})"}},
        // The probe fails on the live file, so the reader falls back to a copy before the query fails.
        {noMessage,
         {readyLine(noMessage, "snapshot"), R"({"status":"unavailable","type":"contacts"})",
          R"({"message":"prepare failed: no such table: message","type":"error"})"}},
    };
    for (const auto& [path, lines] : cases) {
        const auto outcome = run({"--mode", "list-chats", "--db", path, "--contacts", "off"});
        EXPECT_EQ(outcome.lines, lines) << path;
        EXPECT_EQ(outcome.status, 1) << path;
        EXPECT_TRUE(leftInTmp().empty()) << testing::PrintToString(leftInTmp());
    }
    const auto snapshot = run({"--mode", "list-chats", "--db", randomPath, "--snapshot"});
    EXPECT_EQ(snapshot.lines, std::vector<std::string>{R"({"message":"cannot copy chat.db","type":"error"})"});
    EXPECT_EQ(snapshot.status, 1);
    EXPECT_TRUE(leftInTmp().empty()) << testing::PrintToString(leftInTmp());
}

TEST_F(ChatReaderProgram, ViewsInPlaceOfTablesAreAnUnreadableDatabase) {
    // The expected tables as views over a query that never ends: reading them would hold the reader for good.
    const std::string views = root / "views.db";
    {
        ChatDbFixture db(views, {.withoutChatMessageJoin = true, .withoutMessage = true});
        db.exec("CREATE VIEW message AS WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM r) "
                "SELECT x AS ROWID, '' AS guid, '' AS text, NULL AS attributedBody, x AS date, 0 AS date_edited, "
                "0 AS date_retracted, 0 AS is_from_me, '' AS service, 0 AS associated_message_type, "
                "0 AS cache_has_attachments, NULL AS reply_to_guid, 0 AS handle_id FROM r");
        db.exec("CREATE VIEW chat_message_join AS WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM r) "
                "SELECT 1 AS chat_id, x AS message_id FROM r");
    }
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--mode", "list-chats"},
         R"({"message":"cannot open chat.db: \"chat_message_join\" is a view, not a table","type":"error"})"},
        {{"--mode", "read-chat", "--chat", "x"},
         R"({"message":"cannot open chat.db: \"chat_message_join\" is a view, not a table","type":"error"})"},
        {{"--mode", "list-chats", "--snapshot"}, R"({"message":"cannot copy chat.db","type":"error"})"},
    };
    for (const auto& [args, line] : cases) {
        std::vector<std::string> full = args;
        full.insert(full.end(), {"--db", views, "--contacts", "off"});
        const auto outcome = run(full);
        EXPECT_EQ(outcome.lines, std::vector<std::string>{line}) << args[1];
        EXPECT_EQ(outcome.status, 1);
        EXPECT_TRUE(leftInTmp().empty()) << testing::PrintToString(leftInTmp());
    }
}

TEST_F(ChatReaderProgram, ASchemaBeyondItsBoundsIsAnUnreadableDatabase) {
    // SQLite reads the whole schema when the first statement is compiled; at a few
    // hundred thousand entries that takes minutes and gigabytes.
    const std::string entries = "the schema holds more than 10000 entries";
    const std::string bytes = "the schema is larger than 1048576 bytes";
    struct Case {
        const char* name;
        int views;
        std::size_t statementBytes;
        bool inWal;          // the views only in the write-ahead log, the database file without them
        std::string refusal; // empty: the schema is read and the answer is complete
    };
    const Case cases[] = {
        {"many small entries", 10'500, 40, false, entries}, {"many bytes", 300, 4'000, false, bytes},
        {"many bytes in the log", 300, 4'000, true, bytes}, {"one long entry", 1, 2'000'000, false, bytes},
        {"within the bounds", 2'000, 200, false, ""},
    };
    for (const auto& c : cases) {
        const std::string path = root / (std::string(c.name) + ".db");
        {
            ChatDbFixture db(path, {.wal = c.inWal});
            const auto chat = db.addChat({"c1", "+14155550100", std::nullopt, 45});
            db.addMessage(chat, {.guid = "m1", .text = "hello", .date = at(0)});
            if (c.inWal) {
                db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
                fs::copy_file(path, root / "without-views");
            }
            db.addViews(c.views, c.statementBytes);
            if (c.inWal) {
                // Keep the log: the connection would fold it into the file as it closes.
                fs::copy_file(path + "-wal", root / "wal");
                fs::copy_file(path + "-shm", root / "shm");
            }
        }
        if (c.inWal) {
            fs::rename(root / "without-views", path);
            fs::rename(root / "wal", path + "-wal");
            fs::rename(root / "shm", path + "-shm");
        }
        for (const bool snapshot : {false, true}) {
            std::vector<std::string> args{"--mode", "list-chats", "--db", path, "--contacts", "off"};
            if (snapshot) args.push_back("--snapshot");
            const auto outcome = run(args);
            if (c.refusal.empty()) {
                ASSERT_EQ(outcome.lines.size(), 4u) << c.name;
                EXPECT_EQ(outcome.lines[3], doneLine(1, false)) << c.name;
                EXPECT_EQ(outcome.status, 0) << c.name;
            } else {
                const std::string message = snapshot ? "cannot copy chat.db" : "cannot open chat.db: " + c.refusal;
                EXPECT_EQ(outcome.lines,
                          std::vector<std::string>{platform::writeJson({{"message", message}, {"type", "error"}}).value()})
                    << c.name;
                EXPECT_EQ(outcome.status, 1) << c.name;
            }
            EXPECT_TRUE(leftInTmp().empty()) << testing::PrintToString(leftInTmp());
        }
    }
}

TEST_F(ChatReaderProgram, GeneratedColumnsAmongThoseReadAreAnUnreadableDatabase) {
    // A generated column runs the file's own expression for every row read.
    const std::string messageColumns =
        "ROWID INTEGER PRIMARY KEY AUTOINCREMENT, guid TEXT UNIQUE, %s, attributedBody BLOB, date INTEGER,"
        " date_edited INTEGER DEFAULT 0, date_retracted INTEGER DEFAULT 0, is_from_me INTEGER DEFAULT 0, service TEXT,"
        " associated_message_type INTEGER DEFAULT 0, cache_has_attachments INTEGER DEFAULT 0, reply_to_guid TEXT,"
        " handle_id INTEGER DEFAULT 0";
    const auto messageTable = [&](const std::string& textColumn) {
        std::string columns = messageColumns;
        columns.replace(columns.find("%s"), 2, textColumn);
        return "CREATE TABLE message (" + columns + ")";
    };
    struct Case {
        const char* name;
        std::vector<std::string> schema; // run on a database without a message table
        std::string refusal;             // empty: the answer is complete
    };
    const Case cases[] = {
        {"virtual text",
         {messageTable("text TEXT GENERATED ALWAYS AS (printf('%.*c', 1000, 'x')) VIRTUAL")},
         R"("text" of "message" is a generated column)"},
        {"stored label",
         {messageTable("text TEXT"), "DROP TABLE chat",
          "CREATE TABLE chat (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, guid TEXT UNIQUE NOT NULL, style INTEGER,"
          " chat_identifier TEXT, display_name TEXT GENERATED ALWAYS AS (chat_identifier || '!') STORED)"},
         R"("display_name" of "chat" is a generated column)"},
        // A column the reader never reads is never computed.
        {"unread column",
         {messageTable("text TEXT"), "ALTER TABLE message ADD COLUMN shout TEXT GENERATED ALWAYS AS (upper(text)) VIRTUAL"},
         ""},
    };
    for (const auto& c : cases) {
        const std::string path = root / (std::string(c.name) + ".db");
        {
            ChatDbFixture db(path, {.withoutMessage = true});
            for (const auto& sql : c.schema) db.exec(sql);
            db.exec("INSERT INTO chat (guid, style, chat_identifier) VALUES ('c1', 45, '+14155550100')");
            db.exec("INSERT INTO message (guid, date) VALUES ('m1', " + std::to_string(at(0)) + ")");
            db.exec("INSERT INTO chat_message_join (chat_id, message_id) VALUES (1, 1)");
        }
        for (const bool snapshot : {false, true}) {
            for (const auto& mode :
                 std::vector<std::vector<std::string>>{{"--mode", "list-chats"}, {"--mode", "read-chat", "--chat", "c1"}}) {
                std::vector<std::string> args = mode;
                args.insert(args.end(), {"--db", path, "--contacts", "off"});
                if (snapshot) args.push_back("--snapshot");
                const auto outcome = run(args);
                if (c.refusal.empty()) {
                    ASSERT_FALSE(outcome.lines.empty()) << c.name;
                    EXPECT_EQ(outcome.lines.back(), doneLine(mode[1] == "list-chats" ? 1 : 0, false)) << c.name;
                    EXPECT_EQ(outcome.status, 0) << c.name;
                } else {
                    const std::string message = snapshot ? "cannot copy chat.db" : "cannot open chat.db: " + c.refusal;
                    EXPECT_EQ(outcome.lines,
                              std::vector<std::string>{platform::writeJson({{"message", message}, {"type", "error"}}).value()})
                        << c.name << " " << mode[1];
                    EXPECT_EQ(outcome.status, 1) << c.name;
                }
                EXPECT_TRUE(leftInTmp().empty()) << testing::PrintToString(leftInTmp());
            }
        }
    }
}

// The error line of a database that cannot be read, for SQLite's reason.
std::string unreadableLine(const std::string& reason) {
    return platform::writeJson({{"message", "cannot open chat.db: " + reason}, {"type", "error"}}).value();
}

// Overwrites the whole page of the database file that holds `marker`, which must
// occur once in the file, so that what lies on that page is damaged and nothing else.
void damagePageHolding(const std::string& path, const std::string& marker) {
    std::string bytes = readFile(path);
    const std::size_t found = bytes.find(marker);
    ASSERT_NE(found, std::string::npos) << marker;
    ASSERT_EQ(bytes.find(marker, found + 1), std::string::npos) << marker;
    const std::size_t pageSize = static_cast<unsigned char>(bytes[16]) * 256u + static_cast<unsigned char>(bytes[17]);
    ASSERT_GE(pageSize, 512u);
    const std::size_t page = found / pageSize * pageSize;
    ASSERT_GT(page, 0u); // the first page holds the schema
    bytes.replace(page, pageSize, std::string(pageSize, '\xA5'));
    writeFile(path, bytes);
}

TEST_F(ChatReaderProgram, ADamagedDatabaseIsAnErrorNotAnEmptyAnswer) {
    struct Case {
        const char* damaged;
        std::string marker; // on the page that is overwritten
    };
    const Case cases[] = {
        {"the chat's messages", "message 250 of the chat"},
        // Read for the chat list's participants and each message's sender.
        {"the handles", "handle-marker@example.com"},
    };
    for (const auto& c : cases) {
        fs::remove(chatDb());
        {
            ChatDbFixture db(chatDb());
            db.begin();
            const auto handle = db.addHandle("handle-marker@example.com");
            const auto chat = db.addChat({"c1", "+14155550100", std::nullopt, 45});
            db.addParticipant(chat, handle);
            for (int i = 0; i < 500; ++i) {
                const std::string text =
                    std::string("message ").append(std::to_string(i)).append(" of the chat ").append(80, '.');
                db.addMessage(
                    chat, {.guid = std::string("m").append(std::to_string(i)), .text = text, .date = at(i), .handle = handle});
            }
            db.commit();
        }
        damagePageHolding(chatDb(), c.marker);
        for (const bool snapshot : {false, true}) {
            for (const auto& mode :
                 std::vector<std::vector<std::string>>{{"--mode", "list-chats"}, {"--mode", "read-chat", "--chat", "c1"}}) {
                std::vector<std::string> args = mode;
                args.insert(args.end(), {"--contacts", "off"});
                if (snapshot) args.push_back("--snapshot");
                const auto outcome = run(args);
                EXPECT_EQ(outcome.lines, (std::vector<std::string>{readyLine(chatDb(), snapshot ? "snapshot" : "direct"),
                                                                   R"({"status":"unavailable","type":"contacts"})",
                                                                   unreadableLine("database disk image is malformed")}))
                    << c.damaged << " " << mode[1] << (snapshot ? " snapshot" : "");
                EXPECT_EQ(outcome.status, 1);
                EXPECT_TRUE(leftInTmp().empty()) << testing::PrintToString(leftInTmp());
            }
        }
    }
}

// A value past the length bound is an error of the step that reads it: the
// answer is the error line, never one that leaves the chat's older messages out.
TEST_F(ChatReaderProgram, AStoredValueBeyondTheLengthBoundIsAnUnreadableDatabase) {
    {
        ChatDbFixture db(chatDb());
        const auto chat = db.addChat({"c1", "+14155550100", std::nullopt, 45});
        db.addMessage(chat, {.guid = "older", .text = "hi", .date = at(0)});
        db.addMessage(chat, {.guid = "huge", .text = std::string(16 * 1024 * 1024 + 1, 'x'), .date = at(1)});
        db.addMessage(chat, {.guid = "newer", .text = "hello", .date = at(2)});
    }
    for (const bool snapshot : {false, true}) {
        std::vector<std::string> args{"--mode", "read-chat", "--chat", "c1", "--contacts", "off"};
        if (snapshot) args.push_back("--snapshot");
        const auto outcome = run(args);
        EXPECT_EQ(outcome.lines, (std::vector<std::string>{readyLine(chatDb(), snapshot ? "snapshot" : "direct"),
                                                           R"({"status":"unavailable","type":"contacts"})",
                                                           unreadableLine("string or blob too big")}))
            << snapshot;
        EXPECT_EQ(outcome.status, 1);
        EXPECT_TRUE(leftInTmp().empty()) << testing::PrintToString(leftInTmp());
    }
}

// SQLite's reasons quote the file's own names: a name with a byte that is not
// UTF-8 still gives the error line, with the byte replaced.
TEST_F(ChatReaderProgram, AnErrorWhoseReasonHoldsBytesThatAreNotUtf8IsWritten) {
    {
        ChatDbFixture db(chatDb());
        buildConversations(db);
    }
    std::string bytes = readFile(chatDb());
    const std::string index = "sqlite_autoindex_chat_message_join_1";
    const std::size_t found = bytes.find(index);
    ASSERT_NE(found, std::string::npos);
    bytes[found + index.size() - 1] = '\xB8';
    writeFile(chatDb(), bytes);
    const std::string line =
        unreadableLine("malformed database schema (sqlite_autoindex_chat_message_join_\xEF\xBF\xBD) - orphan index");
    for (const auto& mode :
         std::vector<std::vector<std::string>>{{"--mode", "list-chats"}, {"--mode", "read-chat", "--chat", "c1"}}) {
        const auto outcome = run(mode);
        EXPECT_EQ(outcome.lines, std::vector<std::string>{line}) << mode[1];
        EXPECT_EQ(outcome.status, 1);
        EXPECT_TRUE(leftInTmp().empty()) << testing::PrintToString(leftInTmp());
    }
}

// What the host passes on into the lines, the database's path and the chat, is
// written whatever bytes it holds.
TEST_F(ChatReaderProgram, TheHostsBytesThatAreNotUtf8AreWrittenRepaired) {
    const std::string folder = root / "caf\xe9";
    fs::create_directories(folder);
    const std::string path = folder + "/chat.db";
    {
        ChatDbFixture db(path);
        const auto chat = db.addChat({"c\xff", "+14155550100", std::nullopt, 45});
        db.addMessage(chat, {.guid = "m1", .text = "hi", .date = at(0)});
    }
    const auto outcome = run({"--mode", "read-chat", "--chat", "c\xff", "--db", path, "--contacts", "off"});
    ASSERT_EQ(outcome.lines.size(), 4u);
    EXPECT_EQ(outcome.lines[0], readyLine(root / "caf\xef\xbf\xbd/chat.db", "direct"));
    EXPECT_EQ(platform::parseJsonLine(outcome.lines[2]).value()["chatId"], "c\xef\xbf\xbd");
    EXPECT_EQ(outcome.lines[3], doneLine(1, false));
    EXPECT_EQ(outcome.status, 0);
}

TEST_F(ChatReaderProgram, LockedDatabaseGivesOneErrorLine) {
    ChatDbFixture db(chatDb());
    buildConversations(db);
    db.exec("BEGIN EXCLUSIVE");
    for (const auto& extra : std::vector<std::vector<std::string>>{{}, {"--snapshot"}}) {
        std::vector<std::string> args{"--mode", "list-chats"};
        args.insert(args.end(), extra.begin(), extra.end());
        const auto outcome = run(args);
        const std::string message = extra.empty() ? "cannot open chat.db: database is locked" : "cannot copy chat.db";
        EXPECT_EQ(outcome.lines,
                  std::vector<std::string>{platform::writeJson({{"message", message}, {"type", "error"}}).value()});
        EXPECT_EQ(outcome.status, 1);
        EXPECT_TRUE(leftInTmp().empty()) << testing::PrintToString(leftInTmp());
    }
    db.exec("COMMIT");
}

TEST_F(ChatReaderProgram, SnapshotAnswersLikeTheLiveFileAndIsRemoved) {
    for (bool wal : {false, true}) {
        fs::remove(chatDb());
        {
            ChatDbFixture db(chatDb(), {.wal = wal});
            buildConversations(db);
        }
        for (const auto& mode : std::vector<std::vector<std::string>>{
                 {"--mode", "list-chats"}, {"--mode", "read-chat", "--chat", "iMessage;-;+14155550100", "--limit", "2"}}) {
            std::vector<std::string> args = mode;
            args.push_back("--snapshot");
            const auto snapshot = runWithContacts(args);
            const auto direct = runWithContacts(mode);
            ASSERT_GT(snapshot.lines.size(), 2u);
            EXPECT_EQ(snapshot.lines[0], readyLine(chatDb(), "snapshot"));
            EXPECT_EQ(std::vector<std::string>(snapshot.lines.begin() + 1, snapshot.lines.end()),
                      std::vector<std::string>(direct.lines.begin() + 1, direct.lines.end()));
            EXPECT_EQ(snapshot.status, 0);
            EXPECT_TRUE(leftInTmp().empty()) << "wal " << wal << ": " << testing::PrintToString(leftInTmp());
        }
    }
}

TEST_F(ChatReaderProgram, SignalsRemoveThePrivateCopy) {
    {
        ChatDbFixture db(chatDb(), {.wal = true});
        const auto chat = db.addChat({"busy", "+14155550100", std::nullopt, 45});
        db.begin();
        // Far more output than a pipe holds, so the run stalls while the copy exists.
        for (int i = 0; i < 3000; ++i) db.addMessage(chat, {.text = std::string(200, 'a'), .date = at(i)});
        db.commit();
    }
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        ChildProcess child(programPath("chat-reader"),
                           {"--mode", "read-chat", "--chat", "busy", "--limit", "3000", "--snapshot", "--contacts", "off"},
                           {{"HOME=" + home(), "TMPDIR=" + tmpDir(), "VESK_DESKTOP="}, ""});
        ASSERT_TRUE(child.readLine(30).has_value()); // "ready": the copy is open

        const auto folders = leftInTmp();
        ASSERT_EQ(folders.size(), 1u);
        EXPECT_TRUE(folders[0].starts_with("vesk-chatdb-"));
        const std::string folder = tmpDir() + "/" + folders[0];
        const std::string copy = folder + "/vesk-chatdb-" + std::to_string(child.pid()) + ".sqlite";
        struct stat info {};
        ASSERT_EQ(::stat(folder.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        ASSERT_EQ(::stat(copy.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);

        child.kill(signal);
        EXPECT_EQ(child.wait(30), 143);
        EXPECT_TRUE(leftInTmp().empty()) << testing::PrintToString(leftInTmp());
    }

    // SIGKILL leaves the copy; the next run, of whatever kind, removes it.
    {
        ChildProcess child(programPath("chat-reader"),
                           {"--mode", "read-chat", "--chat", "busy", "--limit", "3000", "--snapshot", "--contacts", "off"},
                           {{"HOME=" + home(), "TMPDIR=" + tmpDir(), "VESK_DESKTOP="}, ""});
        ASSERT_TRUE(child.readLine(30).has_value());
        child.kill(SIGKILL);
        EXPECT_EQ(child.wait(30), 128 + SIGKILL);
    }
    ASSERT_EQ(leftInTmp().size(), 1u);
    EXPECT_EQ(run({"--mode", "bogus"}).status, 1);
    EXPECT_TRUE(leftInTmp().empty()) << testing::PrintToString(leftInTmp());

    // A host that stops reading early: the run still ends normally and removes the copy.
    // (The reader starts with SIGPIPE at its default action, as a host would start it.)
    const std::string pipeline =
        "env --default-signal=PIPE \"$0\" --mode read-chat --chat busy --limit 3000 --snapshot --contacts off"
        " | head -n 1 >/dev/null; exit ${PIPESTATUS[0]}";
    ChildProcess shell("/bin/bash", {"-c", pipeline, programPath("chat-reader")},
                       {{"HOME=" + home(), "TMPDIR=" + tmpDir(), "VESK_DESKTOP="}, ""});
    EXPECT_EQ(shell.wait(60), 0);
    EXPECT_TRUE(leftInTmp().empty()) << testing::PrintToString(leftInTmp());
}

TEST_F(ChatReaderProgram, OnlyCopiesOfEndedRunsAreSwept) {
    // A process id that was in use and is no longer.
    pid_t ended = 0;
    {
        ChildProcess child("/bin/true");
        ended = child.pid();
        ASSERT_EQ(child.wait(10), 0);
    }
    const auto copyFolder = [&](const std::string& name, pid_t pid, std::vector<std::string> suffixes) {
        const std::string folder = tmpDir() + "/" + name;
        fs::create_directory(folder);
        for (const auto& suffix : suffixes)
            writeFile(folder + "/vesk-chatdb-" + std::to_string(pid) + ".sqlite" + suffix, "copy");
        return folder;
    };
    copyFolder("vesk-chatdb-Ab12Cd", ended, {"", "-wal", "-shm"});
    copyFolder("vesk-chatdb-Ef34Gh", ended, {"-journal"});
    const auto live = copyFolder("vesk-chatdb-live01", ::getpid(), {""});
    const auto mixed = copyFolder("vesk-chatdb-mixed1", ended, {""});
    writeFile(mixed + "/notes.txt", "not a copy");
    const auto empty = copyFolder("vesk-chatdb-empty1", ended, {});
    // An earlier-form folder left empty for hours is a killed run's.
    const auto emptyLong = copyFolder("vesk-chatdb-empty2", ended, {});
    fs::last_write_time(emptyLong, fs::file_time_type::clock::now() - std::chrono::hours(2));
    const auto otherName = copyFolder("vesk-chatdb-other", ended, {""});
    writeFile(tmpDir() + "/vesk-chatdb-Zz99Yy", "a file, not a folder");
    // Folders that name their run: a kill between making the folder and the copy leaves one empty.
    const std::string endedRun = "vesk-chatdb-" + std::to_string(ended) + "-";
    const std::string liveRun = "vesk-chatdb-" + std::to_string(::getpid()) + "-";
    copyFolder(endedRun + "Qw12Er", ended, {});
    copyFolder(endedRun + "Ty34Ui", ended, {"", "-journal"});
    copyFolder(liveRun + "Op56As", ::getpid(), {});
    copyFolder(endedRun + "Df78Gh", ::getpid(), {""}); // a copy of another run than the folder's

    EXPECT_EQ(run({"--mode", "list-chats"}).status, 0);
    auto left = leftInTmp();
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected{"vesk-chatdb-Zz99Yy", "vesk-chatdb-empty1", "vesk-chatdb-live01", "vesk-chatdb-mixed1",
                                      "vesk-chatdb-other",  liveRun + "Op56As",   endedRun + "Df78Gh"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
    EXPECT_TRUE(fs::exists(live + "/vesk-chatdb-" + std::to_string(::getpid()) + ".sqlite"));
    EXPECT_TRUE(fs::exists(mixed + "/notes.txt"));
}

} // namespace
