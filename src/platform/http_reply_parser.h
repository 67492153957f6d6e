#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/interfaces.h"

namespace platform {

// Reads one HTTP/1.x reply off a byte stream, as it arrives, in any pieces.
// The bytes come from a server we do not control, so every length is
// checked before it is trusted: a head past kMaxHeadBytes or kMaxHeaderLines,
// a malformed status line, header or chunk, or a stream that ends early is a
// failure, never a crash or an unbounded buffer. The body is handed on as it
// is decoded (Content-Length, chunked, or up to the close); 1xx interim
// replies are skipped; a HEAD request's, a 204's and a 304's reply has none.
class HttpReplyParser {
public:
    static constexpr std::size_t kMaxHeadBytes = 64 * 1024;  // status line and headers, each head
    static constexpr std::size_t kMaxHeaderLines = 128;
    static constexpr std::size_t kMaxChunkLine = 4096;  // size and extensions
    static constexpr int kMaxInterimReplies = 8;

    enum class State { Head, Body, Done, Failed };
    // Gets the decoded body bytes in order; false stops the reading (a failure).
    using BodySink = std::function<bool(std::string_view)>;

    explicit HttpReplyParser(bool headRequest = false) : headRequest_(headRequest) {}

    // Reads what it can of `bytes`; returns how many it used. Once Done, the
    // rest belongs to no reply (a server that sends more than it announced).
    std::size_t feed(std::string_view bytes, const BodySink& body);
    // The peer closed the stream: ends a body read up to the close, or fails.
    void closed();

    [[nodiscard]] State state() const { return state_; }
    [[nodiscard]] bool done() const { return state_ == State::Done; }
    [[nodiscard]] bool failed() const { return state_ == State::Failed; }
    [[nodiscard]] const std::string& error() const { return error_; }
    // True until the first byte of a reply came (a reused connection the
    // server had already closed ends this way).
    [[nodiscard]] bool nothingReceived() const { return consumed_ == 0; }

    // Of the final reply, once its head is read.
    [[nodiscard]] int status() const { return status_; }
    [[nodiscard]] const std::vector<HttpHeader>& headers() const { return headers_; }
    [[nodiscard]] std::optional<std::string_view> header(std::string_view name) const;
    [[nodiscard]] std::optional<std::uint64_t> contentLength() const { return contentLength_; }
    // Whether the connection may carry another request after this reply.
    [[nodiscard]] bool keepAlive() const { return keepAlive_; }

private:
    enum class Body { None, Length, Chunked, UntilClose };
    enum class Step { ChunkSize, ChunkData, ChunkEnd, Trailers };

    std::size_t feedHead(std::string_view bytes);
    std::size_t feedBody(std::string_view bytes, const BodySink& body);
    std::size_t feedChunked(std::string_view bytes, const BodySink& body);
    std::optional<std::string_view> takeLine(std::string_view bytes, std::size_t& used, std::size_t limit);
    [[nodiscard]] std::size_t headRoom() const;
    bool headLine(std::string_view line);
    bool statusLine(std::string_view line);
    bool headerLine(std::string_view line);
    bool headEnded();
    bool bodyFraming();
    bool chunkSize(std::string_view line);
    bool deliver(std::string_view bytes, const BodySink& body);
    void fail(std::string why);
    void resetHead();

    bool headRequest_;
    State state_ = State::Head;
    std::string error_;
    std::uint64_t consumed_ = 0;
    std::string line_;             // a line not yet ended
    std::size_t headBytes_ = 0;    // of the current head (or trailer section)
    std::size_t headLines_ = 0;
    bool statusRead_ = false;
    int interim_ = 0;
    int status_ = 0;
    int minorVersion_ = 1;
    std::vector<HttpHeader> headers_;
    std::optional<std::uint64_t> contentLength_;
    bool keepAlive_ = false;
    Body body_ = Body::None;
    Step step_ = Step::ChunkSize;
    std::uint64_t left_ = 0;  // bytes of the body (Length) or the chunk still to come
};

// A TELVA_MAX_REPLY_MB value in bytes: whole MiB, 1 to 4096; nothing for
// anything else.
[[nodiscard]] std::optional<std::int64_t> replyLimitBytes(std::string_view megabytes);

}  // namespace platform
