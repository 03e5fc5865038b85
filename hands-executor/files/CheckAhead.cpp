#include "hands-executor/files/CheckAhead.h"

#include <algorithm>
#include <system_error>

namespace hands {

namespace {

// A thread claims this many small files at a time: claiming and waking once a
// file would cost about as much as checking one.
constexpr std::size_t blockSize = 16;
// Small files are checked at most this many places ahead of the run, each answer
// holding its source open and a watch: enough to ride out a slow removal, few
// enough to bound descriptors and watches.
constexpr std::size_t smallAhead = 64;
// A file this large takes longer to read than the run takes for a window of small
// ones, so its check starts further ahead: up to this many places, and at most
// this many such answers waiting at once.
constexpr std::int64_t largeBytes = 1 << 20;
constexpr std::size_t largeReach = 2048;
constexpr std::size_t largeAhead = 8;
// Three threads keep ahead of a run that removes small files from a memory
// volume: one for the large files, two for the rest. More would only take cores
// from other work.
constexpr std::size_t mostThreads = 3;

} // namespace

std::size_t HandsCheckAhead::threadsToUse(std::size_t files) {
    // A few files gain nothing from a thread: the run would only wait for it.
    if (files < 2 * blockSize) return 0;
    // The run itself and the thread that closes its files keep two cores busy.
    std::size_t cores = std::thread::hardware_concurrency();
    if (cores < 3) return 0;
    return std::min(mostThreads, cores - 2);
}

HandsCheckAhead::HandsCheckAhead(std::vector<File> files, HandsGeneration generation, std::size_t threads)
    : files_(std::move(files)), generation_(generation) {
    if (threads == 0) return;
    slots_ = std::make_unique<Slot[]>(files_.size());
    for (std::size_t index = 0; index < files_.size(); ++index) {
        bool large = files_[index].before.size >= largeBytes;
        slots_[index].large = large;
        (large ? large_ : small_).push_back(index);
    }
    smallBlocks_ = (small_.size() + blockSize - 1) / blockSize;
    // The first thread looks to the large files first, the others to the small;
    // each takes the other kind when its own has nothing ready. Without a thread
    // at all the run makes every check itself.
    for (std::size_t thread = 0; thread < threads; ++thread) {
        try {
            threads_.emplace_back([this, thread] { run(thread == 0); });
        } catch (const std::system_error&) {
            break;
        }
    }
}

HandsCheckAhead::~HandsCheckAhead() {
    ending_.store(true);
    progress_.fetch_add(1);
    progress_.notify_all();
    for (auto& thread : threads_) thread.join();
}

HandsCheckAhead::Answer HandsCheckAhead::check(const File& file, HandsGeneration generation) {
    return check(file, generation, HandsWatch::create(file.source));
}

HandsCheckAhead::Answer HandsCheckAhead::check(const File& file, HandsGeneration generation, std::unique_ptr<HandsWatch> watch) {
    Answer answer;
    answer.watch = std::move(watch);
    try {
        answer.verdict =
            handsCheckOriginal(file.source, file.before, file.landed, file.loss, file.hadInvisible, generation, &answer.reading);
    } catch (...) {
        // A check that could not be made proves nothing: the source stays.
        answer.verdict = HandsCheck::unreadable(false);
    }
    return answer;
}

HandsCheckAhead::Answer HandsCheckAhead::take(std::size_t index) {
    if (threads_.empty()) return check(files_[index], generation_);
    Slot& slot = slots_[index];
    slot.ready.wait(0, std::memory_order_acquire);
    Answer answer = std::move(slot.answer);
    taken_.store(index + 1, std::memory_order_release);
    if (slot.large) largeTaken_.fetch_add(1, std::memory_order_release);
    // The threads hear of the run's progress once a block, and for each large file.
    if (slot.large || (index + 1) % blockSize == 0) {
        progress_.fetch_add(1, std::memory_order_release);
        progress_.notify_all();
    }
    return answer;
}

bool HandsCheckAhead::claimLarge(std::size_t& index) {
    std::size_t next = nextLarge_.load();
    for (;;) {
        if (next >= large_.size()) return false;
        std::size_t taken = taken_.load(std::memory_order_acquire);
        if (large_[next] >= taken + largeReach || next >= largeTaken_.load(std::memory_order_acquire) + largeAhead) return false;
        if (nextLarge_.compare_exchange_weak(next, next + 1)) break;
    }
    index = large_[next];
    return true;
}

bool HandsCheckAhead::claimSmall(std::size_t& first, std::size_t& end) {
    std::size_t next = nextSmallBlock_.load();
    for (;;) {
        if (next >= smallBlocks_) return false;
        if (small_[next * blockSize] >= taken_.load(std::memory_order_acquire) + smallAhead) return false;
        if (nextSmallBlock_.compare_exchange_weak(next, next + 1)) break;
    }
    first = next * blockSize;
    end = std::min(small_.size(), first + blockSize);
    return true;
}

void HandsCheckAhead::checkInto(std::size_t index, const platform::WatchGroup& watches) {
    // Once the run has been stopped or ended its answers are not wanted: no file
    // is read for them.
    Slot& slot = slots_[index];
    if (generation_.current() && !ending_.load(std::memory_order_relaxed))
        slot.answer = check(files_[index], generation_, HandsWatch::create(files_[index].source, watches));
    slot.ready.store(1, std::memory_order_release);
    slot.ready.notify_one();
}

void HandsCheckAhead::run(bool largeFirst) {
    // The run ends these watches while this thread makes the next ones: apart
    // from the other threads' they wait only for each other.
    platform::WatchGroup watches;
    for (;;) {
        unsigned seen = progress_.load(std::memory_order_acquire);
        if (ending_.load()) return;
        std::size_t index = 0, first = 0, end = 0;
        bool large = largeFirst ? claimLarge(index) : false;
        bool small = !large && claimSmall(first, end);
        if (!large && !small && !largeFirst) large = claimLarge(index);
        if (large) {
            checkInto(index, watches);
        } else if (small) {
            for (std::size_t at = first; at < end; ++at) checkInto(small_[at], watches);
        } else if (nextLarge_.load() >= large_.size() && nextSmallBlock_.load() >= smallBlocks_) {
            return;
        } else {
            progress_.wait(seen, std::memory_order_acquire);
        }
    }
}

} // namespace hands
