#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vesk::test {

// Builds a Messages database with the tables and columns the chat reader reads.
class ChatDbFixture {
public:
    struct Options {
        bool wal = false;
        // Tables left out, to build a database the reader cannot query.
        bool withoutChatMessageJoin = false;
        bool withoutMessage = false;
    };

    struct Chat {
        std::string guid;
        std::string identifier;
        std::optional<std::string> displayName;
        std::int64_t style = 45; // one-to-one; 43 is a group
    };

    struct Message {
        std::optional<std::string> guid;
        std::optional<std::string> text;
        std::optional<std::string> attributedBody;
        std::int64_t date = 0;
        std::int64_t dateEdited = 0;
        std::int64_t dateRetracted = 0;
        bool isFromMe = false;
        std::optional<std::string> service = std::string("iMessage");
        bool hasAttachments = false;
        std::optional<std::string> replyToGuid;
        std::int64_t handle = 0; // handle row id; 0 for none
    };

    ChatDbFixture(const std::string& path, Options options);
    explicit ChatDbFixture(const std::string& path) : ChatDbFixture(path, Options{}) {}
    ~ChatDbFixture();
    ChatDbFixture(const ChatDbFixture&) = delete;
    ChatDbFixture& operator=(const ChatDbFixture&) = delete;

    std::int64_t addHandle(std::string_view id);
    std::int64_t addChat(const Chat& chat);
    void addParticipant(std::int64_t chat, std::int64_t handle);
    std::int64_t addMessage(std::int64_t chat, const Message& message);

    // Adds `count` (at most 8,000,000) views to the schema, each a statement of
    // `statementBytes` bytes (at least 40). They are written straight into the
    // schema table, so that a large schema takes no longer to build than its bytes
    // take to write.
    void addViews(int count, std::size_t statementBytes);

    // Groups many inserts into one transaction.
    void begin();
    void commit();
    // Runs SQL on the fixture's own connection.
    void exec(const std::string& sql);
    void close();

    // An attributed body archive whose plain string is `text`, laid out as the
    // legacy typed-stream archive that Messages stores.
    static std::string archivedBody(std::string_view text);

    // Nanoseconds since 2001-01-01 for a Unix time in seconds.
    static std::int64_t appleNanoseconds(std::int64_t unixSeconds);

private:
    sqlite3_stmt* statement(const char* sql);
    sqlite3* db_ = nullptr;
};

} // namespace vesk::test
