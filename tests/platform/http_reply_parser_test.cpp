// The HTTP/1 reply reader of the desktop client, on byte streams a server
// might send: whole or one byte at a time, it reads the same reply, and
// every malformed, oversized or cut-short stream ends as a failure.

#include <string>

#include <gtest/gtest.h>

#include "platform/http_reply_parser.h"

namespace {

using platform::HttpReplyParser;
using State = HttpReplyParser::State;

// Body and used add up over the feeds; state, status and keepAlive are copied from the parser
// once, after the last feed and any close.
struct Read {
    State state = State::Head;
    int status = 0;
    std::string body{};
    bool keepAlive = false;
    std::size_t used = 0;  // bytes taken of the input
};

// Feeds `wire` in pieces of `piece` bytes (0: all at once), then reports the
// close when `close` is set.
Read readReply(const std::string& wire, std::size_t piece, bool close, bool head = false) {
    // Each call gets a fresh parser, so no case inherits state from the one before. The flag marks
    // the reply to a HEAD request, which ends at its blank line.
    HttpReplyParser parser(head);
    Read out;
    // Appends rather than assigns, since one body can arrive over several calls. Returning true
    // lets the parser go on; the refused case at the end shows that false makes it fail.
    const auto sink = [&](std::string_view bytes) {
        out.body.append(bytes);
        return true;
    };
    // An empty wire gives a step of 0, which would loop for ever if the loop were entered; its
    // size check is already false at the start, so the parser then sees only the close.
    const std::size_t step = piece == 0 ? wire.size() : piece;
    // The position moves by the piece size, not by what feed returns, so a parser that took less
    // than a whole piece before finishing would lose bytes. Such a loss shows up in used. The last
    // piece may be short, as substr stops at the end of the wire.
    for (std::size_t at = 0; at < wire.size() && !parser.done() && !parser.failed(); at += step)
        out.used += parser.feed(std::string_view(wire).substr(at, step), sink);
    // Comes after all the feeds, because a reply with neither length nor chunks is complete only
    // once the connection closes. The same call turns an unfinished head, length or chunk into a
    // failure.
    if (close) parser.closed();
    out.state = parser.state();
    out.status = parser.status();
    out.keepAlive = parser.keepAlive();
    return out;
}

// Every field passed in must bring its own line ending, as the last one added here is the blank
// line that ends the head. "Content-Length: 5\r\n" therefore gives a status line, one header and
// the blank line, with the body appended by the caller.
std::string head(const std::string& fields) { return "HTTP/1.1 200 OK\r\n" + fields + "\r\n"; }

TEST(HttpReplyParserTest, ReadsEachFramingTheSameInAnyPieces) {
    const struct {
        const char* name;
        std::string wire;
        // True only for the reply whose body runs to the close; the others must reach Done from
        // their bytes alone, with the connection still open.
        bool close;
        int status;
        std::string body;
        bool keepAlive;
    } cases[] = {
        {"Content-Length", head("Content-Type: text/plain\r\nContent-Length: 5\r\n") + "hello", false, 200, "hello", true},
        {"no reason phrase, empty body", "HTTP/1.1 404\r\nContent-Length: 0\r\n\r\n", false, 404, "", true},
        {"chunks with extensions and trailers",
         head("Transfer-Encoding: chunked\r\n") + "5;name=x\r\nhello\r\n6\r\n world\r\n0\r\nX-Checksum: 1\r\n\r\n", false,
         200, "hello world", true},
        {"chunk sizes in either case", head("Transfer-Encoding: Chunked\r\n") + "A\r\n0123456789\r\na\r\nabcdefghij\r\n0\r\n\r\n",
         false, 200, "0123456789abcdefghij", true},
        {"interim replies skipped", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </a>\r\n\r\n" +
                                        head("Content-Length: 2\r\n") + "ok", false, 200, "ok", true},
        {"204 has no body whatever it says", "HTTP/1.1 204 No Content\r\nContent-Length: 10\r\n\r\n", false, 204, "", true},
        {"304 likewise", "HTTP/1.1 304 Not Modified\r\nTransfer-Encoding: chunked\r\n\r\n", false, 304, "", true},
        {"body up to the close", "HTTP/1.0 500 Error\r\n\r\n<html>caído</html>", true, 500, "<html>caído</html>", false},
        {"Connection: close", head("Connection: keep-alive, close\r\nContent-Length: 1\r\n") + "x", false, 200, "x", false},
        {"bare line feeds", "HTTP/1.1 200 OK\nContent-Length: 3\n\nabc", false, 200, "abc", true},
        {"the same length twice", head("Content-Length: 2\r\nContent-Length: 2\r\n") + "ab", false, 200, "ab", true},
        {"both framings: read by chunks, not kept", head("Content-Length: 3\r\nTransfer-Encoding: chunked\r\n") + "3\r\nabc\r\n0\r\n\r\n",
         false, 200, "abc", false},
    };
    for (const auto& c : cases) {
        // Single bytes split every line ending and chunk size. Pieces of 7 cut across line
        // boundaries instead: a reply made with head() and a Content-Length begins as "HTTP/1.",
        // "1 200 O", then "K", the line ending and "Cont".
        for (const std::size_t piece : {std::size_t(0), std::size_t(1), std::size_t(7)}) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
            const Read read = readReply(c.wire, piece, c.close);
            EXPECT_EQ(read.state, State::Done);
            EXPECT_EQ(read.status, c.status);
            EXPECT_EQ(read.body, c.body);
            EXPECT_EQ(read.keepAlive, c.keepAlive);
            // Nothing may be left over, not even the blank line after the last chunk: on a kept
            // connection a leftover byte would be read as the start of the next reply.
            EXPECT_EQ(read.used, c.wire.size());
        }
    }
}

TEST(HttpReplyParserTest, HostileOrBrokenStreamsFail) {
    // The value alone fills the whole allowance, so the status line and the header's name push the
    // head past it.
    const std::string bigValue(HttpReplyParser::kMaxHeadBytes, 'v');
    std::string manyLines;
    // The <= makes one line more than the limit, numbered from X-0 so that no name repeats. The
    // interim replies below go one over their limit in the same way.
    for (std::size_t i = 0; i <= HttpReplyParser::kMaxHeaderLines; ++i) manyLines += "X-" + std::to_string(i) + ": 1\r\n";
    std::string manyInterim;
    for (int i = 0; i <= HttpReplyParser::kMaxInterimReplies; ++i) manyInterim += "HTTP/1.1 100 Continue\r\n\r\n";
    const struct {
        const char* name;
        std::string wire;
        // True only for the last four cases, whose bytes are acceptable as far as they go and fail
        // because they are cut short. The others must fail without a close, or a client would sit
        // waiting on a bad stream.
        bool close;
    } cases[] = {
        {"another protocol", "HTTP/2 200\r\n\r\n", false},
        {"not HTTP at all", "SSH-2.0-OpenSSH_9.2\r\n", false},
        {"two-digit status", "HTTP/1.1 20 OK\r\n\r\n", false},
        {"status below 100", "HTTP/1.1 099 Odd\r\n\r\n", false},
        {"a header without a colon", head("Content-Length 5\r\n"), false},
        {"a folded header line", head("X-A: 1\r\n continued\r\n"), false},
        {"a space in a header name", head("Content Length: 1\r\n"), false},
        {"a carriage return inside a line", head("X-A: 1\r2\r\n"), false},
        {"a head past its bound", head("X-Big: " + bigValue + "\r\n"), false},
        {"too many header lines", head(manyLines), false},
        {"endless interim replies", manyInterim, false},
        {"a protocol switch nobody asked for", "HTTP/1.1 101 Switching Protocols\r\nUpgrade: h2c\r\n\r\n", false},
        {"a length that is no number", head("Content-Length: abc\r\n"), false},
        {"a negative length", head("Content-Length: -1\r\n"), false},
        {"a length past 64 bits", head("Content-Length: 99999999999999999999\r\n"), false},
        {"two different lengths", head("Content-Length: 2\r\nContent-Length: 3\r\n") + "abc", false},
        {"a coding we never offered", head("Transfer-Encoding: gzip\r\n") + "\x1f\x8b", false},
        {"a chunk size that is no number", head("Transfer-Encoding: chunked\r\n") + "zz\r\nhello\r\n", false},
        {"a chunk size past 60 bits", head("Transfer-Encoding: chunked\r\n") + "1000000000000000000\r\n", false},
        {"a chunk longer than its size", head("Transfer-Encoding: chunked\r\n") + "5\r\nhelloXX\r\n0\r\n\r\n", false},
        {"an endless chunk-size line", head("Transfer-Encoding: chunked\r\n") + std::string(8192, '1'), false},
        {"a malformed trailer", head("Transfer-Encoding: chunked\r\n") + "0\r\nno colon\r\n\r\n", false},
        {"closed before anything", "", true},
        {"closed inside the head", "HTTP/1.1 200 OK\r\nContent-Le", true},
        {"body shorter than its length", head("Content-Length: 10\r\n") + "hello", true},
        {"closed between chunks", head("Transfer-Encoding: chunked\r\n") + "5\r\nhello\r\n", true},
    };
    for (const auto& c : cases) {
        for (const std::size_t piece : {std::size_t(0), std::size_t(1)}) {
            SCOPED_TRACE(std::string(c.name) + (piece ? ", byte by byte" : ", at once"));
            // Only the state is compared, since a status or part of a body may have been read
            // before the fault was reached.
            EXPECT_EQ(readReply(c.wire, piece, c.close).state, State::Failed);
        }
    }
}

// What the client decides from besides the body: the stream ended before a
// reply (a kept-alive connection already closed), a huge announced chunk is
// read as it comes without trusting its size, a HEAD reply has no body, and
// bytes after the reply are left untouched.
TEST(HttpReplyParserTest, ReportsWhatTheConnectionNeedsToKnow) {
    // Driven directly rather than through readReply, because Read does not carry nothingReceived.
    HttpReplyParser stale;
    stale.closed();
    EXPECT_TRUE(stale.failed());
    EXPECT_TRUE(stale.nothingReceived());

    // The size is fifteen hex digits, 2^60 - 1, which still fits the 60 bits allowed. With three
    // bytes delivered the chunk is far from complete, so the state stays at Body.
    const Read huge = readReply(head("Transfer-Encoding: chunked\r\n") + "fffffffffffffff\r\nabc", 0, false);
    EXPECT_EQ(huge.state, State::Body);
    EXPECT_EQ(huge.body, "abc");

    // The length of 100 is announced but not waited for: the parser is done at the blank line,
    // with no close reported.
    const Read headReply = readReply(head("Content-Length: 100\r\n"), 0, false, true);
    EXPECT_EQ(headReply.state, State::Done);
    EXPECT_EQ(headReply.body, "");

    const std::string reply = head("Content-Length: 2\r\n") + "ok";
    // Everything goes in as one piece, so the parser itself has to stop after "ok" and leave the
    // 17 bytes of the next status line uncounted.
    const Read extra = readReply(reply + "HTTP/1.1 200 OK\r\n", 0, false);
    EXPECT_EQ(extra.state, State::Done);
    EXPECT_EQ(extra.used, reply.size());

    HttpReplyParser refused;
    (void)refused.feed(head("Content-Length: 4\r\n") + "body", [](std::string_view) { return false; });
    EXPECT_TRUE(refused.failed());
    // The head was read before the sink refused the body, so the status survives the failure.
    EXPECT_EQ(refused.status(), 200);

    // An empty sink is enough here, as a length of 0 leaves no body to hand over.
    HttpReplyParser headers;
    (void)headers.feed(head("content-length: 0\r\nLocation:  /landed \r\n"), {});
    // Names match in any case and the spaces around the value are dropped. The fallbacks, here and
    // for the length, differ from the expected values, so a missing header fails the check.
    EXPECT_EQ(headers.header("LOCATION").value_or("(none)"), "/landed");
    EXPECT_EQ(headers.contentLength().value_or(99), 0u);
}

}  // namespace
