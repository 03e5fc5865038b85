// Black-box tests of the "files" operation: the built executor driven over its
// pipes, input kept open until each reply has arrived, with a private home folder
// and trash so the real ones are never touched.
#include "platform/core/Json.h"
#include "platform/fs/AccessControl.h"
#include "platform/fs/FileOperations.h"
#include "platform/fs/FileStatus.h"

#include "tests/hands-executor/files/FilesProgramFixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SharedMemory.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <regex>
#include <set>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

using platform::Json;
using vesk::test::ChildProcess;
using vesk::test::programPath;
using vesk::test::readFile;
using vesk::test::TempDir;
using vesk::test::writeFile;

namespace {

using hands::test::FilesProgram;

// --- writing ---------------------------------------------------------------

TEST_F(FilesProgram, WriteTextCreatesExclusivelyAndLeavesATakenNameAlone) {
    std::string path = folder + "/a.txt";
    Json write = {{"op", "write_text"}, {"path", path}, {"text", "héllo"}};
    EXPECT_EQ(files(write), (Json{{"path", path}, {"bytes", 6}}));
    EXPECT_EQ(readFile(path), "héllo");

    write["text"] = "other";
    EXPECT_EQ(files(write), error("destination_exists", "Something already has that name there; nothing was changed"));
    EXPECT_EQ(readFile(path), "héllo");

    EXPECT_EQ(files({{"op", "write_text"}, {"path", folder + "/empty"}, {"text", ""}}),
              (Json{{"path", folder + "/empty"}, {"bytes", 0}}));
    EXPECT_EQ(platform::statusOf(folder + "/empty")->size, 0);
    // "replace" onto a free name simply creates the file.
    EXPECT_EQ(files({{"op", "write_text"}, {"path", folder + "/new"}, {"text", "x"}, {"replace", true}}),
              (Json{{"path", folder + "/new"}, {"bytes", 1}}));
}

TEST_F(FilesProgram, WriteTextRefusesBadRequestsBeforeTouchingAnything) {
    std::string path = folder + "/a.txt";
    struct Case {
        Json request;
        Json answer;
    } cases[] = {
        {{{"op", "write_text"}, {"path", path}, {"text", "x"}, {"mode", 7}}, invalidRequest("Unknown field")},
        {{{"op", "write_text"}, {"path", "a.txt"}, {"text", "x"}}, invalidRequest("path must be an absolute path")},
        {{{"op", "write_text"}, {"path", "~other/a.txt"}, {"text", "x"}}, invalidRequest("path must be an absolute path")},
        {{{"op", "write_text"}, {"path", path}}, invalidRequest("Invalid text")},
        {{{"op", "write_text"}, {"path", path}, {"text", "x"}, {"replace", "yes"}}, invalidRequest("Invalid replace")},
        {{{"op", "write_text"}, {"path", folder + "/missing/a.txt"}, {"text", "x"}},
         error("action_failed", "No such file or directory")},
    };
    for (const auto& test : cases) EXPECT_EQ(files(test.request), test.answer) << test.request.dump();
    EXPECT_FALSE(platform::statusOf(path).ok());
}

TEST_F(FilesProgram, ATildePathIsTheHomeFolder) {
    EXPECT_EQ(files({{"op", "write_text"}, {"path", "~/note.txt"}, {"text", "hi"}}),
              (Json{{"path", "~/note.txt"}, {"bytes", 2}}));
    EXPECT_EQ(readFile(home / "note.txt"), "hi");
}

TEST_F(FilesProgram, ReplaceKeepsTheModeAndSendsThePreviousFileToTheTrash) {
    std::string path = folder + "/secret.txt";
    writeFile(path, "old words");
    chmod(path.c_str(), 0600);
    Json answer = files({{"op", "write_text"}, {"path", path}, {"text", "new words"}, {"replace", true}});
    ASSERT_TRUE(answer.contains("replaced")) << answer.dump();
    EXPECT_EQ(answer["bytes"], 9);
    ASSERT_EQ(answer["replaced"].size(), 1u);
    EXPECT_EQ(answer["replaced"][0]["path"], path);
    std::string trashPath = answer["replaced"][0]["trashPath"];
    EXPECT_TRUE(trashPath.starts_with(home / "data/Trash/files/")) << trashPath;
    EXPECT_EQ(readFile(trashPath), "old words");

    EXPECT_EQ(readFile(path), "new words");
    EXPECT_EQ(platform::statusOf(path)->mode & 07777, 0600u);
    // Nothing of the work is left beside the file.
    EXPECT_EQ(platform::folderEntries(folder).value(), std::vector<std::string>{"secret.txt"});
    // A restore puts the previous file back at the name it had, not inside the work folder.
    EXPECT_NE(trashCli("trash-list", {}).find(" " + path + "\n"), std::string::npos);
}

TEST_F(FilesProgram, ReplaceKeepsTheOwnerAndAccessListWhereAllowed) {
    std::string path = folder + "/shared.txt";
    writeFile(path, "old");
    ASSERT_EQ(platform::setAccessControlText(path, "user::rw-\nuser:65534:r--\ngroup::r--\nmask::r--\nother::---\n"), 0);
    bool privileged = getuid() == 0;
    if (privileged) {
        ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
    }
    auto before = platform::statusOf(path).value();
    auto list = platform::accessControlText(path).value();

    Json answer = files({{"op", "write_text"}, {"path", path}, {"text", "new"}, {"replace", true}});
    ASSERT_TRUE(answer.contains("replaced")) << answer.dump();
    auto after = platform::statusOf(path).value();
    EXPECT_EQ(after.mode & 07777, before.mode & 07777);
    EXPECT_EQ(platform::accessControlText(path).value(), list);
    if (privileged) {
        EXPECT_EQ(after.uid, 65534u);
        EXPECT_EQ(after.gid, 65534u);
    }
}

TEST_F(FilesProgram, ReplaceRefusesAFolder) {
    mkdir((folder + "/box").c_str(), 0755);
    EXPECT_EQ(files({{"op", "write_text"}, {"path", folder + "/box"}, {"text", "x"}, {"replace", true}}),
              error("action_failed", "Replacement names a file or link, never a folder; nothing was changed"));
    EXPECT_EQ(platform::folderEntries(folder).value(), std::vector<std::string>{"box"});
}

// --- reading ---------------------------------------------------------------

TEST_F(FilesProgram, ReadTextWindowsNeverCutACharacter) {
    struct Case {
        std::string bytes;
        Json request; // "op" and "path" added
        Json answer;  // "path" added
    } cases[] = {
        {"abc\xE2\x82\xACx", {{"limit", 4}}, {{"text", "abc"}, {"offset", 0}, {"nextOffset", 3}, {"size", 7}, {"more", true}}},
        {"", Json::object(), {{"text", ""}, {"offset", 0}, {"nextOffset", 0}, {"size", 0}, {"more", false}}},
        {"abc\xE2\x82\xACx", {{"offset", 99}}, {{"text", ""}, {"offset", 7}, {"nextOffset", 7}, {"size", 7}, {"more", false}}},
        // Starting on the second byte of "€" skips its last two bytes.
        {"abc\xE2\x82\xACx", {{"offset", 4}}, {{"text", "x"}, {"offset", 6}, {"nextOffset", 7}, {"size", 7}, {"more", false}}},
        {"ab\xE2\x82", Json::object(), {{"code", "action_failed"}, {"message", "That file is not UTF-8 text"}}},
        {"caf\xE9 cr\xE8me", Json::object(), {{"code", "action_failed"}, {"message", "That file is not UTF-8 text"}}},
        {"abcdef", {{"limit", 3}}, {{"code", "invalid_request"}, {"message", "Invalid limit"}}},
        {"abcdef", {{"limit", 65537}}, {{"code", "invalid_request"}, {"message", "Invalid limit"}}},
        {"abcdef", {{"offset", -1}}, {{"code", "invalid_request"}, {"message", "Invalid offset"}}},
        {"abcdef", {{"from", 1}}, {{"code", "invalid_request"}, {"message", "Unknown field"}}},
    };
    std::string path = folder + "/text";
    for (auto& test : cases) {
        unlink(path.c_str());
        writeFile(path, test.bytes);
        Json request = test.request;
        request["op"] = "read_text";
        request["path"] = path;
        Json expected = test.answer;
        if (!expected.contains("code")) {
            expected = Json{{"path", path}};
            expected.update(test.answer);
        }
        Json answer = files(request);
        EXPECT_EQ(answer, expected) << request.dump();
    }
}

TEST_F(FilesProgram, ReadTextPagesThroughATextWholeCharacterByCharacter) {
    std::string text = "Grüße, 世界! 🎉 ok ";
    for (int i = 0; i < 6; ++i) text += text;
    writeFile(folder + "/long", text);
    std::string gathered;
    std::int64_t offset = 0;
    for (int page = 0; page < 10000; ++page) {
        Json answer = files({{"op", "read_text"}, {"path", folder + "/long"}, {"offset", offset}, {"limit", 5}});
        ASSERT_TRUE(answer.contains("text")) << answer.dump();
        EXPECT_EQ(answer["offset"], offset);
        gathered += answer["text"].get<std::string>();
        offset = answer["nextOffset"];
        if (!answer["more"].get<bool>()) break;
    }
    EXPECT_EQ(gathered, text);
}

// Such files report size 0 and hold text all the same: paging must reach its end.
TEST_F(FilesProgram, ReadTextPagesThroughAFileThatReportsNoSize) {
    std::string text = readFile("/proc/version");
    ASSERT_GT(text.size(), 16u);
    std::string gathered;
    std::int64_t offset = 0;
    for (int page = 0; page < 1000; ++page) {
        Json answer = files({{"op", "read_text"}, {"path", "/proc/version"}, {"offset", offset}, {"limit", 16}});
        ASSERT_TRUE(answer.contains("text")) << answer.dump();
        EXPECT_EQ(answer["offset"], offset);
        EXPECT_EQ(answer["size"], 0);
        gathered += answer["text"].get<std::string>();
        offset = answer["nextOffset"];
        if (!answer["more"].get<bool>()) break;
    }
    EXPECT_EQ(gathered, text);
}

TEST_F(FilesProgram, ReadTextSaysWhatThePathIsWhenItIsNoText) {
    symlink((folder + "/nowhere").c_str(), (folder + "/dangling").c_str());
    EXPECT_EQ(files({{"op", "read_text"}, {"path", folder + "/dangling"}}),
              error("action_failed", "That path is a symbolic link to something that is not there"));
    EXPECT_EQ(files({{"op", "read_text"}, {"path", folder}}), error("action_failed", "That path is not a regular file"));
    EXPECT_EQ(files({{"op", "read_text"}, {"path", folder + "/absent"}}), error("action_failed", "No such file or directory"));
}

// --- folders and info -------------------------------------------------------

TEST_F(FilesProgram, MakeFolderMakesWhatIsMissingAndKeepsWhatIsThere) {
    std::string deep = folder + "/a/b/c";
    EXPECT_EQ(files({{"op", "make_folder"}, {"path", deep}}), (Json{{"path", deep}, {"created", true}}));
    EXPECT_TRUE(platform::statusOf(deep)->isDirectory());
    EXPECT_EQ(files({{"op", "make_folder"}, {"path", deep}}), (Json{{"path", deep}, {"created", false}}));
    writeFile(folder + "/file", "x");
    EXPECT_EQ(files({{"op", "make_folder"}, {"path", folder + "/file"}}), error("action_failed", "A file already has that path"));
    EXPECT_EQ(files({{"op", "make_folder"}, {"path", folder + "/file/inner"}}), error("action_failed", "Not a directory"));
}

TEST_F(FilesProgram, InfoDescribesTheBootVolume) {
    Json answer = files({{"op", "info"}});
    ASSERT_TRUE(answer.contains("volume")) << answer.dump();
    EXPECT_TRUE(answer["computerName"].is_string());
    EXPECT_EQ(answer["volume"]["path"], "/");
    EXPECT_TRUE(answer["volume"]["name"].is_string());
    EXPECT_GT(answer["volume"]["totalBytes"].get<double>(), 0);
    EXPECT_LE(answer["volume"]["freeBytes"].get<double>(), answer["volume"]["totalBytes"].get<double>());
    EXPECT_EQ(files({{"op", "info"}, {"path", "/"}}), invalidRequest("Unknown field"));
}

// --- listing ---------------------------------------------------------------

void ageBy(const std::string& path, int days) {
    struct timeval times[2];
    gettimeofday(&times[0], nullptr);
    times[0].tv_sec -= static_cast<time_t>(days) * 86400;
    times[1] = times[0];
    lutimes(path.c_str(), times);
}

std::vector<std::string> namesOf(const Json& listing) {
    std::vector<std::string> names;
    for (const auto& entry : listing["files"]) names.push_back(entry["name"]);
    std::sort(names.begin(), names.end());
    return names;
}

// Names that are no UTF-8 text, and the text some of them would be mistaken for:
// each is listed under a path of its own that reaches it and nothing else.
TEST_F(FilesProgram, EveryListedPathReachesItsOwnItemWhateverBytesItsNameHas) {
    const std::string names[] = {"a\xFF", "a\xFE", "a\xEF\xBF\xBD", "a\xEF\x9F\xBF", "caf\xE9"};
    for (const auto& name : names) writeFile(folder + "/" + name, "contents of " + std::to_string(name.back() & 0xFF));
    Json listing = files({{"op", "list"}, {"path", folder}});
    ASSERT_EQ(listing["files"].size(), std::size(names)) << listing.dump();
    std::set<std::string> paths;
    std::set<std::string> texts;
    std::string chosen; // the path listed for "a\xFE"
    for (const auto& entry : listing["files"]) {
        std::string path = entry["path"];
        EXPECT_TRUE(paths.insert(path).second) << "listed twice: " << path;
        EXPECT_EQ(path, folder + "/" + entry["name"].get<std::string>());
        Json read = files({{"op", "read_text"}, {"path", path}});
        ASSERT_TRUE(read.contains("text")) << read.dump();
        EXPECT_EQ(read["path"], path);
        std::string text = read["text"];
        texts.insert(text);
        if (text == "contents of 254") chosen = path;
    }
    // Each path read a different item.
    EXPECT_EQ(texts.size(), std::size(names));

    // Trashing one listed path moves that item and no other, and names where it went
    // in the same form.
    ASSERT_FALSE(chosen.empty());
    Json trashed = files({{"op", "trash"}, {"paths", {chosen}}});
    ASSERT_EQ(trashed["trashed"].size(), 1u) << trashed.dump();
    EXPECT_EQ(trashed["trashed"][0]["path"], chosen);
    Json again = files({{"op", "read_text"}, {"path", trashed["trashed"][0]["trashPath"]}});
    EXPECT_EQ(again["text"], "contents of 254") << again.dump();
    EXPECT_FALSE(platform::statusOf(folder + "/a\xFE").ok());
    for (const auto& name : names) {
        if (name != "a\xFE") {
            EXPECT_TRUE(platform::statusOf(folder + "/" + name).ok()) << name;
        }
    }
}

TEST_F(FilesProgram, ListDescribesEveryItemWithItsDates) {
    EXPECT_EQ(files({{"op", "list"}, {"path", folder}}), (Json{{"files", Json::array()}}));
    writeFile(folder + "/.hidden", "12345");
    mkdir((folder + "/sub").c_str(), 0755);
    writeFile(folder + "/sub/deep", "not listed");
    symlink("sub", (folder + "/link").c_str());

    Json listing = files({{"op", "list"}, {"path", folder}});
    ASSERT_EQ(namesOf(listing), (std::vector<std::string>{".hidden", "link", "sub"})) << listing.dump();
    std::regex date(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
    for (const auto& entry : listing["files"]) {
        std::string name = entry["name"];
        EXPECT_EQ(entry["path"], folder + "/" + name);
        EXPECT_EQ(entry["isDirectory"], name == "sub");
        EXPECT_EQ(entry["isSymbolicLink"], name == "link");
        if (name == "sub") {
            EXPECT_EQ(entry["size"], 0);
        }
        if (name == ".hidden") {
            EXPECT_EQ(entry["size"], 5);
        }
        for (const char* key : {"modifiedAt", "accessedAt"})
            EXPECT_TRUE(std::regex_match(entry[key].get<std::string>(), date)) << entry.dump();
        if (platform::statusOf(folder + "/" + name)->born) {
            EXPECT_TRUE(std::regex_match(entry["createdAt"].get<std::string>(), date)) << entry.dump();
        } else {
            EXPECT_FALSE(entry.contains("createdAt"));
        }
    }
    // The same listing through "act", which adds its type and status.
    Json act = send("act", {{"action", {{"type", "list_files"}, {"path", folder}}}});
    EXPECT_EQ(act["result"]["type"], "list_files");
    EXPECT_EQ(act["result"]["status"], "completed");
    EXPECT_EQ(namesOf(act["result"]), namesOf(listing));
}

// A date past the year 9999 has no internet date form: the listing leaves it
// out as it leaves out a date that is not reported, never as an empty text.
TEST_F(FilesProgram, DatesPastTheYear9999AreLeftOut) {
    if (!vesk::test::haveSharedMemory()) GTEST_SKIP() << "no shared-memory tmpfs to keep such a date";
    TempDir memory(vesk::test::sharedMemoryFolder);
    writeFile(memory / "far.txt", "x");
    const timespec far[2] = {{300'000'000'000, 0}, {300'000'000'000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (memory / "far.txt").c_str(), far, 0), 0);
    if (platform::statusOf(memory / "far.txt")->modified.seconds != 300'000'000'000)
        GTEST_SKIP() << "the volume cannot keep such a date";
    Json listing = files({{"op", "list"}, {"path", memory.path()}});
    ASSERT_EQ(listing["files"].size(), 1u) << listing.dump();
    EXPECT_FALSE(listing["files"][0].contains("modifiedAt")) << listing.dump();
    EXPECT_FALSE(listing["files"][0].contains("accessedAt")) << listing.dump();
}

TEST_F(FilesProgram, TheAgeFilterKeepsOnlyOlderItems) {
    writeFile(folder + "/old.txt", "x");
    writeFile(folder + "/new.txt", "x");
    mkdir((folder + "/old-folder").c_str(), 0755);
    ageBy(folder + "/old.txt", 40);
    ageBy(folder + "/old-folder", 40);

    Json filter = {{"olderThanDays", 30}, {"dateField", "modifiedAt"}};
    Json listing = files({{"op", "list"}, {"path", folder}, {"filter", filter}});
    EXPECT_EQ(namesOf(listing), (std::vector<std::string>{"old-folder", "old.txt"})) << listing.dump();
    EXPECT_EQ(listing["filter"]["dateField"], "modifiedAt");
    EXPECT_EQ(listing["filter"]["filesOnly"], false);
    EXPECT_LT(listing["filter"]["cutoff"].get<std::string>(), listing["filter"]["evaluatedAt"].get<std::string>());

    filter["filesOnly"] = true;
    listing = files({{"op", "list"}, {"path", folder}, {"filter", filter}});
    EXPECT_EQ(namesOf(listing), std::vector<std::string>{"old.txt"});
}

TEST_F(FilesProgram, ListRefusesBadFiltersAndUnlistablePaths) {
    writeFile(folder + "/file", "x");
    struct Case {
        Json filter;
        std::string message;
    } cases[] = {
        {{{"olderThanDays", 1}, {"dateField", "changedAt"}}, "Invalid age filter"},
        {{{"olderThanDays", -1}, {"dateField", "modifiedAt"}}, "Invalid age filter"},
        {{{"olderThanDays", "30"}, {"dateField", "modifiedAt"}}, "Invalid olderThanDays"},
        {{{"olderThanDays", 1}, {"dateField", ""}}, "Invalid dateField"},
        {{{"olderThanDays", 1}, {"dateField", "modifiedAt"}, {"filesOnly", 1}}, "Invalid filesOnly"},
        {{{"olderThanDays", 1}, {"dateField", "modifiedAt"}, {"recursive", true}}, "Unknown field"},
        {{{"olderThanDays", 1e305}, {"dateField", "modifiedAt"}}, "Invalid age filter"},
        {{{"olderThanDays", 1e10}, {"dateField", "modifiedAt"}}, "Age filter is outside the date range"},
        {"30 days", "Expected object"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(files({{"op", "list"}, {"path", folder}, {"filter", test.filter}}), invalidRequest(test.message))
            << test.filter.dump();
    EXPECT_EQ(files({{"op", "list"}, {"path", folder + "/file"}}), error("action_failed", "Not a directory"));
    EXPECT_EQ(files({{"op", "list"}, {"path", folder + "/absent"}}), error("action_failed", "No such file or directory"));
}

// --- trash -----------------------------------------------------------------

TEST_F(FilesProgram, TrashedItemsAreSeenAndRestoredByTrashCli) {
    std::string path = folder + "/report draft.txt";
    writeFile(path, "draft");
    writeFile(home / "twin", "first");
    Json answer = files({{"op", "trash"}, {"paths", {path, folder + "/absent"}}});
    ASSERT_EQ(answer["trashed"].size(), 1u) << answer.dump();
    EXPECT_EQ(answer["trashed"][0]["path"], path);
    std::string trashPath = answer["trashed"][0]["trashPath"];
    EXPECT_EQ(readFile(trashPath), "draft");
    EXPECT_EQ(answer["failures"],
              (Json::parse(R"([{"path":")" + folder + R"(/absent","message":"No such file or directory"}])")));
    EXPECT_FALSE(platform::statusOf(path).ok());

    std::string listed = trashCli("trash-list", {});
    EXPECT_NE(listed.find(" " + path + "\n"), std::string::npos) << listed;

    // A second item of the same name gets its own place in the trash.
    writeFile(path, "second draft");
    Json again = files({{"op", "trash"}, {"paths", {path}}});
    ASSERT_EQ(again["trashed"].size(), 1u) << again.dump();
    EXPECT_NE(again["trashed"][0]["trashPath"], trashPath);

    std::string offered = trashCli("trash-restore", {folder}, "0\n");
    EXPECT_TRUE(platform::statusOf(path).ok()) << offered;
    std::string back = readFile(path);
    EXPECT_TRUE(back == "draft" || back == "second draft") << back;
}

// A trash already holding a long run of items of one name still takes another, under
// the next number of that run, without trying the numbers one by one.
TEST_F(FilesProgram, ANameTrashedManyTimesBeforeStillFindsAFreeName) {
    std::string info = home / "data/Trash/info";
    ASSERT_EQ(system(("mkdir -p '" + info + "' '" + home / "data/Trash/files" + "'").c_str()), 0);
    constexpr int earlier = 100000;
    for (int number = 1; number <= earlier; ++number) {
        std::string name = number == 1 ? "notes.txt" : "notes " + std::to_string(number) + ".txt";
        int fd = open((info + "/" + name + ".trashinfo").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0) << name;
        close(fd);
    }
    std::string path = folder + "/notes.txt";
    writeFile(path, "once more");
    Json answer = files({{"op", "trash"}, {"paths", {path}}});
    ASSERT_EQ(answer["trashed"].size(), 1u) << answer.dump();
    EXPECT_EQ(answer["trashed"][0]["trashPath"], home / "data/Trash/files/notes 100001.txt");
    EXPECT_EQ(readFile(home / "data/Trash/files/notes 100001.txt"), "once more");
    EXPECT_TRUE(platform::statusOf(info + "/notes 100001.txt.trashinfo").ok());
}

TEST_F(FilesProgram, AnItemOnAnotherVolumeGoesToThatVolumesTrash) {
    if (!vesk::test::haveSharedMemory()) GTEST_SKIP() << "no writable tmpfs at /dev/shm here";
    TempDir memory(vesk::test::sharedMemoryFolder);
    std::string path = memory / "in-memory.txt";
    writeFile(path, "volatile");
    Json answer = files({{"op", "trash"}, {"paths", {path}}});
    ASSERT_EQ(answer["trashed"].size(), 1u) << answer.dump();
    std::string trashPath = answer["trashed"][0]["trashPath"];
    std::string volumeTrash = std::string(vesk::test::sharedMemoryFolder) + "/.Trash-" + std::to_string(getuid());
    EXPECT_TRUE(trashPath.starts_with(volumeTrash + "/files/")) << trashPath;
    EXPECT_EQ(readFile(trashPath), "volatile");
    EXPECT_NE(trashCli("trash-list", {}).find(" " + path + "\n"), std::string::npos);

    std::string item = platform::lastComponent(trashPath);
    EXPECT_EQ(platform::removeFile(trashPath), 0);
    EXPECT_EQ(platform::removeFile(volumeTrash + "/info/" + item + ".trashinfo"), 0);
}

TEST_F(FilesProgram, TrashChecksEveryPathBeforeMovingAny) {
    std::string path = folder + "/keep.txt";
    writeFile(path, "x");
    struct Case {
        Json files;
        std::string message;
    } cases[] = {
        {{{"op", "trash"}}, "paths must be a nonempty array"},
        {{{"op", "trash"}, {"paths", Json::array()}}, "paths must be a nonempty array"},
        {{{"op", "trash"}, {"paths", path}}, "paths must be a nonempty array"},
        {{{"op", "trash"}, {"paths", nullptr}}, "paths must be a nonempty array"},
        {{{"op", "trash"}, {"paths", {path, "relative.txt"}}}, "paths must be an absolute path"},
        {{{"op", "trash"}, {"paths", {path, 3}}}, "Invalid paths"},
        {{{"op", "trash"}, {"paths", {path, ""}}}, "Invalid paths"},
        {{{"op", "trash"}, {"paths", {path}}, {"force", true}}, "Unknown field"},
    };
    for (const auto& test : cases) EXPECT_EQ(files(test.files), invalidRequest(test.message)) << test.files.dump();
    EXPECT_EQ(readFile(path), "x");
}

TEST_F(FilesProgram, ACancelDuringALongTrashReportsEveryRemainingPathAsCancelled) {
    Json paths = Json::array();
    for (int i = 0; i < 3000; ++i) {
        std::string path = folder + "/item" + std::to_string(i);
        writeFile(path, "x");
        paths.push_back(path);
    }
    Json request = {{"version", 1},
                    {"id", "long"},
                    {"method", "hands"},
                    {"params", {{"op", "files"}, {"files", {{"op", "trash"}, {"paths", paths}}}}}};
    ASSERT_TRUE(child.writeLine(request.dump()));
    // Cancel once the first item has gone, so the trash is under way.
    for (int wait = 0; wait < 60000 && platform::statusOf(paths[0].get<std::string>()).ok(); ++wait) usleep(1000);
    ASSERT_TRUE(child.writeLine(R"({"version":1,"id":"stop","method":"cancel","params":{}})"));
    Json answer;
    for (int i = 0; i < 2; ++i) {
        auto line = child.readLine(120);
        ASSERT_TRUE(line);
        Json reply = Json::parse(*line);
        if (reply["id"] == "long") answer = reply;
    }
    // Unless the trash finished first, every path is reported once, the moved ones
    // first and in order, and each cancelled one is still in its folder.
    ASSERT_TRUE(answer.value("ok", false)) << answer.dump();
    const Json& result = answer["result"];
    ASSERT_EQ(result["trashed"].size() + result["failures"].size(), paths.size());
    for (std::size_t i = 0; i < result["trashed"].size(); ++i) EXPECT_EQ(result["trashed"][i]["path"], paths[i]);
    for (const auto& failure : result["failures"]) {
        EXPECT_EQ(failure["message"], "cancelled");
        EXPECT_TRUE(platform::statusOf(failure["path"].get<std::string>()).ok());
    }
}

// --- routing ---------------------------------------------------------------

TEST_F(FilesProgram, TheRoutersRefuseWhatTheyDoNotKnow) {
    struct Case {
        Json params;
        Json error;
    } cases[] = {
        {{{"op", "Files"}, {"files", {{"op", "info"}}}}, invalidRequest("Unknown hands op")},
        {{{"op", "scroll"}}, invalidRequest("Unknown hands op")},
        {{{"op", ""}}, invalidRequest("Invalid op")},
        {Json::object(), invalidRequest("Invalid op")},
        {{{"op", "apps"}, {"app", "x"}}, invalidRequest("Unknown field")},
        {{{"op", "files"}, {"files", {{"op", "info"}}}, {"app", "x"}}, invalidRequest("Unknown field")},
        {{{"op", "files"}, {"files", "info"}}, invalidRequest("Expected object")},
        {{{"op", "files"}}, invalidRequest("Expected object")},
        {{{"op", "files"}, {"files", {{"op", "List"}}}}, invalidRequest("Unknown files op")},
        {{{"op", "files"}, {"files", {{"op", "delete"}}}}, invalidRequest("Unknown files op")},
        {{{"op", "files"}, {"files", Json::object()}}, invalidRequest("Invalid op")},
        // Operations whose services this system lacks fail and never succeed.
        {{{"op", "apps"}},
         {{"code", "permission_required"}, {"message", "Accessibility access is required"}, {"permission", "accessibility"}}},
    };
    for (const auto& test : cases) {
        Json reply = send("hands", test.params);
        EXPECT_EQ(reply["ok"], false) << test.params.dump();
        EXPECT_EQ(reply["error"], test.error) << test.params.dump();
    }
    Json move = files({{"op", "move"}, {"from", folder}, {"toDir", root.path()}});
    EXPECT_EQ(move, invalidRequest("from must be a nonempty array"));
    Json trashed = send("act", {{"action", {{"type", "trash"}, {"paths", {folder + "/absent"}}}}});
    EXPECT_EQ(trashed["result"],
              (Json{{"type", "trash"},
                    {"status", "completed"},
                    {"trashed", Json::array()},
                    {"failures", {{{"path", folder + "/absent"}, {"message", "No such file or directory"}}}}}));
    Json act = send("act", {{"action", {{"type", "Trash"}, {"paths", {folder}}}}});
    EXPECT_EQ(act["error"], invalidRequest("Unknown action type"));
    EXPECT_TRUE(platform::statusOf(folder).ok());
}

} // namespace
