#include "hands-executor/protocol/FolderListing.h"

#include "hands-executor/protocol/InternetDate.h"
#include "hands-executor/protocol/PathText.h"
#include "hands-executor/protocol/Readers.h"
#include "platform/fs/FileOperations.h"
#include "platform/fs/FileStatus.h"

#include <cmath>
#include <optional>

namespace hands {

using platform::Json;
using platform::TimeStamp;

namespace {

struct AgeFilter {
    double cutoff = 0;
    std::string dateField;
    bool filesOnly = false;
};

std::optional<TimeStamp> dateOf(const platform::FileStatus& status, const std::string& field) {
    if (field == "createdAt") return status.born;
    if (field == "modifiedAt") return status.modified;
    return status.accessed;
}

bool earlierThan(const TimeStamp& date, double cutoff) {
    return static_cast<double>(date.seconds) + static_cast<double>(date.nanoseconds) / 1e9 < cutoff;
}

AgeFilter readFilter(const Json& filter, Json& record, const platform::Clock& clock) {
    fields(filter, {"olderThanDays", "dateField", "filesOnly"});
    double days = number(member(filter, "olderThanDays"), "olderThanDays");
    std::string field = string(member(filter, "dateField"), "dateField", false);
    bool known = field == "createdAt" || field == "modifiedAt" || field == "accessedAt";
    if (!(days >= 0) || !std::isfinite(days * 86400.0) || !known) throw invalid("Invalid age filter");
    bool filesOnly = boolean(member(filter, "filesOnly"), "filesOnly", false);

    double now = clock.now();
    double cutoff = now - days * 86400.0;
    std::string cutoffText = internetDate(cutoff);
    if (cutoffText.empty()) throw invalid("Age filter is outside the date range");
    record = Json{{"evaluatedAt", internetDate(now)}, {"cutoff", cutoffText}, {"dateField", field}, {"filesOnly", filesOnly}};
    return AgeFilter{cutoff, field, filesOnly};
}

// A date the internet form cannot write (a year outside 0000 to 9999) is left
// out, as a date that is not reported is, never written as an empty text.
void putDate(Json& item, const char* key, std::int64_t seconds, std::int64_t nanoseconds) {
    std::string text = internetDate(seconds, nanoseconds);
    if (!text.empty()) item[key] = std::move(text);
}

Json entry(const std::string& path, const std::string& name, const platform::FileStatus& status) {
    Json item = {{"path", pathText(path)},
                 {"name", pathText(name)},
                 {"isDirectory", status.isDirectory()},
                 {"isSymbolicLink", status.isSymbolicLink()},
                 {"size", status.isDirectory() ? 0 : status.size}};
    if (status.born) putDate(item, "createdAt", status.born->seconds, status.born->nanoseconds);
    putDate(item, "modifiedAt", status.modified.seconds, status.modified.nanoseconds);
    putDate(item, "accessedAt", status.accessed.seconds, status.accessed.nanoseconds);
    return item;
}

} // namespace

Json listFiles(const std::string& path, const Json* filter, const Cancellation& cancellation, std::int64_t generation,
               const platform::Clock& clock) {
    Json filterRecord;
    std::optional<AgeFilter> age;
    if (filter) age = readFilter(*filter, filterRecord, clock);

    // The folder itself must be one: listing a file fails as the system would.
    auto folder = platform::statusOf(path, platform::FollowLinks::yes);
    if (!folder.ok()) throw Failure("action_failed", platform::errorText(folder.error()));
    if (!folder->isDirectory()) throw Failure("action_failed", platform::errorText(ENOTDIR));
    auto names = platform::folderEntries(path);
    if (!names.ok()) throw Failure("action_failed", platform::errorText(names.error()));

    Json files = Json::array();
    for (const auto& name : names.value()) {
        cancellation.check(generation);
        std::string itemPath = platform::joinPath(path, name);
        auto status = platform::statusOf(itemPath);
        if (!status.ok()) throw Failure("action_failed", platform::errorText(status.error()));
        if (age && age->filesOnly && status->isDirectory()) continue;
        if (age) {
            auto date = dateOf(status.value(), age->dateField);
            if (!date || !earlierThan(*date, age->cutoff)) continue;
        }
        files.push_back(entry(itemPath, name, status.value()));
    }
    Json result = {{"files", std::move(files)}};
    if (age) result["filter"] = std::move(filterRecord);
    return result;
}

} // namespace hands
