#include "core/util/schedule.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(ScheduleTextTest, TwelveHourTime) {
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
        {"a trailing fraction is ignored", "07:00:00.0", "7:00:00 a.m"},
        {"a longer fraction too", "14:05:00.000", "2:05:00 p.m"},
        {"the digits' places decide, not the separators", "14.05.00", "2:05:00 p.m"},
        {"non-numeric minutes as received", "14:0x:00.0", "14:0x:00.0"},
        {"seven characters as received", "7:00:00", "7:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(core::util::twelveHourTime(c.in), c.out);
    }
}

TEST(ScheduleTextTest, ClassTimesLineHasTwoBlanksAfterEachCaption) {
    EXPECT_EQ(core::util::classTimesLine("14:05:00", "15:35:00"),
              "Hor. inicio:  2:05:00 p.m - Hor. fin:  3:35:00 p.m");
    EXPECT_EQ(core::util::classTimesLine("", ""), "Hor. inicio:   - Hor. fin:  ");
}

TEST(ScheduleTextTest, ClassroomAndDatesLines) {
    const struct { const char* name; platform::Json room; const char* line; } rooms[] = {
        {"named", "B-201", "Aula: B-201"},
        {"numeric", 301, "Aula: 301"},
        {"none named", nullptr, "Aula: Sin definir"},
        {"empty name stays empty", "", "Aula: "},
    };
    for (const auto& c : rooms) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(core::util::classroomLine(c.room), c.line);
    }
    EXPECT_EQ(core::util::classDatesLine("5/8/2024", "29/11/2024"), "Desde el: 5/8/2024 - Hasta el: 29/11/2024");
    EXPECT_EQ(core::util::classDatesLine("", ""), "Desde el:  - Hasta el: ");
}

TEST(ScheduleTextTest, DayBeginsAtTheFirstRowAndWhereTheWeekdayChanges) {
    const struct {
        const char* name;
        std::vector<std::string> days;
        std::vector<bool> begins;
    } cases[] = {
        {"one day", {"Lunes", "Lunes", "Lunes"}, {true, false, false}},
        {"each change", {"Lunes", "Martes", "Martes", "Miércoles"}, {true, true, false, true}},
        {"a day sent twice gets two sections", {"Lunes", "Martes", "Lunes"}, {true, true, true}},
        {"an empty weekday still begins the list", {"", "", "Lunes"}, {true, false, true}},
        {"case tells days apart", {"Lunes", "LUNES"}, {true, true}},
        {"no rows", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        core::util::DayGrouping days;
        std::vector<bool> begins;
        for (const auto& day : c.days) begins.push_back(days.begins(day));
        EXPECT_EQ(begins, c.begins);
    }
}

TEST(ScheduleTextTest, RestartMakesTheNextRowBeginADay) {
    core::util::DayGrouping days;
    EXPECT_TRUE(days.begins("Viernes"));
    EXPECT_FALSE(days.begins("Viernes"));
    days.restart();
    EXPECT_TRUE(days.begins("Viernes")) << "a new reply starts with its own header";
    EXPECT_FALSE(days.begins("Viernes"));
}

}  // namespace
