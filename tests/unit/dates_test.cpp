/*
 * Pins two date formatters to tables of exact input and output: one prints a zero-padded date and
 * time, the other day/month/year with the digits of each field as they came. Both give back text
 * in another form unchanged, and both turn a Json null into an empty string.
 */
#include "core/util/dates.h"

#include <gtest/gtest.h>

namespace {

namespace util = core::util;

TEST(DatesTest, ConvertDatePrintsTheFieldsZeroPadded) {
    const struct { const char* in; const char* out; } cases[] = {
        {"2015-3-7 8:5:0.0", "2015-03-07 08:05:00"},
        {"2015-10-13 00:00:00.0", "2015-10-13 00:00:00"},
        {"2024-03-31 02:30:00.0", "2024-03-31 02:30:00"},  // in a daylight-saving gap elsewhere: unchanged
        {"2024-12-31 23:59:59.999", "2024-12-31 23:59:59"},
        {"2024-1-2 3:4:5", "2024-01-02 03:04:05"},  // fraction missing
        {"", ""},
        {"13/10/2015", "13/10/2015"},  // another form: as received
        {"2015-10-13", "2015-10-13"},
        {"2015-10-13 00:00:00.x", "2015-10-13 00:00:00.x"},
        {"2015-10-13 00:00:00.0 extra", "2015-10-13 00:00:00.0 extra"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(util::convertDate(std::string_view(c.in)), c.out);
    }
    // A value that holds no text gives an empty string: the number 20151013 is not printed as
    // digits, though it reads like a date.
    EXPECT_EQ(util::convertDate(platform::Json()), "");
    EXPECT_EQ(util::convertDate(platform::Json(20151013)), "");
}

TEST(DatesTest, SimpleDateKeepsEachFieldAsWritten) {
    const struct { const char* in; const char* out; } cases[] = {
        {"2015-10-13 00:00:00.0", "13/10/2015"},
        {"2015-3-7 8:5:0.0", "7/3/2015"},
        {"", ""},
        {"mañana", "mañana"},
    };
    // No field is padded here, unlike in convertDate: 2015-3-7 becomes 7/3/2015, not 07/03/2015.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(util::formatSimpleDateString(std::string_view(c.in)), c.out);
    }
    EXPECT_EQ(util::formatSimpleDateString(platform::Json()), "");
}

}  // namespace
