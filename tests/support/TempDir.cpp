#include "tests/support/TempDir.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace vesk::test {

namespace {

constexpr std::string_view infoSuffix = ".trashinfo";

// The trash folders of this user that a volume's top folder may hold.
std::vector<std::string> volumeTrashes(const std::string& top) {
    const std::string uid = std::to_string(::getuid());
    return {top + "/.Trash/" + uid, top + "/.Trash-" + uid};
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string percentDecoded(std::string_view text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int high = text[i] == '%' && i + 2 < text.size() ? hexDigit(text[i + 1]) : -1;
        const int low = high >= 0 ? hexDigit(text[i + 2]) : -1;
        if (low < 0) {
            decoded.push_back(text[i]);
            continue;
        }
        decoded.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return decoded;
}

// The place an info file names: from the volume's top folder, or absolute.
std::optional<std::string> placeNamedBy(const std::string& infoPath) {
    std::ifstream file(infoPath);
    std::string line;
    while (std::getline(file, line))
        if (line.starts_with("Path=")) return percentDecoded(std::string_view(line).substr(5));
    return std::nullopt;
}

bool within(const std::string& place, const std::string& folder) { return place == folder || place.starts_with(folder + "/"); }

// Takes out of the volume's trashes every item whose info file names a place in `folder`.
void removeItemsTrashedFrom(const std::string& top, const std::string& folder) {
    const std::string relative = folder.substr(top.size() + 1);
    for (const auto& trash : volumeTrashes(top)) {
        std::vector<std::string> infoNames;
        std::error_code missing;
        for (const auto& entry : std::filesystem::directory_iterator(trash + "/info", missing)) {
            const std::string name = entry.path().filename();
            if (!name.ends_with(infoSuffix)) continue;
            auto place = placeNamedBy(entry.path());
            if (place && (within(*place, relative) || within(*place, folder))) infoNames.push_back(name);
        }
        for (const auto& name : infoNames) {
            std::error_code ignored;
            std::filesystem::remove_all(trash + "/files/" + name.substr(0, name.size() - infoSuffix.size()), ignored);
            std::filesystem::remove(trash + "/info/" + name, ignored);
        }
    }
}

bool isEmptyFolder(const std::string& path) {
    std::error_code failed;
    return std::filesystem::is_empty(path, failed) && !failed;
}

// An emptied trash goes as a whole: the trash makes it again when it is next needed.
void removeEmptyVolumeTrashes(const std::string& top) {
    for (const auto& trash : volumeTrashes(top)) {
        if (!isEmptyFolder(trash + "/files") || !isEmptyFolder(trash + "/info")) continue;
        ::rmdir((trash + "/files").c_str());
        ::rmdir((trash + "/info").c_str());
        ::rmdir(trash.c_str());
    }
}

} // namespace

TempDir::TempDir(std::string_view base) : owner_(::getpid()) {
    std::string root = base.empty() ? std::filesystem::temp_directory_path().string() : std::string(base);
    std::string pattern = root + "/vesk-test-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed under " + root);
    path_ = pattern;
    if (base.empty()) return;
    // Folders on one volume share its trash: the trash folders go only when no
    // other folder there could be trashing into them at the same time.
    volumeTop_ = root;
    volumeLock_ = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (volumeLock_ >= 0) ::flock(volumeLock_, LOCK_SH);
}

TempDir::~TempDir() {
    // A forked child that runs this must not take its parent's folder away.
    if (::getpid() != owner_) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    if (volumeTop_.empty()) return;
    removeItemsTrashedFrom(volumeTop_, path_);
    if (volumeLock_ < 0) return;
    if (::flock(volumeLock_, LOCK_EX | LOCK_NB) == 0) removeEmptyVolumeTrashes(volumeTop_);
    ::close(volumeLock_);
}

ChildTempFolders::ChildTempFolders() {
    if (const char* set = std::getenv("TMPDIR")) before_ = set;
    ::setenv("TMPDIR", folder_.path().c_str(), 1);
}

ChildTempFolders::~ChildTempFolders() {
    if (before_)
        ::setenv("TMPDIR", before_->c_str(), 1);
    else
        ::unsetenv("TMPDIR");
}

void writeFile(const std::string& path, std::string_view bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) throw std::runtime_error("cannot write " + path);
}

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

} // namespace vesk::test
