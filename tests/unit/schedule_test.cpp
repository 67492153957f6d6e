#include "core/util/schedule.h"

#include <gtest/gtest.h>

namespace {

TEST(ScheduleTest, TwelveHourTime) {
    const struct { const char* name; const char* in; const char* out; } cases[] = {
        {"afternoon", "14:05:00", "2:05:00 p.m"},
        {"noon stays 12", "12:30:00", "12:30:00 p.m"},
        {"midnight hour is 0", "00:15:00", "0:15:00 a.m"},
        {"morning without leading zero", "09:00:00", "9:00:00 a.m"},
        {"eleven", "11:59:59", "11:59:59 a.m"},
        {"thirteen", "13:30:00", "1:30:00 p.m"},
        {"hour beyond a day as received", "25:00:00", "25:00:00"},
        {"empty stays empty", "", ""},
        {"short text as received", "9:00", "9:00"},
        {"non-numeric hour as received", "ab:00:00", "ab:00:00"},
        {"with fraction as received", "14:05:00.0", "14:05:00.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(core::util::twelveHourTime(c.in), c.out);
    }
}

TEST(ScheduleTest, ClassTimesLineHasTwoBlanksAfterEachCaption) {
    EXPECT_EQ(core::util::classTimesLine("14:05:00", "15:35:00"),
              "Hor. inicio:  2:05:00 p.m - Hor. fin:  3:35:00 p.m");
    EXPECT_EQ(core::util::classTimesLine("", ""), "Hor. inicio:   - Hor. fin:  ");
}

}  // namespace
