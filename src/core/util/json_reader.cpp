#include "core/util/json_reader.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/util/numbers.h"

namespace core::util {

namespace {

using platform::Json;

// Reads one text; the open containers are kept on a stack of our own, so
// however deep the nesting, the call stack stays flat.
class Reader {
public:
    Reader(const char* begin, const char* end, std::size_t maxDepth) : p_(begin), end_(end), maxDepth_(maxDepth) {}

    bool read(Json& root) {
        if (!skipByteOrderMark()) return false;
        Json* target = &root;  // where the next value goes
        while (target) {
            if (!skipSpace()) return false;
            const char c = *p_;
            if (c == '{' || c == '[') {
                // The open container makes one more level: refused before it is built.
                if (stack_.size() >= maxDepth_) return false;
                ++p_;
                *target = c == '{' ? Json::object() : Json::array();
                if (!skipSpace()) return false;
                if (*p_ != (c == '{' ? '}' : ']')) {
                    // Not empty: it stays open, and its first element is read next.
                    stack_.push_back(target);
                    target = next(*target);
                    if (!target) return false;
                    continue;
                }
                ++p_;
            } else if (!scalar(*target)) {
                return false;
            }
            // A value is complete: close the containers it completes, up to
            // the one that takes another element.
            target = nullptr;
            while (!stack_.empty() && !target) {
                if (!skipSpace()) return false;
                Json& top = *stack_.back();
                const char d = *p_++;
                if (d == ',') {
                    target = next(top);
                    if (!target) return false;
                } else if (d == (top.is_object() ? '}' : ']')) {
                    stack_.pop_back();
                } else {
                    return false;
                }
            }
        }
        skipSpace();
        return p_ == end_;
    }

private:
    // ---- values

    bool scalar(Json& out) {
        switch (*p_) {
            case '"': {
                std::string text;
                if (!string(text)) return false;
                out = std::move(text);
                return true;
            }
            case 't': return literal("true", out, true);
            case 'f': return literal("false", out, false);
            case 'n': return literal("null", out, nullptr);
            default: return number(out);
        }
    }

    // The slot of the next element of an open container: a new array
    // element, or the member named by the key that comes next.
    Json* next(Json& container) {
        if (container.is_array()) return &container.get_ref<Json::array_t&>().emplace_back();
        return member(container);
    }

    // "key": — the slot of the member named by the key (the last of
    // duplicates wins, as the value is assigned over the earlier one).
    Json* member(Json& object) {
        if (!skipSpace() || *p_ != '"' || !string(key_)) return nullptr;
        if (!skipSpace() || *p_ != ':') return nullptr;
        ++p_;
        return &object.get_ref<Json::object_t&>()[std::move(key_)];
    }

    template <class T>
    bool literal(std::string_view word, Json& out, T value) {
        if (std::size_t(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word) return false;
        p_ += word.size();
        out = value;
        return true;
    }

    // ---- numbers

    bool number(Json& out) {
        const char* start = p_;
        if (p_ < end_ && *p_ == '-') ++p_;
        if (p_ == end_) return false;
        if (*p_ == '0') ++p_;
        else if (!digits()) return false;
        bool fraction = false;
        if (p_ < end_ && *p_ == '.') {
            ++p_;
            if (!digits()) return false;
            fraction = true;
        }
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            ++p_;
            if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (!digits()) return false;
            fraction = true;
        }
        if (!fraction && integer(start, out)) return true;
        return floating(start, out);
    }

    bool digits() {
        const char* start = p_;
        while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
        return p_ != start;
    }

    bool integer(const char* start, Json& out) const {
        if (*start == '-') {
            std::int64_t v = 0;
            const auto [end, error] = std::from_chars(start, p_, v);
            if (error != std::errc() || end != p_) return false;
            out = Json::number_integer_t(v);
        } else {
            std::uint64_t v = 0;
            const auto [end, error] = std::from_chars(start, p_, v);
            if (error != std::errc() || end != p_) return false;
            out = Json::number_unsigned_t(v);
        }
        return true;
    }

    bool floating(const char* start, Json& out) const {
        double v = 0;
        // Out of range still sets v: infinity (rejected below), or zero for
        // an underflow, as strtod reads it.
        const auto [end, error] = readDouble(start, p_, v);
        if ((error != std::errc() && error != std::errc::result_out_of_range) || end != p_) return false;
        if (!std::isfinite(v)) return false;  // too large for a double: rejected
        out = v;
        return true;
    }

    // ---- strings

    bool string(std::string& out) {
        ++p_;  // the opening quote
        out.clear();
        const char* run = p_;  // bytes copied in one piece up to the next escape
        while (p_ < end_) {
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                out.append(run, p_);
                ++p_;
                return true;
            }
            if (c == '\\') {
                out.append(run, p_);
                ++p_;
                if (!escape(out)) return false;
                run = p_;
            } else if (c < 0x20) {
                return false;  // control characters must be escaped
            } else if (c < 0x80) {
                ++p_;
            } else if (const std::size_t n = utf8Length(); n > 0) {
                p_ += n;
            } else {
                return false;
            }
        }
        return false;  // no closing quote
    }

    bool escape(std::string& out) {
        if (p_ == end_) return false;
        const char c = *p_++;
        switch (c) {
            case '"': out += '"'; return true;
            case '\\': out += '\\'; return true;
            case '/': out += '/'; return true;
            case 'b': out += '\b'; return true;
            case 'f': out += '\f'; return true;
            case 'n': out += '\n'; return true;
            case 'r': out += '\r'; return true;
            case 't': out += '\t'; return true;
            case 'u': return unicodeEscape(out);
            default: return false;
        }
    }

    // \uXXXX, a surrogate pair as two of them; a lone surrogate is rejected.
    bool unicodeEscape(std::string& out) {
        int code = hex4();
        if (code < 0) return false;
        if (code >= 0xDC00 && code <= 0xDFFF) return false;
        if (code >= 0xD800 && code <= 0xDBFF) {
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
            p_ += 2;
            const int low = hex4();
            if (low < 0xDC00 || low > 0xDFFF) return false;
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        appendUtf8(out, code);
        return true;
    }

    int hex4() {
        if (end_ - p_ < 4) return -1;
        int code = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = *p_++;
            const int digit = h >= '0' && h <= '9'   ? h - '0'
                              : h >= 'a' && h <= 'f' ? h - 'a' + 10
                              : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                                     : -1;
            if (digit < 0) return -1;
            code = code * 16 + digit;
        }
        return code;
    }

    static void appendUtf8(std::string& out, int code) {
        if (code < 0x80) {
            out += char(code);
        } else if (code < 0x800) {
            out += char(0xC0 | (code >> 6));
            out += char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += char(0xE0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        } else {
            out += char(0xF0 | (code >> 18));
            out += char(0x80 | ((code >> 12) & 0x3F));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
    }

    // The length of the well-formed UTF-8 sequence at p_ (lead byte >= 0x80),
    // 0 when it is not one: no overlong forms, no surrogates, nothing past U+10FFFF.
    [[nodiscard]] std::size_t utf8Length() const {
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(p_[i]); };
        const auto in = [&](std::size_t i, unsigned lo, unsigned hi) {
            return std::size_t(end_ - p_) > i && byte(i) >= lo && byte(i) <= hi;
        };
        const unsigned lead = byte(0);
        if (lead >= 0xC2 && lead <= 0xDF) return in(1, 0x80, 0xBF) ? 2 : 0;
        if (lead == 0xE0) return in(1, 0xA0, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
        if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) return in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
        if (lead == 0xED) return in(1, 0x80, 0x9F) && in(2, 0x80, 0xBF) ? 3 : 0;
        if (lead == 0xF0) return in(1, 0x90, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
        if (lead >= 0xF1 && lead <= 0xF3) return in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
        if (lead == 0xF4) return in(1, 0x80, 0x8F) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
        return 0;
    }

    // ---- spacing

    // Skips blanks; false at the end of the text.
    bool skipSpace() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
        return p_ < end_;
    }

    bool skipByteOrderMark() {
        if (p_ == end_ || static_cast<unsigned char>(*p_) != 0xEF) return true;
        if (end_ - p_ < 3 || static_cast<unsigned char>(p_[1]) != 0xBB || static_cast<unsigned char>(p_[2]) != 0xBF) return false;
        p_ += 3;
        return true;
    }

    const char* p_;
    const char* end_;
    std::size_t maxDepth_;  // containers open at once, the one being read included
    std::vector<Json*> stack_;  // open containers, innermost last
    std::string key_;
};

}  // namespace

Json readJson(std::string_view text, std::size_t maxDepth) {
    // As in Json::parse, a NUL byte ends the text (inside a text value that
    // leaves it unclosed, so still rejected).
    text = text.substr(0, text.find('\0'));
    Json root;
    Reader reader(text.data(), text.data() + text.size(), maxDepth);
    if (!reader.read(root)) return Json(Json::value_t::discarded);
    return root;
}

}  // namespace core::util
