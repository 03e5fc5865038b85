/*
 * Runs listFiles over a temporary folder holding two files of known age, with a clock moved by
 * hand, so the outcome does not depend on the day of the run. The same filter is evaluated twice,
 * and only the clock changes in between.
 */
#include "hands-executor/protocol/FolderListing.h"

#include "hands-executor/protocol/Cancellation.h"
#include "platform/core/Clock.h"

#include "tests/support/TempDir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

using platform::Json;
using vesk::test::TempDir;
using vesk::test::writeFile;

namespace {

void modifiedAt(const std::string& path, std::int64_t seconds) {
    timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// The age filter counts back from the clock it is given, not from the machine's.
TEST(FolderListing, TheAgeFilterCountsFromTheGivenClock) {
    TempDir dir;
    platform::ManualClock clock(1.7e9); // 2023-11-14 22:13:20 UTC
    writeFile(dir / "two-days", "");
    writeFile(dir / "half-a-day", "");
    // Set after the files are written, since writing stamps them with the machine's present time.
    modifiedAt(dir / "two-days", 1'700'000'000 - 2 * 86400);
    modifiedAt(dir / "half-a-day", 1'700'000'000 - 43200);

    auto& cancellation = hands::cancellation();
    Json filter = {{"olderThanDays", 1}, {"dateField", "modifiedAt"}};
    Json listing = hands::listFiles(dir.path(), &filter, cancellation, cancellation.current(), clock);
    ASSERT_EQ(listing["files"].size(), 1u) << listing.dump();
    EXPECT_EQ(listing["files"][0]["name"], "two-days");
    EXPECT_EQ(listing["filter"]["evaluatedAt"], "2023-11-14T22:13:20.000Z");
    EXPECT_EQ(listing["filter"]["cutoff"], "2023-11-13T22:13:20.000Z");

    // One day on, the cutoff is 2023-11-14 22:13:20; "half-a-day" was modified at 10:13:20 that
    // day, so it now counts as older too.
    clock.advance(86400);
    listing = hands::listFiles(dir.path(), &filter, cancellation, cancellation.current(), clock);
    EXPECT_EQ(listing["files"].size(), 2u) << listing.dump();
}

} // namespace
