#pragma once

#include "hands-executor/files/HandsCheck.h"
#include "hands-executor/files/HandsWatch.h"
#include "hands-executor/files/Sweeps.h"
#include "platform/fs/FileStatus.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace hands {

// The checks of the regular files a removal run will reach, made on threads of
// their own ahead of it, so that reading the bytes of the next files overlaps
// removing the ones before. Each check starts with a watch on its source, so that
// whatever happens to the source after its check still shows when the run asks
// the watch. Small files are checked a short way ahead; a large one, whose
// reading takes as long as the run needs for many small ones, much further. The
// run takes the answers in the order of the list, one each; an answer it does not
// want it drops. Going away stops the threads and closes what no one took.
class HandsCheckAhead {
public:
    struct File {
        std::string source;
        platform::FileStatus before;
        std::string landed;
        HandsHiddenLoss loss = HandsHiddenLoss::notKept;
        bool hadInvisible = false;
    };
    struct Answer {
        std::unique_ptr<HandsWatch> watch; // made before the check; none when it cannot be had
        HandsCheck verdict = HandsCheck::stopped();
        HandsSourceReading reading;
    };

    // `threads` 0 makes every check on the run's own thread when it is taken.
    HandsCheckAhead(std::vector<File> files, HandsGeneration generation, std::size_t threads);
    ~HandsCheckAhead();
    HandsCheckAhead(const HandsCheckAhead&) = delete;
    HandsCheckAhead& operator=(const HandsCheckAhead&) = delete;

    // The answer for the file at `index`, the next one not yet taken; waits for it.
    Answer take(std::size_t index);

    // The check of one file, on the calling thread.
    static Answer check(const File& file, HandsGeneration generation);

    // As many threads as help on this machine: none where the run would only
    // wait for them.
    static std::size_t threadsToUse(std::size_t files);

private:
    struct Slot {
        std::atomic<int> ready{0};
        bool large = false;
        Answer answer;
    };

    static Answer check(const File& file, HandsGeneration generation, std::unique_ptr<HandsWatch> watch);
    void run(bool largeFirst);
    bool claimLarge(std::size_t& index);
    bool claimSmall(std::size_t& first, std::size_t& end);
    void checkInto(std::size_t index, const platform::WatchGroup& watches);

    const std::vector<File> files_;
    const HandsGeneration generation_;
    std::unique_ptr<Slot[]> slots_;
    // The files of each kind by their place in the list, in its order.
    std::vector<std::size_t> small_;
    std::vector<std::size_t> large_;
    std::size_t smallBlocks_ = 0;
    std::atomic<std::size_t> nextSmallBlock_{0};
    std::atomic<std::size_t> nextLarge_{0};
    std::atomic<std::size_t> taken_{0};      // answers the run took
    std::atomic<std::size_t> largeTaken_{0}; // of which for large files
    std::atomic<unsigned> progress_{0};      // moves when a thread may find room
    std::atomic<bool> ending_{false};
    std::vector<std::thread> threads_;
};

} // namespace hands
