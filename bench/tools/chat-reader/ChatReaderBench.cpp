// The chat reader on a Messages database of 2,000 chats and 500,000 messages:
// the whole program as the host runs it, the same statements run by the sqlite3
// shell on the same file, and the reading alone inside one process.
#include "bench/support/PeerRatio.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/tools/chat-reader/ChatDbFixture.h"
#include "tools/chat-reader/ChatDatabase.h"
#include "tools/chat-reader/ChatModes.h"
#include "tools/chat-reader/ChatStatements.h"

#include <benchmark/benchmark.h>

#include <random>
#include <sstream>
#include <stdexcept>

namespace {

using vesk::test::ChatDbFixture;
using vesk::test::ChildProcess;
using vesk::test::programPath;

constexpr int chatCount = 2'000;
constexpr int messageCount = 500'000;
// read-chat reads a long conversation (31,250 messages) or an ordinary one (about 235).
constexpr const char* longChatGuid = "iMessage;-;bench-read";
constexpr const char* ordinaryChatGuid = "iMessage;-;chat1";

const char* readChatGuid(const benchmark::State& state) { return state.range(0) ? longChatGuid : ordinaryChatGuid; }
constexpr const char* sqliteShell = "/usr/bin/sqlite3";

// The generated database, built once per process.
class BenchDatabase {
public:
    static const BenchDatabase& get() {
        static const BenchDatabase database;
        return database;
    }
    const std::string& path() const { return path_; }
    // The row ids of the chats list-chats prints, for the shell's participant queries.
    const std::vector<std::int64_t>& listedChats() const { return listedChats_; }

private:
    BenchDatabase() : path_(dir_ / "chat.db") {
        std::mt19937 random(2026);
        ChatDbFixture db(path_, {.wal = true});
        db.begin();
        std::vector<std::int64_t> handles;
        for (int i = 0; i < 3'000; ++i) {
            handles.push_back(db.addHandle(i % 4 == 0 ? "person" + std::to_string(i) + "@example.org"
                                                      : "+1415" + std::to_string(5'000'000 + i)));
        }
        std::vector<std::int64_t> chats;
        for (int i = 0; i < chatCount; ++i) {
            const bool group = i % 4 == 0;
            const std::string guid =
                i == 0 ? longChatGuid : "iMessage;" + std::string(group ? "+" : "-") + ";chat" + std::to_string(i);
            const auto chat = db.addChat({guid, "chat" + std::to_string(i), std::nullopt, group ? 43 : 45});
            const int members = group ? 3 + static_cast<int>(random() % 6) : 1;
            const std::size_t first = random() % handles.size();
            for (int m = 0; m < members; ++m)
                db.addParticipant(chat, handles[(first + 37 * static_cast<std::size_t>(m)) % handles.size()]);
            chats.push_back(chat);
        }
        const std::int64_t start = ChatDbFixture::appleNanoseconds(1'600'000'000);
        for (int i = 0; i < messageCount; ++i) {
            // One chat in sixteen messages is the one read-chat reads; the rest spread over all chats.
            const auto chat = i % 16 == 0 ? chats[0] : chats[random() % chats.size()];
            ChatDbFixture::Message message{.guid = "msg" + std::to_string(i),
                                           .date = start + std::int64_t{i} * 60'000'000'000,
                                           .isFromMe = random() % 2 == 0,
                                           .handle = handles[random() % handles.size()]};
            const std::string text = "message number " + std::to_string(i) + " with a few words of text";
            if (i % 7 == 0)
                message.attributedBody = ChatDbFixture::archivedBody(text);
            else
                message.text = text;
            db.addMessage(chat, message);
        }
        db.commit();
        db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        db.close();
        findListedChats();
    }

    void findListedChats() {
        tools::Database db;
        tools::Database::open(path_, SQLITE_OPEN_READONLY, db);
        auto statement = tools::Statement::prepare(
            db, "SELECT c.ROWID FROM chat c JOIN chat_message_join cmj ON cmj.chat_id = c.ROWID "
                "JOIN message m ON m.ROWID = cmj.message_id GROUP BY c.ROWID ORDER BY MAX(m.date) DESC LIMIT 100");
        while (statement->step()) listedChats_.push_back(statement->columnInt(0));
    }

    vesk::test::TempDir dir_;
    std::string path_;
    std::vector<std::int64_t> listedChats_;
};

std::size_t runToEnd(const std::string& program, const std::vector<std::string>& args, const std::string& input = "") {
    ChildProcess child(program, args);
    if (!input.empty()) child.write(input);
    child.closeStdin();
    const auto lines = child.readAllLines(120);
    if (child.wait(120) != 0) throw std::runtime_error(program + " failed: " + child.stderrText());
    return lines.size();
}

// The shell binds "?1" to the first anonymous parameter, so it runs the reader's own text.
std::string shellStatement(std::string_view sql) { return std::string(sql) + ";\n"; }

void BM_ListChatsProgram(benchmark::State& state) {
    const auto& db = BenchDatabase::get();
    std::vector<std::string> args{"--mode", "list-chats", "--db", db.path(), "--contacts", "off"};
    if (state.range(0)) args.push_back("--snapshot");
    for (auto _ : state) benchmark::DoNotOptimize(runToEnd(programPath("chat-reader"), args));
}
BENCHMARK(BM_ListChatsProgram)->ArgName("snapshot")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ListChatsSqliteShell(benchmark::State& state) {
    const auto& db = BenchDatabase::get();
    // The chat list, then each listed chat's participants, as the reader runs them.
    std::string script = ".param set ?1 0\n.param set ?2 100\n" + shellStatement(tools::chatListSql);
    for (auto chat : db.listedChats()) {
        script += ".param set ?1 " + std::to_string(chat) + "\n" + shellStatement(tools::participantsSql);
    }
    for (auto _ : state) benchmark::DoNotOptimize(runToEnd(sqliteShell, {"-readonly", db.path()}, script));
}
BENCHMARK(BM_ListChatsSqliteShell)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadChatProgram(benchmark::State& state) {
    const auto& db = BenchDatabase::get();
    std::vector<std::string> args{"--mode", "read-chat", "--chat",  readChatGuid(state), "--limit",
                                  "200",    "--db",      db.path(), "--contacts",        "off"};
    if (state.range(1)) args.push_back("--snapshot");
    for (auto _ : state) benchmark::DoNotOptimize(runToEnd(programPath("chat-reader"), args));
}
BENCHMARK(BM_ReadChatProgram)
    ->ArgNames({"long", "snapshot"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ReadChatSqliteShell(benchmark::State& state) {
    const auto& db = BenchDatabase::get();
    // The shell has no way to stop after 201 rows: it prints every message of the chat.
    const std::string script =
        ".param set ?1 \"'" + std::string(readChatGuid(state)) + "'\"\n.param set ?2 0\n" + shellStatement(tools::messageSql);
    for (auto _ : state) benchmark::DoNotOptimize(runToEnd(sqliteShell, {"-readonly", db.path()}, script));
}
BENCHMARK(BM_ReadChatSqliteShell)->ArgName("long")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reading alone, without starting a process or opening the file.
void BM_ListChatsInProcess(benchmark::State& state) {
    auto direct = tools::openDirect(BenchDatabase::get().path());
    const tools::ContactBook contacts;
    std::size_t lines = 0;
    for (auto _ : state) {
        tools::ChatModes modes(direct.db, contacts, [&lines](const platform::Json&) { return ++lines > 0; });
        modes.listChats(0, 0);
    }
    benchmark::DoNotOptimize(lines);
}
BENCHMARK(BM_ListChatsInProcess)->Unit(benchmark::kMillisecond);

void BM_ReadChatInProcess(benchmark::State& state) {
    auto direct = tools::openDirect(BenchDatabase::get().path());
    const tools::ContactBook contacts;
    std::size_t lines = 0;
    for (auto _ : state) {
        tools::ChatModes modes(direct.db, contacts, [&lines](const platform::Json&) { return ++lines > 0; });
        modes.readChat(readChatGuid(state), 200, 0);
    }
    benchmark::DoNotOptimize(lines);
}
BENCHMARK(BM_ReadChatInProcess)->ArgName("long")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// read-chat's reading beside the sqlite3 library running the shell's statement with
// the limit the reader needs (201 rows), every column of every row fetched as the
// shell fetches it to print it; both on one open connection, turn about.
void BM_ReadChatBesideSqliteStatement(benchmark::State& state) {
    auto direct = tools::openDirect(BenchDatabase::get().path());
    const tools::ContactBook contacts;
    const std::string guid = readChatGuid(state);
    const std::string limited = std::string(tools::messageSql) + "\nLIMIT 201";
    vesk::bench::PeerRatio ratio;
    std::size_t lines = 0, bytes = 0;
    for (auto _ : state) {
        ratio.ours([&] {
            tools::ChatModes modes(direct.db, contacts, [&lines](const platform::Json&) { return ++lines > 0; });
            modes.readChat(guid, 200, 0);
        });
        ratio.peer([&] {
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v2(direct.db.get(), limited.c_str(), -1, &statement, nullptr);
            sqlite3_bind_text(statement, 1, guid.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(statement, 2, 0);
            while (sqlite3_step(statement) == SQLITE_ROW)
                for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                    sqlite3_column_text(statement, column);
                    bytes += static_cast<std::size_t>(sqlite3_column_bytes(statement, column));
                }
            sqlite3_finalize(statement);
        });
    }
    ratio.report(state);
    benchmark::DoNotOptimize(lines + bytes);
}
BENCHMARK(BM_ReadChatBesideSqliteStatement)->ArgName("long")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
