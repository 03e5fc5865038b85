#pragma once

#include "platform/core/KeyedHash.h"
#include "tools/chat-reader/ChatOutput.h"
#include "tools/chat-reader/ContactBook.h"
#include "tools/chat-reader/Sqlite.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tools {

// The two answers of the chat reader, read from an open Messages database: the
// conversations with recent activity, and the latest messages of one of them.
// Each ends with the "done" line; a statement that does not compile, or a step
// that fails, throws ChatReaderFailure. The database is one opened by openDirect
// or openSnapshot, which reads one state of the file for its life: the pages of
// row ids that read-chat reads and the rows they name agree, as one statement's
// would.
class ChatModes {
public:
    ChatModes(const Database& db, const ContactBook& contacts, Emit emit)
        : db_(db), contacts_(contacts), emit_(std::move(emit)) {}

    static constexpr std::int64_t groupStyle = 43;

    // The handles of each chat read so far, by the chat's row id. The ids come
    // from the database file: slots by the keyed hash.
    using ParticipantCache = std::unordered_map<std::int64_t, std::vector<std::string>, platform::KeyedHash>;

    void listChats(std::int64_t limitArg, std::int64_t sinceAppleNs);
    void readChat(const std::string& chatId, std::int64_t limitArg, std::int64_t sinceAppleNs);

    // The handles of a chat, in the order the database gives them.
    const std::vector<std::string>& participants(std::int64_t chatRowId);
    // The contact name for a handle, else the handle itself.
    std::string label(std::string_view handle) const;

private:
    Statement prepare(std::string_view sql) const;
    // Rows end only at their end: a step that failed (a damaged file, a value or
    // a statement past its bound) throws the unreadable database's failure.
    void requireEnd(const Statement& rows) const;
    platform::Json chatLine(const Statement& row);
    std::optional<platform::Json> messageLine(const Statement& row, const std::string& chatId) const;

    const Database& db_;
    const ContactBook& contacts_;
    Emit emit_;
    ParticipantCache participantCache_;
    std::optional<Statement> participantsStatement_;
    bool participantsCompiled_ = false;
};

// The stored text of a message row: the "text" column when it is a non-empty
// text, else the archived attributed body's string; nullopt when neither has one.
// The bytes stay in the row until the next step.
std::optional<std::string_view> bodyText(const Statement& row, int textColumn, int bodyColumn);

} // namespace tools
