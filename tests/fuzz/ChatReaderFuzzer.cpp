// The chat reader's readers of outside bytes: archived message bodies from the
// database, phone numbers from contacts and handles, and integer options.
#include "tools/chat-reader/ChatReaderOptions.h"
#include "tools/chat-reader/ContactBook.h"
#include "tools/chat-reader/StreamTypedText.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (auto text = tools::decodeStreamtypedString(bytes)) {
        // A stray byte is repaired to U+FFFD, three bytes in UTF-8.
        if (text->empty() || text->size() > 3 * size) __builtin_trap();
    }
    tools::ContactBook book;
    book.region = std::string("GB");
    book.byPhone.emplace("+442079460000", "Ada");
    (void)book.name(bytes);
    (void)tools::ContactBook::e164(bytes, std::string("US"));
    (void)tools::parseWholeNumber(bytes);
    return 0;
}
