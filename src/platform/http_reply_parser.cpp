/*
 * Parses an HTTP/1 reply fed in pieces of any size, passing body bytes to a sink as they arrive.
 * feed() moves from Head to Body to Done, with Failed reachable from either of the first two, and
 * stops taking bytes once the reply is done or failed. Lines split across pieces are collected in
 * line_, which the head and the chunk framing share, so it must be cleared after each finished
 * line. The end of the head decides how the body is delimited. When the connection ends, closed()
 * must be called, because some bodies end only there.
 */
#include "platform/http_reply_parser.h"

#include <algorithm>
#include <charconv>

namespace platform {

namespace {

// Folds ASCII letters only, so comparing header names does not depend on the locale.
char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool sameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lower(x) == lower(y);
           });
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The characters of a header name (a token).
bool isTokenChar(char c) {
    if (isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// Whether a comma-separated header value lists `token`.
bool listsToken(std::string_view value, std::string_view token) {
    // For "keep-alive, Close" the first piece fails, the second is trimmed to "Close" and matches
    // "close" regardless of case.
    while (!value.empty()) {
        const auto comma = value.find(',');
        if (sameText(trimmed(value.substr(0, comma)), token)) return true;
        if (comma == std::string_view::npos) break;
        value.remove_prefix(comma + 1);
    }
    return false;
}

// A decimal length; nullopt for anything else, or one past what fits.
std::optional<std::uint64_t> decimal(std::string_view text) {
    // Eighteen digits stay below 10^18, which fits in 64 bits, so the loop needs no overflow
    // check. Signs and inner blanks are refused as non-digits.
    if (text.empty() || text.size() > 18) return std::nullopt;
    std::uint64_t n = 0;
    for (const char c : text) {
        if (!isDigit(c)) return std::nullopt;
        n = n * 10 + std::uint64_t(c - '0');
    }
    return n;
}

int hexDigit(char c) {
    if (isDigit(c)) return c - '0';
    if (lower(c) >= 'a' && lower(c) <= 'f') return lower(c) - 'a' + 10;
    return -1;
}

}  // namespace

std::size_t HttpReplyParser::feed(std::string_view bytes, const BodySink& body) {
    std::size_t used = 0;
    while (used < bytes.size() && (state_ == State::Head || state_ == State::Body)) {
        const auto rest = bytes.substr(used);
        const std::size_t n = state_ == State::Head ? feedHead(rest) : feedBody(rest, body);
        used += n;
        consumed_ += n;
        // Without this stop, a step that takes no bytes would repeat forever on the same input.
        if (n == 0) break;  // nothing more can be taken from these bytes
    }
    return used;
}

void HttpReplyParser::closed() {
    if (state_ == State::Head) return fail(nothingReceived() ? "closed before replying" : "closed inside the reply head");
    if (state_ != State::Body) return;
    // Closing is a proper end only for a body without a length or chunks. With any other framing,
    // bytes are still owed.
    if (body_ == Body::UntilClose) {
        state_ = State::Done;
        return;
    }
    fail("closed before the end of the body");
}

// Returns the first match. The view points into headers_, so it lasts only as long as that entry
// does.
std::optional<std::string_view> HttpReplyParser::header(std::string_view name) const {
    for (const auto& h : headers_)
        if (sameText(h.name, name)) return std::string_view(h.value);
    return std::nullopt;
}

// Collects one line across pieces; a line past `limit` bytes is a failure.
// The line comes back without its LF and an optional CR before it.
std::optional<std::string_view> HttpReplyParser::takeLine(std::string_view bytes, std::size_t& used,
                                                          std::size_t limit) {
    const auto end = bytes.find('\n');
    const auto piece = bytes.substr(0, end);
    // The limit covers the whole line so far, counting a CR but not the LF. It is checked before
    // appending, so line_ never grows past it.
    if (line_.size() + piece.size() > limit) {
        fail("a line of the reply is too long");
        used = bytes.size();
        return std::nullopt;
    }
    line_.append(piece);
    if (end == std::string_view::npos) {
        used = bytes.size();
        return std::nullopt;
    }
    used = end + 1;
    // The view refers to line_, so the caller must finish with it before clearing line_.
    std::string_view line(line_);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

std::size_t HttpReplyParser::feedHead(std::string_view bytes) {
    std::size_t used = 0;
    while (state_ == State::Head && used < bytes.size()) {
        std::size_t n = 0;
        const auto line = takeLine(bytes.substr(used), n, headRoom());
        used += n;
        // Counted before headLine() runs, because an interim reply resets headBytes_ to 0 there
        // and the next head must start from that.
        headBytes_ += n;
        if (!line) break;
        const bool ok = headLine(*line);
        line_.clear();
        if (!ok) break;
    }
    return used;
}

// What is left of the head's bound for the line being collected.
std::size_t HttpReplyParser::headRoom() const {
    // headBytes_ already includes the unfinished part held in line_, and takeLine() counts that
    // part again. With 120 bytes read and 20 of them in line_, 100 belong to ended lines, leaving
    // kMaxHeadBytes - 100.
    const std::size_t before = headBytes_ - std::min(headBytes_, line_.size());  // lines already ended
    return kMaxHeadBytes - std::min(before, kMaxHeadBytes);
}

bool HttpReplyParser::headLine(std::string_view line) {
    // takeLine() has already removed one CR at the end, so a CR found here lies inside the line.
    if (line.find('\r') != std::string_view::npos || line.find('\0') != std::string_view::npos) {
        fail("a control character in the reply head");
        return false;
    }
    if (!statusRead_) return line.empty() || statusLine(line);  // blank lines before a reply are skipped
    if (line.empty()) return headEnded();
    return headerLine(line);
}

// "HTTP/1.x 200 reason"; the reason may be empty or missing.
bool HttpReplyParser::statusLine(std::string_view line) {
    // The length test comes first because the indexes reach line[11]; "HTTP/1.1 200" is exactly 12
    // characters. A thirteenth character must be a space, so a four-digit status is refused.
    const bool shaped = line.size() >= 12 && line.substr(0, 7) == "HTTP/1." && isDigit(line[7]) && line[8] == ' ' &&
                        isDigit(line[9]) && isDigit(line[10]) && isDigit(line[11]) &&
                        (line.size() == 12 || line[12] == ' ');
    if (!shaped || line[9] == '0') {
        fail("not an HTTP/1 status line");
        return false;
    }
    minorVersion_ = line[7] - '0';
    status_ = (line[9] - '0') * 100 + (line[10] - '0') * 10 + (line[11] - '0');
    statusRead_ = true;
    return true;
}

bool HttpReplyParser::headerLine(std::string_view line) {
    const auto colon = line.find(':');
    const auto name = line.substr(0, colon);
    if (++headLines_ > kMaxHeaderLines) {
        fail("too many header lines");
        return false;
    }
    // A line starting with a blank continues the previous one: an obsolete
    // form that hides headers from some readers, so it is refused.
    if (colon == std::string_view::npos || name.empty() || !std::all_of(name.begin(), name.end(), isTokenChar)) {
        fail("a malformed header line");
        return false;
    }
    // Trailers pass the same count and name checks but are not stored, so headers_ stays as it was
    // when the body began.
    if (step_ != Step::Trailers || body_ != Body::Chunked)
        headers_.push_back({std::string(name), std::string(trimmed(line.substr(colon + 1)))});
    return true;
}

bool HttpReplyParser::headEnded() {
    // Interim replies are dropped and parsing goes on with the next status line. resetHead()
    // leaves interim_ alone, so the limit holds across all of them.
    if (status_ >= 100 && status_ < 200) {
        if (status_ == 101 || ++interim_ > kMaxInterimReplies) {
            fail(status_ == 101 ? "a protocol switch nobody asked for" : "too many interim replies");
            return false;
        }
        resetHead();
        return true;
    }
    // HTTP/1.0 replies are not kept alive, whatever their Connection header says; later versions
    // are unless it lists "close".
    keepAlive_ = minorVersion_ >= 1;
    for (const auto& h : headers_)
        if (sameText(h.name, "Connection") && listsToken(h.value, "close")) keepAlive_ = false;
    if (!bodyFraming()) return false;
    state_ = body_ == Body::None ? State::Done : State::Body;
    return true;
}

// How the body is delimited: chunks, a length, or the close.
bool HttpReplyParser::bodyFraming() {
    bool chunked = false, otherCoding = false;
    for (const auto& h : headers_) {
        if (sameText(h.name, "Transfer-Encoding")) {
            // A second "chunked" header turns chunked back to false and sets otherCoding, so a
            // doubled coding is refused. otherCoding stays set: "gzip" followed by "chunked" is
            // refused too.
            chunked = sameText(trimmed(h.value), "chunked") && !chunked;
            otherCoding = otherCoding || !chunked;
        } else if (sameText(h.name, "Content-Length")) {
            const auto length = decimal(trimmed(h.value));
            // Repeated lengths are accepted if they agree; 5 and then 7 fails.
            if (!length || (contentLength_ && *contentLength_ != *length)) {
                fail("a malformed Content-Length");
                return false;
            }
            contentLength_ = length;
        }
    }
    // These replies have no body whatever their headers announce, so this test comes before the
    // framing ones. A malformed length has already failed above.
    if (headRequest_ || status_ == 204 || status_ == 304) {
        body_ = Body::None;
    } else if (otherCoding) {
        fail("a transfer coding other than chunked");  // we never offer one
        return false;
    } else if (chunked) {
        body_ = Body::Chunked;
        step_ = Step::ChunkSize;
        // Both framings at once is how replies are smuggled: read this one
        // by its chunks, but trust nothing after it on this connection.
        if (contentLength_) keepAlive_ = false;
        contentLength_.reset();
    } else if (contentLength_) {
        body_ = *contentLength_ == 0 ? Body::None : Body::Length;
        left_ = *contentLength_;
    } else {
        body_ = Body::UntilClose;
        keepAlive_ = false;
    }
    return true;
}

std::size_t HttpReplyParser::feedBody(std::string_view bytes, const BodySink& body) {
    switch (body_) {
        case Body::None: return 0;
        case Body::UntilClose: return deliver(bytes, body) ? bytes.size() : 0;
        case Body::Chunked: return feedChunked(bytes, body);
        case Body::Length: {
            // With 10 bytes left and 14 offered, 10 are taken and the state becomes Done. feed()
            // then returns with the other 4 unused.
            const auto n = std::size_t(std::min<std::uint64_t>(left_, bytes.size()));
            if (!deliver(bytes.substr(0, n), body)) return n;
            left_ -= n;
            if (left_ == 0) state_ = State::Done;
            return n;
        }
    }
    return 0;
}

std::size_t HttpReplyParser::feedChunked(std::string_view bytes, const BodySink& body) {
    std::size_t used = 0;
    while (state_ == State::Body && used < bytes.size()) {
        const auto rest = bytes.substr(used);
        if (step_ == Step::ChunkData) {
            // Chunk data goes to the sink in whatever pieces arrive; left_ carries the remainder
            // over to the next call.
            const auto n = std::size_t(std::min<std::uint64_t>(left_, rest.size()));
            used += n;
            if (!deliver(rest.substr(0, n), body)) break;
            left_ -= n;
            if (left_ == 0) step_ = Step::ChunkEnd;
            continue;
        }
        std::size_t n = 0;
        // After chunk data only a line end may follow, so the limit of 1 leaves room for just the
        // CR. Trailers share the head's byte bound.
        const std::size_t limit = step_ == Step::ChunkSize ? kMaxChunkLine
                                  : step_ == Step::ChunkEnd ? 1
                                                            : headRoom();
        const auto line = takeLine(rest, n, limit);
        used += n;
        if (step_ == Step::Trailers) headBytes_ += n;
        if (!line) break;
        bool ok = true;
        if (step_ == Step::ChunkSize) {
            ok = chunkSize(*line);
        } else if (step_ == Step::ChunkEnd) {
            ok = line->empty();
            if (!ok) fail("a chunk longer than its size");
            step_ = Step::ChunkSize;
        } else if (line->empty()) {
            state_ = State::Done;
        } else {
            ok = headLine(*line);  // a trailer: checked like a header, not kept
        }
        line_.clear();
        if (!ok) break;
    }
    return used;
}

// "1a2b" with optional ";extensions"; 0 ends the body (trailers follow).
bool HttpReplyParser::chunkSize(std::string_view line) {
    // "1a2b;x=1" is cut to "1a2b", which gives 6699. Digits of either case are accepted.
    const auto digits = trimmed(line.substr(0, line.find(';')));
    if (digits.empty() || digits.size() > 15) {  // 15 hex digits: 2^60, far past any bound
        fail("a malformed chunk size");
        return false;
    }
    std::uint64_t size = 0;
    for (const char c : digits) {
        const int d = hexDigit(c);
        if (d < 0) {
            fail("a malformed chunk size");
            return false;
        }
        size = size * 16 + std::uint64_t(d);
    }
    left_ = size;
    if (size > 0) {
        step_ = Step::ChunkData;
    } else {
        step_ = Step::Trailers;
        // Trailers get a fresh allowance of bytes and lines, independent of what the head used.
        headBytes_ = 0;
        headLines_ = 0;
    }
    return true;
}

bool HttpReplyParser::deliver(std::string_view bytes, const BodySink& body) {
    // The sink is not called for empty pieces, and without a sink the body is read and discarded.
    // A sink returning false fails the reply.
    if (bytes.empty() || !body || body(bytes)) return true;
    fail("the body was refused");
    return false;
}

void HttpReplyParser::fail(std::string why) {
    // Leaving Head or Body stops the feeding loops, and a later closed() keeps the first error.
    state_ = State::Failed;
    error_ = std::move(why);
}

void HttpReplyParser::resetHead() {
    statusRead_ = false;
    status_ = 0;
    headers_.clear();
    headBytes_ = 0;
    headLines_ = 0;
    contentLength_.reset();
}

std::optional<std::int64_t> replyLimitBytes(std::string_view megabytes) {
    constexpr std::int64_t kMost = 4096;
    std::int64_t value = 0;
    const auto* end = megabytes.data() + megabytes.size();
    const auto [at, error] = std::from_chars(megabytes.data(), end, value);
    // The whole text must be a number from 1 to 4096, so "12MB" is refused because parsing stops
    // before the end. The upper bound also keeps the product small: 4096 gives 4294967296 bytes.
    if (megabytes.empty() || error != std::errc() || at != end || value < 1 || value > kMost) return std::nullopt;
    return value * 1024 * 1024;
}

}  // namespace platform
