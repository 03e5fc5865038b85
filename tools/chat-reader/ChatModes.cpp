#include "tools/chat-reader/ChatModes.h"

#include "platform/core/Text.h"
#include "tools/chat-reader/ChatReaderFailure.h"
#include "tools/chat-reader/ChatStatements.h"
#include "tools/chat-reader/MessageDates.h"
#include "tools/chat-reader/MessageText.h"
#include "tools/chat-reader/StreamTypedText.h"

#include <algorithm>
#include <limits>

namespace tools {

namespace {

constexpr std::int64_t defaultChatLimit = 100;
constexpr std::int64_t defaultMessageLimit = 200;
constexpr std::size_t labelledGroupMembers = 4;

// Columns of the message statement.
enum MessageColumn {
    messageGuid = 1,
    messageText = 2,
    messageBody = 3,
    messageDate = 4,
    messageDateEdited = 5,
    messageIsFromMe = 6,
    messageService = 7,
    messageHasAttachments = 9,
    messageReplyToGuid = 10,
    messageHandle = 11,
};

// Columns of the chat list statement.
enum ChatColumn { chatRowId = 0, chatGuid = 1, chatIdentifierColumn = 2, chatDisplayName = 3, chatStyle = 4, chatLastDate = 5 };

platform::Json doneLine(std::size_t count, bool hasMore) { return {{"type", "done"}, {"count", count}, {"hasMore", hasMore}}; }

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) text += separator;
        text += parts[i];
    }
    return text;
}

} // namespace

std::optional<std::string_view> bodyText(const Statement& row, int textColumn, int bodyColumn) {
    if (auto text = row.columnTextBytes(textColumn); text && !text->empty()) return text;
    const std::string_view body = row.columnBlob(bodyColumn);
    if (body.empty()) return std::nullopt;
    return streamtypedStringBytes(body);
}

Statement ChatModes::prepare(std::string_view sql) const {
    auto statement = Statement::prepare(db_, sql);
    if (!statement) throw ChatReaderFailure("prepare failed: " + db_.errorMessage());
    return std::move(*statement);
}

void ChatModes::requireEnd(const Statement& rows) const {
    if (rows.lastStep() != SQLITE_DONE) throw ChatReaderFailure::unreadableDatabase(db_.errorMessage());
}

const std::vector<std::string>& ChatModes::participants(std::int64_t chatRowId) {
    auto cached = participantCache_.find(chatRowId);
    if (cached != participantCache_.end()) return cached->second;

    // One compiled statement serves every chat; when it does not compile, chats go without participants.
    if (!participantsCompiled_) {
        participantsStatement_ = Statement::prepare(db_, participantsSql);
        participantsCompiled_ = true;
    }
    std::vector<std::string> handles;
    if (participantsStatement_) {
        participantsStatement_->reset();
        participantsStatement_->bind(1, chatRowId);
        while (participantsStatement_->step()) {
            if (auto handle = participantsStatement_->columnText(0)) handles.push_back(std::move(*handle));
        }
        requireEnd(*participantsStatement_);
        participantsStatement_->reset();
    }
    return participantCache_.emplace(chatRowId, std::move(handles)).first->second;
}

std::string ChatModes::label(std::string_view handle) const { return contacts_.name(handle).value_or(std::string(handle)); }

platform::Json ChatModes::chatLine(const Statement& row) {
    const std::string chatIdentifier = row.columnText(chatIdentifierColumn).value_or("");
    const std::string displayName = row.columnText(chatDisplayName).value_or("");
    const bool isGroup = row.columnInt(chatStyle) == groupStyle;
    const std::vector<std::string>& handles = participants(row.columnInt(chatRowId));

    std::vector<std::string> labels;
    labels.reserve(handles.size());
    for (const auto& handle : handles) labels.push_back(label(handle));

    std::string chatLabel = displayName;
    if (chatLabel.empty() && isGroup) {
        const std::vector<std::string> first(
            labels.begin(), labels.begin() + static_cast<std::ptrdiff_t>(std::min(labels.size(), labelledGroupMembers)));
        chatLabel = first.empty() ? chatIdentifier : joined(first, ", ");
    } else if (chatLabel.empty()) {
        chatLabel = label(chatIdentifier);
    }
    if (chatLabel.empty()) chatLabel = chatIdentifier;

    return {
        {"type", "chat"},
        {"chatId", row.columnText(chatGuid).value_or("")},
        {"chatIdentifier", chatIdentifier},
        {"isGroup", isGroup},
        {"label", chatLabel},
        {"participants", labels},
        {"lastMessageAt", unixSeconds(row.columnInt(chatLastDate))},
    };
}

void ChatModes::listChats(std::int64_t limitArg, std::int64_t sinceAppleNs) {
    const std::int64_t limit = limitArg < 1 ? defaultChatLimit : limitArg;
    Statement rows = prepare(chatListSql);
    rows.bind(1, sinceAppleNs);
    rows.bind(2, limit);

    std::int64_t count = 0;
    while (rows.step()) {
        auto guid = rows.columnText(chatGuid);
        if (!guid || guid->empty()) continue;
        if (emit_(chatLine(rows))) ++count;
    }
    requireEnd(rows);
    emit_(doneLine(static_cast<std::size_t>(count), count >= limit));
}

std::optional<platform::Json> ChatModes::messageLine(const Statement& row, const std::string& chatId) const {
    auto stored = bodyText(row, messageText, messageBody);
    if (!stored || platform::trimWhitespaceAndNewlines(*stored).empty()) return std::nullopt;
    MessageText text = cappedText(*stored);

    const bool isFromMe = row.columnInt(messageIsFromMe) == 1;
    platform::Json line{
        {"type", "message"},
        {"guid", row.columnText(messageGuid).value_or("")},
        {"chatId", chatId},
        {"text", std::move(text.text)},
        {"sentAt", unixSeconds(row.columnInt(messageDate))},
        {"isFromMe", isFromMe},
        {"service", row.columnText(messageService).value_or("unknown")},
        {"hasAttachments", row.columnInt(messageHasAttachments) == 1},
    };
    if (auto handle = row.columnText(messageHandle); handle && !isFromMe) {
        line["sender"] = label(*handle);
        line["senderHandle"] = *handle;
    }
    if (auto replyTo = row.columnText(messageReplyToGuid); replyTo && !replyTo->empty()) line["replyToGuid"] = *replyTo;
    if (const std::int64_t edited = row.columnInt(messageDateEdited); edited > 0) line["editedAt"] = unixSeconds(edited);
    if (text.cut) line["textTruncated"] = true;
    return line;
}

void ChatModes::readChat(const std::string& chatId, std::int64_t limitArg, std::int64_t sinceAppleNs) {
    const std::int64_t limit = limitArg < 1 ? defaultMessageLimit : limitArg;
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    Statement ids = prepare(messageIdsSql);
    Statement columns = prepare(messageByIdSql);
    // The lines carry the value as the host gave it, as far as a line can hold it.
    const std::string lineChatId = platform::repairUtf8(chatId);

    // Rows arrive newest first; reading stops at the first message beyond the limit.
    // The first page holds just enough rows; rows without text make it come up
    // short, and then pages of twice the size follow.
    std::vector<platform::Json> newestFirst;
    bool hasMore = false;
    std::int64_t offset = 0;
    std::int64_t page = std::min(limit, most - 1) + 1;
    for (bool more = true; more && !hasMore;) {
        ids.reset();
        ids.bind(1, chatId);
        ids.bind(2, sinceAppleNs);
        ids.bind(3, page);
        ids.bind(4, offset);
        std::int64_t rows = 0;
        while (ids.step()) {
            ++rows;
            columns.reset();
            columns.bind(1, ids.columnInt(0));
            if (!columns.step()) {
                // A row id without its row leaves that message out, as the join of one statement would.
                requireEnd(columns);
                continue;
            }
            auto line = messageLine(columns, lineChatId);
            if (!line) continue;
            if (static_cast<std::int64_t>(newestFirst.size()) >= limit) {
                hasMore = true;
                break;
            }
            newestFirst.push_back(std::move(*line));
        }
        if (!hasMore) requireEnd(ids);
        more = rows == page;
        offset = offset > most - rows ? most : offset + rows;
        page = page > most / 2 ? most : page * 2;
    }

    std::size_t count = 0;
    for (auto line = newestFirst.rbegin(); line != newestFirst.rend(); ++line) {
        if (emit_(*line)) ++count;
    }
    emit_(doneLine(count, hasMore));
}

} // namespace tools
