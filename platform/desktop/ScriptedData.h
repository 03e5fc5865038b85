#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// What the scriptable applications hold (notes, reminders, calendars, chats), as plain
// data. Dates are kept as the description gives them: ISO 8601 text in UTC.
namespace platform::desktop {

struct NoteFolder {
    std::string id;
    std::string name;
    std::string account;
};

struct Note {
    std::string id;
    std::string name;
    std::string folderId;
    std::string body; // HTML
    std::string plaintext;
    std::string created;
    std::string modified;
};

struct ReminderList {
    std::string id;
    std::string name;
    std::string account;
};

struct Reminder {
    std::string id;
    std::string name;
    std::string listId;
    bool completed = false;
    std::optional<std::string> dueDate;
    std::optional<std::string> allDayDueDate;
    std::optional<std::string> remindMeDate;
    std::string body;
};

struct Calendar {
    std::string id;
    std::string name;
};

struct CalendarEvent {
    std::string uid;
    std::string summary;
    std::string calendarId;
    std::string start;
    std::string end;
    bool allDay = false;
    std::string location;
    std::string description;
    std::string recurrence;
};

struct ChatMessage {
    std::string text;
    std::string date;
};

struct Chat {
    std::string id;
    std::string name;
    std::vector<std::string> participants;
    std::vector<ChatMessage> sent; // messages sent to this chat through the app
};

struct ScriptedApps {
    std::vector<NoteFolder> noteFolders;
    std::vector<Note> notes;
    std::string defaultNoteFolder; // folder id; empty means the first folder
    std::vector<ReminderList> reminderLists;
    std::vector<Reminder> reminders;
    std::string defaultReminderList;
    std::vector<Calendar> calendars;
    std::vector<CalendarEvent> events;
    std::vector<Chat> chats;
};

// How one scriptable application behaves towards Apple events.
struct ScriptingApp {
    std::int64_t replyDelayMs = 0;                // how long each answer takes
    std::optional<std::int32_t> error;            // every event answers this error number
    std::optional<std::int64_t> quitsAfterEvents; // it ends after answering that many events
    std::optional<std::int32_t> compileError;     // its built-in verbs fail to compile with this number
    std::int64_t answered = 0;                    // events answered so far
};

struct Scripting {
    bool available = true;                    // the script language is installed
    std::map<std::string, ScriptingApp> apps; // by bundle id
};

// One Apple event as the system passed it on: to whom, and how long its sender
// would wait for the reply (ticks of 1/60 s).
struct SentAppleEvent {
    std::string eventClass;
    std::string eventID;
    std::string target; // bundle id, or empty when the address named no application
    std::int64_t timeoutTicks = 0;
};

struct Contact {
    std::string givenName;
    std::string familyName;
    std::string nickname;
    std::string organization;
    std::vector<std::string> phones;
    std::vector<std::string> emails;
};

// A change a media command set off that has not landed yet: the value it lands with
// and when (uptime on the desktop's clock, seconds).
struct PendingChange {
    bool value = false;
    double at = 0;
};

// One audio client process as the audio system lists it.
struct AudioProcess {
    std::uint32_t objectId = 0;
    std::int32_t pid = 0;
    bool runningOutput = false;
    // Its output stops and starts with the now-playing player's pause and play commands.
    bool followsNowPlaying = false;
    // How long after a pause or play command its output stops or starts.
    std::int64_t stopsAfterMs = 0;
    std::int64_t startsAfterMs = 0;
    std::optional<PendingChange> pending;
};

struct NowPlaying {
    bool playing = false;
    std::optional<std::string> app; // bundle id of the now-playing application
    std::int32_t pid = 0;
    // How long after a pause or play command the player reports the new state.
    std::int64_t pausesAfterMs = 0;
    std::int64_t playsAfterMs = 0;
    std::optional<PendingChange> pending;
};

struct Media {
    bool nowPlayingAvailable = true; // the now-playing service answers at all
    bool commandsAvailable = true;   // play and pause commands can be sent
    bool audioProcessesAvailable = true;
    // The script runner ("/usr/bin/osascript") that reads now playing: whether it
    // starts at all, and whether it hangs without ever answering.
    bool scriptLaunches = true;
    bool scriptHangs = false;
    std::optional<NowPlaying> nowPlaying;
    std::vector<AudioProcess> audioProcesses;
};

// A process that is not necessarily an application: for parent and responsible-process
// lookups and executable paths.
struct ProcessRecord {
    std::int32_t pid = 0;
    std::int32_t parent = 0;
    std::optional<std::int32_t> responsible;
    std::string path;
};

} // namespace platform::desktop
