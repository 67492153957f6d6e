#pragma once

#include <optional>
#include <string>

#include "call.h"

namespace demo {

// Queries shared by the student, enrollment, teaching and grade-entry handlers.

// The program enrolment named by the "id_alum_programa" query parameter, when it belongs to the
// signed-in person.
[[nodiscard]] std::optional<std::int64_t> ownProgram(const Call& call);
inline constexpr const char* kNotYourProgram = "El programa consultado no corresponde al estudiante.";

// The definitive grade of a student in a group: the weighted sum of the numeric grades (null when
// nothing is graded yet), or the last grade given in an alphanumeric group.
[[nodiscard]] Json definitiveGrade(Db& db, std::int64_t program, std::int64_t group);

// A grade as the service sends it: a number in numeric groups, the text otherwise.
[[nodiscard]] Json gradeValue(const std::string& gradeType, const Json& stored);

// "$ 4.850.000": amounts of money the way the payment screens show them.
[[nodiscard]] std::string money(std::int64_t pesos);

// The group named by "id_grupo" (query), when the signed-in person teaches it.
[[nodiscard]] std::optional<std::int64_t> taughtGroup(const Call& call, const std::string& idText);
inline constexpr const char* kNotYourGroup = "El grupo consultado no está asignado al docente.";

// The period a request is about: the query's "cod_periodo", else the body's data, else the token's.
[[nodiscard]] std::string requestPeriod(const Call& call);

// The programs in which the signed-in person teaches in `period`, with the teacher's own name and
// number (the three teacher program lists read different subsets of these).
[[nodiscard]] Json teacherPrograms(const Call& call, const std::string& period);

// The latest session of a weekly slot on or before today, and whether attendance may be registered
// for it now: from the start of the class until the end of the second day after it.
struct Session {
    Days date;
    bool open = false;
    std::string window;  // "2026-03-09 07:00 a 2026-03-11 23:59"
};
[[nodiscard]] Session latestSession(const Now& now, int isoDay, const std::string& startTime);

}  // namespace demo
