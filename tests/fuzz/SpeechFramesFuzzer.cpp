// Arbitrary bytes on a speech server's standard input: the serving loop must
// answer or end, never crash, and every reply must be one line of valid UTF-8.
#include "platform/core/Text.h"
#include "speech/frame/FrameProtocol.h"
#include "speech/frame/FrameServer.h"

#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

class EchoWorker : public speech::SegmentWorker {
public:
    std::size_t minimumSamples() const override { return 16; }
    std::string work(std::int64_t id, std::span<const float> samples) override {
        std::string text;
        for (float s : samples) text += static_cast<char>(static_cast<int>(s * 127.0f));
        return "{\"t\":\"text\",\"id\":" + std::to_string(id) + ",\"text\":" + speech::jsonString(text) + "}";
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    speech::jsonInt(input, "samples", -1);
    speech::frameIs(input, "segment");

    int in = memfd_create("input", 0);
    int out = memfd_create("output", 0);
    if (in < 0 || out < 0 || write(in, data, size) != static_cast<ssize_t>(size)) abort();
    lseek(in, 0, SEEK_SET);
    EchoWorker worker;
    speech::serveFrames(in, out, worker);

    off_t written = lseek(out, 0, SEEK_CUR);
    std::string replies(static_cast<std::size_t>(written), '\0');
    if (pread(out, replies.data(), replies.size(), 0) != written) abort();
    if (!platform::isValidUtf8(replies)) abort();
    close(in);
    close(out);
    return 0;
}
