#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace vesk::test {

// A fresh folder under the temporary folder, removed with everything in it.
//
// Made under `base`, the top folder of another volume (such as the shared-memory
// tmpfs), its items trashed by the tests land in that volume's own trash at the
// top folder, outside the folder. Its removal takes those items out of that trash
// too, found by the place their info files name, and the trash folders
// themselves once no folder on the volume is left that could still trash into
// them.
class TempDir {
public:
    explicit TempDir(std::string_view base = "");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(std::string_view name) const { return path_ + "/" + std::string(name); }

private:
    pid_t owner_;
    std::string path_;
    std::string volumeTop_; // the volume's top folder when made under a base
    int volumeLock_ = -1;   // held shared while this folder can trash into the volume's trash
};

// While one lives, fresh folders are made inside it, and go with it. A death
// test's child runs its test again from the start and ends without running the
// destructors of what it made there: in a death test the child's folders would
// otherwise stay behind. The child inherits the place with the environment.
class ChildTempFolders {
public:
    ChildTempFolders();
    ~ChildTempFolders();
    ChildTempFolders(const ChildTempFolders&) = delete;
    ChildTempFolders& operator=(const ChildTempFolders&) = delete;

private:
    TempDir folder_;
    std::optional<std::string> before_;
};

// Writes `bytes` to `path`, replacing what was there.
void writeFile(const std::string& path, std::string_view bytes);
std::string readFile(const std::string& path);

// The names of the entries of `folder`, sorted.
std::set<std::string> namesIn(const std::string& folder);

} // namespace vesk::test
