// The desktop client's HTTP/1 reply reader fed arbitrary byte streams. The
// first byte chooses whether the request was a HEAD and the size of the
// pieces the stream arrives in; the rest is what the server sent, followed by
// the close. Whatever the bytes, reading them in pieces must end exactly as
// reading them at once, the body can never hold more than was sent, and the
// end is a whole reply or a failure.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "fuzz_support.h"
#include "platform/http_reply_parser.h"

namespace {

using platform::HttpReplyParser;

struct Read {
    HttpReplyParser::State state;
    int status;
    bool keepAlive;
    std::string body;
};

Read readAll(std::string_view stream, bool head, std::size_t piece) {
    HttpReplyParser parser(head);
    std::string body;
    const auto sink = [&](std::string_view bytes) {
        body.append(bytes);
        return true;
    };
    for (std::size_t at = 0; at < stream.size(); at += piece) {
        const auto part = stream.substr(at, piece);
        const bool open = !parser.done() && !parser.failed();
        const std::size_t used = parser.feed(part, sink);
        fuzz::check(used <= part.size(), "never more used than given");
        fuzz::check(open || used == 0, "nothing is read after the end");
        if (!open) break;
    }
    parser.closed();
    return {parser.state(), parser.status(), parser.keepAlive(), std::move(body)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const std::uint8_t first = bytes.empty() ? 0 : bytes[0];
    const std::string_view stream = fuzz::asText(bytes.empty() ? bytes : bytes.subspan(1));
    const bool head = (first & 0x80) != 0;
    const std::size_t piece = std::size_t(first & 0x7F) + 1;

    const Read whole = readAll(stream, head, stream.size() + 1);
    const Read pieces = readAll(stream, head, piece);
    fuzz::check(whole.state == pieces.state && whole.status == pieces.status && whole.body == pieces.body &&
                    whole.keepAlive == pieces.keepAlive,
                "pieces are read exactly as the whole");
    using State = HttpReplyParser::State;
    fuzz::check(whole.state == State::Done || whole.state == State::Failed, "after the close: a reply or a failure");
    fuzz::check(whole.body.size() <= stream.size(), "no body byte that was not sent");
    if (whole.state == State::Done) {
        fuzz::check(whole.status >= 200 && whole.status <= 999, "a whole reply has a final status");
        fuzz::check(!head || whole.body.empty(), "a HEAD reply has no body");
    }
    return 0;
}
