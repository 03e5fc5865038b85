#include "speech/frame/FrameServer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace speech {
namespace {

// Records what it was given, and answers with the sample count.
class RecordingWorker : public SegmentWorker {
public:
    explicit RecordingWorker(std::size_t minimum) : minimum_(minimum) {}
    std::size_t minimumSamples() const override { return minimum_; }
    std::string work(std::int64_t id, std::span<const float> samples) override {
        // The samples are copied because the span points into a buffer that the server fills again
        // for the next segment.
        seen.emplace_back(samples.begin(), samples.end());
        buffers.push_back(samples.data());
        return "done " + std::to_string(id) + " " + std::to_string(samples.size());
    }
    std::vector<std::vector<float>> seen;
    std::vector<const float*> buffers;

private:
    std::size_t minimum_;
};

// Runs the serving loop over a pipe holding `input` and returns what it wrote.
std::string serve(const std::string& input, SegmentWorker& worker) {
    int in[2], out[2];
    EXPECT_EQ(pipe(in), 0);
    EXPECT_EQ(pipe(out), 0);
    // A pipe holds only a limited number of bytes, so input and output each get a thread; with one
    // thread for both ends, a full pipe would block for good.
    std::thread writer([&] {
        std::size_t done = 0;
        while (done < input.size()) {
            ssize_t n = write(in[1], input.data() + done, input.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        // Closing the write end is what the loop sees as the end of its input.
        close(in[1]);
    });
    std::string output;
    std::thread reader([&] {
        char buffer[4096];
        ssize_t n;
        while ((n = read(out[0], buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<std::size_t>(n));
    });
    serveFrames(in[0], out[1], worker);
    // The reader's loop ends only once the write end is closed, so this has to come before
    // reader.join().
    close(out[1]);
    writer.join();
    reader.join();
    close(in[0]);
    close(out[0]);
    return output;
}

std::string header(std::int64_t samples) { return "{\"t\":\"segment\",\"id\":1,\"samples\":" + std::to_string(samples) + "}\n"; }

// The server takes from its input only what it serves: after "shutdown" the
// rest of a shared input is still there for whoever reads it next.
TEST(FrameServer, ReadsNothingPastTheLastLineItServes) {
    std::string name = std::filesystem::temp_directory_path().string() + "/vesk-frames-XXXXXX";
    int fd = mkstemp(name.data());
    ASSERT_GE(fd, 0);
    // The open descriptor keeps the file alive without its name, so nothing is left behind even
    // when an assertion ends the test early.
    unlink(name.c_str());
    std::string bytes = {'\x00', '\x40', '\x00', '\x40'};
    std::string input = header(2) + bytes + "{\"t\":\"shutdown\"}\n" + "the rest";
    ASSERT_EQ(write(fd, input.data(), input.size()), static_cast<ssize_t>(input.size()));
    ASSERT_EQ(lseek(fd, 0, SEEK_SET), 0);
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    RecordingWorker worker(0);
    // No threads are needed here: the whole input is in the file, and the one short reply fits in
    // the pipe.
    serveFrames(fd, out[1], worker);
    EXPECT_EQ(lseek(fd, 0, SEEK_CUR), static_cast<off_t>(input.size() - std::string("the rest").size()));
    ASSERT_EQ(worker.seen.size(), 1u);
    close(fd);
    close(out[0]);
    close(out[1]);
}

TEST(FrameServer, ConvertsLittleEndianSamplesToFloats) {
    RecordingWorker worker(0);
    // As little-endian pairs these are -32768, 32767, 0, -1 and 16384. Dividing by 32768 is exact
    // in a float, so the results can be compared for equality.
    std::string bytes = {'\x00', '\x80', '\xff', '\x7f', '\x00', '\x00', '\xff', '\xff', '\x00', '\x40'};
    EXPECT_EQ(serve(header(5) + bytes, worker), "done 1 5\n");
    ASSERT_EQ(worker.seen.size(), 1u);
    EXPECT_EQ(worker.seen[0], (std::vector<float>{-1.0f, 32767.0f / 32768.0f, 0.0f, -1.0f / 32768.0f, 0.5f}));
}

TEST(FrameServer, PadsWithSilenceUpToTheWorkersMinimum) {
    RecordingWorker worker(6);
    std::string bytes = {'\x00', '\x40', '\x00', '\x40'};
    serve(header(2) + bytes + header(2) + bytes, worker);
    ASSERT_EQ(worker.seen.size(), 2u);
    EXPECT_EQ(worker.seen[1], (std::vector<float>{0.5f, 0.5f, 0, 0, 0, 0}));
}

// Looks, during a later segment, at the part of the reused buffer that an
// earlier, longer segment filled.
class LeftoverWorker : public SegmentWorker {
public:
    std::string work(std::int64_t, std::span<const float> samples) override {
        if (!first_) {
            first_ = samples.data();
            firstSize_ = samples.size();
        } else {
            reused = samples.data() == first_;
            // Reading past the end of the span is valid only while the buffer is the same one,
            // which held firstSize_ samples before. For segments of 1000 and 100 samples this
            // looks at indexes 100 to 999.
            for (std::size_t i = samples.size(); reused && i < firstSize_; ++i) leftover = leftover || first_[i] != 0.0f;
        }
        return "ok";
    }
    bool reused = false;
    bool leftover = false;

private:
    const float* first_ = nullptr;
    std::size_t firstSize_ = 0;
};

TEST(FrameServer, ReusesItsBufferAndLeavesNoAudioOfEarlierSegments) {
    LeftoverWorker worker;
    std::string loud(2000, '\x40');
    std::string quiet(200, '\x40');
    serve(header(1000) + loud + header(100) + quiet, worker);
    // Without reuse the worker never looks for leftovers, so the second check means something only
    // when this one holds.
    EXPECT_TRUE(worker.reused) << "a smaller segment needs no new buffer";
    EXPECT_FALSE(worker.leftover);
}

TEST(FrameServer, AnswersLinesAfterAWrongRateAndCarriageReturns) {
    RecordingWorker worker(0);
    // The four bytes after the 8000 Hz header have to be skipped for the ping to be seen as a
    // line. Carriage returns are dropped wherever they stand, but a line feed still ends a line,
    // so "seg\r\nment" becomes two unknown lines while "segm\rent" is a segment.
    std::string input = "{\"t\":\"segment\",\"id\":4,\"samples\":2,\"rate\":8000}\r\n" + std::string(4, '\x01') +
                        "{\"t\":\"ping\"}\n" + "{\"t\":\"seg\r\nment\"}\n" +
                        "\r{\"t\":\"segm\rent\",\"id\":9,\"samp\rles\":1}\n" + std::string(2, '\x00');
    EXPECT_EQ(serve(input, worker), "{\"t\":\"error\",\"id\":4,\"msg\":\"unsupported_sample_rate\"}\ndone 9 1\n");
}

} // namespace
} // namespace speech
