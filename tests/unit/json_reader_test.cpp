// The reply reader must read every text exactly as Json::parse does: the
// same value, the same number types, the same texts rejected. Each case is
// read by both and compared, down to the type of every number.

#include "core/util/json_reader.h"

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using platform::Json;
using core::util::readJson;

// Equal values of equal types all the way down (Json's == takes 1 == 1.0).
bool same(const Json& a, const Json& b) {
    // A text that cannot be read is a result too: both readers must refuse it, and one refusing
    // alone is a mismatch.
    if (a.is_discarded() || b.is_discarded()) return a.is_discarded() && b.is_discarded();  // == never holds for them
    // Signed, unsigned and floating numbers are separate types in Json, so 1 and 1.0 already part
    // here, before any value is compared.
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case Json::value_t::object: {
            // Equal sizes are needed before the walk below, which tests only the first iterator
            // for its end and would otherwise run the second one past its own.
            if (a.size() != b.size()) return false;
            for (auto it = a.begin(), jt = b.begin(); it != a.end(); ++it, ++jt) {
                if (it.key() != jt.key() || !same(*it, *jt)) return false;
            }
            return true;
        }
        case Json::value_t::array: {
            if (a.size() != b.size()) return false;
            for (std::size_t i = 0; i < a.size(); ++i) {
                if (!same(a[i], b[i])) return false;
            }
            return true;
        }
        case Json::value_t::number_float: {
            // The bytes are compared because == takes 0.0 and -0.0 as equal, and a reader that
            // lost the sign of a zero would pass unnoticed.
            const double x = a.get<double>(), y = b.get<double>();
            return std::memcmp(&x, &y, sizeof x) == 0;
        }
        // Texts, booleans, nulls and integers hold nothing nested, and their types are known to
        // match by now, so == is exact for them.
        default: return a == b;
    }
}

// Takes Json::parse as the reference, so no expected value is written by hand. Its last argument
// makes a broken text come back as a discarded value instead of an exception, the same form in
// which readJson reports one.
void expectAsParse(const std::string& text) {
    const Json expected = Json::parse(text, nullptr, false);
    const Json got = readJson(text);
    EXPECT_TRUE(same(got, expected)) << "text: " << text << "\nread:  "
                                     << (got.is_discarded() ? "discarded" : got.dump()) << "\nparse: "
                                     << (expected.is_discarded() ? "discarded" : expected.dump());
}

// Also the seed for the damaged replies below, so it mixes what an edit can break: escapes, a
// surrogate pair, raw UTF-8, nulls, a negative number, an exponent and nested containers.
const char* const kReply =
    R"({"status":0,"startRow":0,"endRow":2,"totalRows":2,"response":[)"
    R"({"id_grupo":4101,"nom_materia_e":"Cálculo diferencial","num_grupo":"03","obs_nota":null,)"
    R"("fec_matricula":"2024-07-15 08:30:00.0","est_matricula":5,"est_sancion":false,"not_definitiva":4.25},)"
    R"({"id_grupo":-1,"nom_materia_e":"Ética \"profesional\"\n\u00e1\ud83d\ude00","pes_nota":1e2,"val":[1,[2,{}],[]]}]})";

TEST(JsonReaderTest, ReadsEveryTextAsJsonParseDoes) {
    // The names do not say whether a text is accepted: that is whatever Json::parse decides, so a
    // case is added with its text alone.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"a reply", kReply},
        {"scalars at the top", "\"texto\""},
        {"spaces around", " \t\r\n{ \"a\" : [ 1 , 2 ] } \n"},
        {"empty containers", "{\"a\":{},\"b\":[],\"c\":[{}]}"},
        {"the last of duplicate keys", R"({"a":1,"a":{"b":2},"a":"tres"})"},
        {"integers: unsigned, signed, zero, minus zero", "[0,-0,5,-5,123456789012]"},
        {"integer limits", "[18446744073709551615,-9223372036854775808]"},
        {"past the integer limits: doubles", "[18446744073709551616,-9223372036854775809]"},
        {"fractions and exponents", "[1.0,-0.5,1e2,1E+2,1e-2,2.5E-3,0.1,123.456e7]"},
        {"tiny and huge doubles", "[1e-400,4.9e-324,1.7976931348623157e308]"},
        {"a double too large", "1e400"},
        {"a negative double too large", "[-1e400]"},
        {"escapes", R"("\" \\ \/ \b \f \n \r \t")"},
        {"unicode escapes", R"("\u0041\u00e1\u20ac\uD83D\uDE00\u0000")"},
        {"a lone high surrogate", R"("\ud800")"},
        {"a lone low surrogate", R"("\udc00")"},
        {"a high surrogate and no low one", R"("\ud83d\u0041")"},
        {"short unicode escape", R"("\u12")"},
        {"unknown escape", R"("\x")"},
        {"raw UTF-8 of every length", "\"a\xc3\xa1\xe2\x82\xac\xf0\x9f\x98\x80\x7f\""},
        {"overlong UTF-8", "\"\xc0\x80\""},
        {"UTF-8 surrogate", "\"\xed\xa0\x80\""},
        {"UTF-8 past U+10FFFF", "\"\xf4\x90\x80\x80\""},
        {"cut UTF-8", "\"\xe2\x82\""},
        {"stray continuation byte", "\"\x80\""},
        {"control character", "\"a\tb\""},
        {"byte order mark", "\xef\xbb\xbf{\"a\":1}"},
        {"half a byte order mark", "\xef\xbb{\"a\":1}"},
        {"empty", ""},
        {"only spaces", "  "},
        {"trailing comma in an array", "[1,]"},
        {"trailing comma in an object", "{\"a\":1,}"},
        {"missing colon", "{\"a\" 1}"},
        {"key not a text", "{1:2}"},
        {"unclosed", "{\"a\":[1,2"},
        {"unclosed text", "\"abc"},
        {"leading zero", "01"},
        {"bare point", "1."},
        {"point first", ".5"},
        {"plus sign", "+1"},
        {"exponent without digits", "[1e]"},
        {"exponent sign only", "1e+"},
        {"minus alone", "-"},
        {"two values", "1 2"},
        {"something after the value", "{}x"},
        {"broken literals", "[nul]"},
        {"literals", "[true,false,null]"},
        {"a NUL byte where a value should be", std::string("[1,\0 2]", 7)},
        {"a NUL byte after the value ends the text", std::string("{\"a\":1}\0xyz", 11)},
        {"a NUL byte inside a text", std::string("[\"a\0b\"]", 7)},
        {"comments are not JSON", "[1 /* no */]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectAsParse(c.text);
    }
}

// Up to the limit a nested text reads as Json::parse reads it; one level
// more, in arrays or objects, and it is refused like a broken reply, in one
// flat pass however deep the hostile text goes.
TEST(JsonReaderTest, NestingPastTheLimitIsRefused) {
    using core::util::kMaxJsonDepth;
    // The depth is the number of open brackets: arrays(3) is [[[]]].
    const auto arrays = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // The innermost 1 is no container and adds no level: objects(2) is {"a":{"a":1}}, two deep.
    const auto objects = [](std::size_t depth) {
        std::string text;
        for (std::size_t i = 0; i < depth; ++i) text += "{\"a\":";
        return text + "1" + std::string(depth, '}');
    };
    // Many siblings but only four levels, the outer array and three in each element. A reader that
    // counted opened containers without counting them closed again would refuse this text.
    const auto wide = [&](std::size_t n) {
        std::string text = "[";
        for (std::size_t i = 0; i < n; ++i) text += i ? "," + arrays(3) : arrays(3);
        return text + "]";
    };
    // The outer object, the response array and the row take three levels and the field's arrays
    // the rest, so the whole text is exactly `depth` deep. The subtraction is unsigned, so depth
    // must be at least 3.
    const auto inRow = [&](std::size_t depth) {  // a row's field, as a list reply would hold it
        return R"({"status":0,"totalRows":1,"response":[{"x":)" + arrays(depth - 3) + "}]}";
    };
    const struct {
        const char* name;
        std::string text;
        bool refused;
    } cases[] = {
        {"arrays at the limit", arrays(kMaxJsonDepth), false},
        {"arrays one past the limit", arrays(kMaxJsonDepth + 1), true},
        {"objects at the limit", objects(kMaxJsonDepth), false},
        {"objects one past the limit", objects(kMaxJsonDepth + 1), true},
        {"a row field reaching the limit", inRow(kMaxJsonDepth), false},
        {"a row field past the limit", inRow(kMaxJsonDepth + 1), true},
        {"200,000 levels", arrays(200000), true},
        {"200,000 levels never closed", std::string(200000, '['), true},
        {"wide rows are no depth", wide(100000), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Json got = readJson(c.text);
        // For a refused text this is the whole check. Json::parse has no such limit and would
        // accept the closed ones, so comparing the two readers there would fail.
        EXPECT_EQ(got.is_discarded(), c.refused);
        if (!c.refused) {
            EXPECT_EQ(got, Json::parse(c.text, nullptr, false));
        }
    }
}

// Mutated replies, as a damaged or hostile service might send them: every
// one must be read as Json::parse reads it.
TEST(JsonReaderTest, DamagedRepliesAreReadAsJsonParseReadsThem) {
    // The standard fixes this generator's sequence for a given seed, so the round number in a
    // failure is enough to find its text again.
    std::mt19937 random(20240715);  // fixed: the same texts every run
    const std::string reply = kReply;
    const char bytes[] = "{}[]\",:\\-+.0123456789eEtrufalsn \t\n\x80\xbf\xc3\xe2\xed\xf0\xf4\xff";
    for (int round = 0; round < 5000; ++round) {
        std::string text = reply;
        // One to three edits keep most of the reply intact, so the damage often lies deep inside
        // it and not at its first byte.
        const int edits = 1 + int(random() % 3);
        // An erase can shorten the text; were it ever empty, the remainder by its size below would
        // divide by zero.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const std::size_t at = random() % text.size();
            // The array ends in a NUL that is not one of the choices, hence the size less one.
            const char byte = bytes[random() % (sizeof bytes - 1)];
            // The byte is overwritten, a new one is put in before it, or one to four are removed
            // from there; erase stops at the end of the text by itself.
            switch (random() % 3) {
                case 0: text[at] = byte; break;
                case 1: text.insert(text.begin() + std::ptrdiff_t(at), byte); break;
                default: text.erase(at, 1 + random() % 4); break;
            }
        }
        SCOPED_TRACE(round);
        expectAsParse(text);
        // The first mismatch ends the test, since thousands of further rounds could bury its
        // message.
        if (HasFailure()) return;
    }
}

}  // namespace
