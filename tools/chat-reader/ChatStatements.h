#pragma once

#include <string_view>

// The statements the chat reader runs on the Messages database. Parameters are
// always bound, never written into the text.
namespace tools {

// Chats with activity at or after ?1 (database nanoseconds), newest first, at most ?2.
inline constexpr std::string_view chatListSql =
    "SELECT c.ROWID, c.guid, c.chat_identifier, c.display_name, c.style, MAX(m.date) AS last_date\n"
    "FROM chat c\n"
    "JOIN chat_message_join cmj ON cmj.chat_id = c.ROWID\n"
    "JOIN message m ON m.ROWID = cmj.message_id\n"
    "GROUP BY c.ROWID\n"
    "HAVING MAX(m.date) >= ?\n"
    "ORDER BY last_date DESC\n"
    "LIMIT ?";

// The messages of the chat whose guid is ?1 dated at or after ?2, newest first.
inline constexpr std::string_view messageSql =
    "SELECT m.ROWID, m.guid, m.text, m.attributedBody, m.date, m.date_edited, m.is_from_me, m.service,\n"
    "       m.associated_message_type, m.cache_has_attachments, m.reply_to_guid, h.id AS handle\n"
    "FROM message m\n"
    "JOIN chat_message_join cmj ON cmj.message_id = m.ROWID\n"
    "JOIN chat c ON c.ROWID = cmj.chat_id\n"
    "LEFT JOIN handle h ON h.ROWID = m.handle_id\n"
    "WHERE c.guid = ? AND m.date >= ? AND m.date_retracted = 0\n"
    "ORDER BY m.date DESC, m.ROWID DESC";

// The row ids of messageSql's rows in its order, ?3 of them after the first ?4: the
// sort then carries two integers a row instead of every column, and the columns
// are read only for the rows a reading keeps.
inline constexpr std::string_view messageIdsSql = "SELECT m.ROWID\n"
                                                  "FROM message m\n"
                                                  "JOIN chat_message_join cmj ON cmj.message_id = m.ROWID\n"
                                                  "JOIN chat c ON c.ROWID = cmj.chat_id\n"
                                                  "WHERE c.guid = ? AND m.date >= ? AND m.date_retracted = 0\n"
                                                  "ORDER BY m.date DESC, m.ROWID DESC\n"
                                                  "LIMIT ? OFFSET ?";

// messageSql's columns for the message with row id ?1.
inline constexpr std::string_view messageByIdSql =
    "SELECT m.ROWID, m.guid, m.text, m.attributedBody, m.date, m.date_edited, m.is_from_me, m.service,\n"
    "       m.associated_message_type, m.cache_has_attachments, m.reply_to_guid, h.id AS handle\n"
    "FROM message m\n"
    "LEFT JOIN handle h ON h.ROWID = m.handle_id\n"
    "WHERE m.ROWID = ?";

// The handles of the chat with row id ?1.
inline constexpr std::string_view participantsSql =
    "SELECT h.id FROM chat_handle_join chj JOIN handle h ON h.ROWID = chj.handle_id WHERE chj.chat_id = ?";

} // namespace tools
