/*
 * Builds a SQLite database of chats, handles and messages for tests to read. The constructor makes
 * the tables, and the methods that add rows prepare an insert, bind its values and pass it to
 * stepDone, which runs and finalizes it. The row ids that addHandle and addChat return are what
 * addParticipant and addMessage take to link rows. All of them share the connection db_, which is
 * gone after close(), and failed SQL is thrown as std::runtime_error.
 */
#include "tests/tools/chat-reader/ChatDbFixture.h"

#include <stdexcept>
#include <string>

namespace vesk::test {

namespace {

const char* const schema[] = {
    "CREATE TABLE handle (ROWID INTEGER PRIMARY KEY AUTOINCREMENT UNIQUE, id TEXT NOT NULL, service TEXT)",
    "CREATE TABLE chat (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, guid TEXT UNIQUE NOT NULL, style INTEGER,"
    " chat_identifier TEXT, display_name TEXT)",
    "CREATE TABLE chat_handle_join (chat_id INTEGER, handle_id INTEGER, UNIQUE(chat_id, handle_id))",
};
// The guid is unique but may be null, and SQLite lets many rows hold null in such a column.
// addMessage leaves associated_message_type out, so it keeps its default of 0.
const char* const messageTable =
    "CREATE TABLE message (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, guid TEXT UNIQUE, text TEXT,"
    " attributedBody BLOB, date INTEGER, date_edited INTEGER DEFAULT 0, date_retracted INTEGER DEFAULT 0,"
    " is_from_me INTEGER DEFAULT 0, service TEXT, associated_message_type INTEGER DEFAULT 0,"
    " cache_has_attachments INTEGER DEFAULT 0, reply_to_guid TEXT, handle_id INTEGER DEFAULT 0)";
const char* const joinTable[] = {
    "CREATE TABLE chat_message_join (chat_id INTEGER, message_id INTEGER, PRIMARY KEY (chat_id, message_id))",
    "CREATE INDEX chat_message_join_message_id ON chat_message_join(message_id)",
};

// SQLITE_TRANSIENT makes SQLite copy the bytes, so the text need not outlive the call. Absent text
// becomes NULL, while an empty string stays an empty text.
void bindText(sqlite3_stmt* statement, int index, const std::optional<std::string>& text) {
    if (text)
        sqlite3_bind_text(statement, index, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
    else
        sqlite3_bind_null(statement, index);
}

// Takes over the statement and finalizes it before looking at the result, so a throw does not leak
// it. Only SQLITE_DONE passes, so it suits statements that return no rows.
void stepDone(sqlite3* db, sqlite3_stmt* statement) {
    const int result = sqlite3_step(statement);
    sqlite3_finalize(statement);
    if (result != SQLITE_DONE) throw std::runtime_error(std::string("fixture insert failed: ") + sqlite3_errmsg(db));
}

// Lowest byte first: 300 (0x012C) in two bytes gives 2C 01.
void appendLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

} // namespace

ChatDbFixture::ChatDbFixture(const std::string& path, Options options) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        throw std::runtime_error("cannot create fixture database " + path);
    }
    // WAL mode is recorded in the database file, so connections that open it later use it too.
    if (options.wal) exec("PRAGMA journal_mode=WAL");
    for (const char* sql : schema) exec(sql);
    // Without this table, addMessage throws when it prepares its first insert.
    if (!options.withoutMessage) exec(messageTable);
    if (!options.withoutChatMessageJoin) {
        for (const char* sql : joinTable) exec(sql);
    }
}

ChatDbFixture::~ChatDbFixture() { close(); }

// Clearing db_ lets a test close early: the destructor then finds nothing left to close.
void ChatDbFixture::close() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void ChatDbFixture::exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        // The error text is SQLite's own allocation, so it is copied before it is freed.
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error("fixture SQL failed: " + message);
    }
}

// Writes the views straight into the schema table instead of running a CREATE VIEW for each. Names
// count up from v1000000, and each statement is padded to exactly statementBytes. With a count of
// 3 and 100 bytes, it adds v1000000 to v1000002, each selecting a text of 67 x's.
void ChatDbFixture::addViews(int count, std::size_t statementBytes) {
    // "CREATE VIEW v1234567 AS SELECT '" and the closing quote, around the padding.
    constexpr std::size_t frame = 33;
    // The upper limit keeps each number at seven digits, which the frame of 33 relies on; the
    // lower one leaves at least 7 bytes of padding.
    if (statementBytes < 40 || count > 8'000'000) throw std::runtime_error("fixture views out of range");
    // SQLite refuses an INSERT into sqlite_schema while this is off.
    exec("PRAGMA writable_schema=ON");
    exec("WITH RECURSIVE r(x) AS (SELECT 1000000 UNION ALL SELECT x + 1 FROM r WHERE x < " + std::to_string(999'999 + count) +
         ") INSERT INTO sqlite_schema (type, name, tbl_name, rootpage, sql) SELECT 'view', 'v' || x, 'v' || x, 0, "
         "'CREATE VIEW v' || x || ' AS SELECT ''' || printf('%.*c', " +
         std::to_string(statementBytes - frame) + ", 'x') || '''' FROM r");
    // RESET turns schema writing off again and drops the schema held in memory, so this connection
    // reads the new views from the file.
    exec("PRAGMA writable_schema=RESET");
}

// Rows added between the two go in as one transaction, which spares a commit for each; closing
// without commit() drops them.
void ChatDbFixture::begin() { exec("BEGIN"); }
void ChatDbFixture::commit() { exec("COMMIT"); }

// The caller owns the statement and has to finalize it, which the methods here leave to stepDone.
sqlite3_stmt* ChatDbFixture::statement(const char* sql) {
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &prepared, nullptr) != SQLITE_OK) {
        throw std::runtime_error(std::string("fixture prepare failed: ") + sqlite3_errmsg(db_));
    }
    return prepared;
}

std::int64_t ChatDbFixture::addHandle(std::string_view id) {
    sqlite3_stmt* insert = statement("INSERT INTO handle (id, service) VALUES (?, 'iMessage')");
    sqlite3_bind_text(insert, 1, id.data(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
    stepDone(db_, insert);
    return sqlite3_last_insert_rowid(db_);
}

std::int64_t ChatDbFixture::addChat(const Chat& chat) {
    sqlite3_stmt* insert = statement("INSERT INTO chat (guid, style, chat_identifier, display_name) VALUES (?, ?, ?, ?)");
    bindText(insert, 1, chat.guid);
    sqlite3_bind_int64(insert, 2, chat.style);
    bindText(insert, 3, chat.identifier);
    bindText(insert, 4, chat.displayName);
    stepDone(db_, insert);
    return sqlite3_last_insert_rowid(db_);
}

// Adding the same pair twice throws, because the table holds each pair once.
void ChatDbFixture::addParticipant(std::int64_t chat, std::int64_t handle) {
    sqlite3_stmt* insert = statement("INSERT INTO chat_handle_join (chat_id, handle_id) VALUES (?, ?)");
    sqlite3_bind_int64(insert, 1, chat);
    sqlite3_bind_int64(insert, 2, handle);
    stepDone(db_, insert);
}

// Adds the message and its link to the chat as two inserts. The tables declare no foreign keys, so
// a chat or handle id that matches no row is stored as given.
std::int64_t ChatDbFixture::addMessage(std::int64_t chat, const Message& message) {
    sqlite3_stmt* insert =
        statement("INSERT INTO message (guid, text, attributedBody, date, date_edited, date_retracted, is_from_me, service,"
                  " cache_has_attachments, reply_to_guid, handle_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    bindText(insert, 1, message.guid);
    bindText(insert, 2, message.text);
    if (message.attributedBody) {
        sqlite3_bind_blob(insert, 3, message.attributedBody->data(), static_cast<int>(message.attributedBody->size()),
                          SQLITE_TRANSIENT);
    } else {
        sqlite3_bind_null(insert, 3);
    }
    sqlite3_bind_int64(insert, 4, message.date);
    sqlite3_bind_int64(insert, 5, message.dateEdited);
    sqlite3_bind_int64(insert, 6, message.dateRetracted);
    sqlite3_bind_int(insert, 7, message.isFromMe ? 1 : 0);
    bindText(insert, 8, message.service);
    sqlite3_bind_int(insert, 9, message.hasAttachments ? 1 : 0);
    bindText(insert, 10, message.replyToGuid);
    sqlite3_bind_int64(insert, 11, message.handle);
    stepDone(db_, insert);
    // Read before the second insert, which would replace the last row id with that of the join
    // row.
    const std::int64_t messageId = sqlite3_last_insert_rowid(db_);

    sqlite3_stmt* join = statement("INSERT INTO chat_message_join (chat_id, message_id) VALUES (?, ?)");
    sqlite3_bind_int64(join, 1, chat);
    sqlite3_bind_int64(join, 2, messageId);
    stepDone(db_, join);
    return messageId;
}

std::string ChatDbFixture::archivedBody(std::string_view text) {
    // Archive header, the class chain of the attributed string, then the string
    // itself as a "+"-marked run with its length, then the attribute runs.
    using namespace std::string_view_literals;
    // The sv suffix keeps the literal's full length; as a plain C string it would end at its first
    // zero byte.
    std::string archive("\x04\x0bstreamtyped\x81\xe8\x03\x84\x01@\x84\x84\x84\x12NSAttributedString\x00"
                        "\x84\x84\x08NSObject\x00\x85\x92\x84\x84\x84\x08NSString\x01\x94\x84\x01"sv);
    archive.push_back('+');
    const auto length = static_cast<std::uint32_t>(text.size());
    // The length counts bytes, not characters. Below 0x80 it is one byte; longer ones follow a
    // marker, so 5 gives 05, 200 gives 81 C8 00, and 70000 gives 82 70 11 01 00.
    if (length < 0x80) {
        archive.push_back(static_cast<char>(length));
    } else if (length <= 0xFFFF) {
        archive.push_back('\x81');
        appendLittleEndian(archive, length, 2);
    } else {
        archive.push_back('\x82');
        appendLittleEndian(archive, length, 4);
    }
    archive.append(text);
    // This tail is the same whatever the text, and it holds zero bytes as well.
    archive.append("\x86\x84\x02iI\x01\x01\x92\x84\x84\x84\x0cNSDictionary\x00\x94\x84\x01i\x01\x86\x86"sv);
    return archive;
}

// 978307201 gives 1000000000, and seconds before 978307200 give a negative result.
std::int64_t ChatDbFixture::appleNanoseconds(std::int64_t unixSeconds) { return (unixSeconds - 978'307'200) * 1'000'000'000; }

} // namespace vesk::test
