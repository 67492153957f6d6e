#include "core/util/numbers.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace {

using core::util::readDouble;
using core::util::shortestText;

// The texts std::to_chars gives for these doubles (libstdc++ 12): every
// build shows numbers exactly so, whatever its standard library.
TEST(NumbersTest, ShortestTextIsTheShorterOfFixedAndScientific) {
    const struct {
        double in;
        const char* out;
    } cases[] = {
        {4.0, "4"},
        {3.5, "3.5"},
        {-0.25, "-0.25"},
        {0.1 + 0.2, "0.30000000000000004"},
        {123456.0, "123456"},
        {100000.0, "1e+05"},  // "1e+05" is shorter than "100000"
        {10000.0, "10000"},   // a tie goes to the fixed form
        {0.0001, "1e-04"},
        {0.001, "0.001"},
        {-0.00012, "-0.00012"},
        {3.5e-7, "3.5e-07"},
        {1e16, "1e+16"},
        {1e21, "1e+21"},
        {123456789012345680.0, "123456789012345680"},
        {9223372036854775808.0, "9223372036854775808"},  // an integral value keeps its exact digits
        {5e-324, "5e-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {-0.0, "-0"},
        {std::numeric_limits<double>::infinity(), "inf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out);
        EXPECT_EQ(shortestText(c.in), c.out);
    }
}

TEST(NumbersTest, ReadDoubleReadsAsFromCharsDoes) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const struct {
        const char* in;
        std::errc error;
        std::size_t read;  // characters taken
        double value;      // checked when read
    } cases[] = {
        {"12.50", std::errc(), 5, 12.5},
        {"-0.25", std::errc(), 5, -0.25},
        {".5", std::errc(), 2, 0.5},
        {"1.", std::errc(), 2, 1},
        {"1.5e", std::errc(), 3, 1.5},    // a bare "e" is not part of the number
        {"1,5", std::errc(), 1, 1},       // never a decimal comma
        {"0x10", std::errc(), 1, 0},      // no hexadecimal
        {"4.9e-324", std::errc(), 8, 5e-324},
        {"0e-400", std::errc(), 6, 0},    // zero is no underflow
        {"1e400", std::errc::result_out_of_range, 5, kInf},
        {"-1e400", std::errc::result_out_of_range, 6, -kInf},
        {"1e-400", std::errc::result_out_of_range, 6, 0},
        {"inf", std::errc(), 3, kInf},
        {"+1", std::errc::invalid_argument, 0, 0},
        {" 1", std::errc::invalid_argument, 0, 0},
        {"abc", std::errc::invalid_argument, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        double value = -7;
        const auto [ptr, error] = readDouble(c.in, c.in + std::strlen(c.in), value);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(std::size_t(ptr - c.in), c.read);
        // Left alone when nothing was read.
        EXPECT_EQ(value, c.read > 0 ? c.value : -7);
    }
}

TEST(NumbersTest, EveryShortestTextReadsBackAsTheSameDouble) {
    // Spread over the whole range, each text is the shortest that reads back.
    for (double v = 1e-300; v < 1e300; v *= 1.7320508) {
        for (const double x : {v, -v, std::nextafter(v, 0.0)}) {
            const std::string text = shortestText(x);
            double back = 0;
            const auto [ptr, error] = readDouble(text.data(), text.data() + text.size(), back);
            ASSERT_EQ(error, std::errc()) << text;
            ASSERT_EQ(ptr, text.data() + text.size()) << text;
            ASSERT_EQ(back, x) << text;
        }
    }
}

}  // namespace
