/*
 * Lookups and calculations over the academic records, for handlers to share. The two ownership
 * checks turn an id from the request into one the signed-in person may use, and return nothing
 * both for an id that cannot be read and for a row of someone else, so a handler has a single
 * refusal to make. The functions keep no state: what they need comes in through the call, the
 * database or the given time.
 */
#include "academics.h"

#include <cmath>

namespace demo {

std::optional<std::int64_t> ownProgram(const Call& call) {
    const auto id = idOf(Json(call.param("id_alum_programa")));
    if (!id) return std::nullopt;
    const auto row = call.db.row("SELECT 1 AS ok FROM alum_programa WHERE id_alum_programa = ? AND id_tercero = ?", {*id, call.person});
    return row.is_null() ? std::nullopt : id;
}

Json gradeValue(const std::string& gradeType, const Json& stored) {
    if (gradeType == "N") {
        // Text that does not read as a number falls through and is sent as stored, even in a
        // numeric group.
        if (const auto n = numberOf(stored)) return *n;
    }
    return stored;
}

Json definitiveGrade(Db& db, std::int64_t program, std::int64_t group) {
    const auto type = db.row("SELECT tip_nota FROM grupos WHERE id_grupo = ?", {group}).value("tip_nota", "N");
    if (type != "N") {
        const auto last = db.row("SELECT val_nota FROM notas WHERE id_alum_programa = ? AND id_grupo = ? ORDER BY num_nota DESC LIMIT 1",
                                 {program, group});
        return last.is_null() ? Json() : last["val_nota"];
    }
    // Weights are percentages: 4.0 at 30 and 3.5 at 70 give (120 + 245) / 100 = 3.65. With only
    // the first one graded the total is 1.2, as ungraded parts add nothing.
    const auto sum = db.row("SELECT SUM(CAST(n.val_nota AS REAL) * i.pes_nota) / 100.0 AS total, COUNT(*) AS graded "
                            "FROM notas n JOIN notas_grupo i USING (id_grupo, num_nota) "
                            "WHERE n.id_alum_programa = ? AND n.id_grupo = ?",
                            {program, group});
    // An aggregate query returns a row even when nothing matches, so the count tells "not graded"
    // from a real total of zero.
    if (sum.value("graded", 0) == 0) return Json();
    return std::round(sum.value("total", 0.0) * 100) / 100;
}

std::string money(std::int64_t pesos) {
    std::string digits = std::to_string(pesos < 0 ? -pesos : pesos);
    // Works from the right so that earlier positions stay valid: 4850000 becomes 4850.000 at i =
    // 4, then 4.850.000 at i = 1.
    for (int i = int(digits.size()) - 3; i > 0; i -= 3) digits.insert(std::size_t(i), ".");
    return std::string(pesos < 0 ? "-$ " : "$ ") + digits;
}

std::optional<std::int64_t> taughtGroup(const Call& call, const std::string& idText) {
    const auto id = idOf(Json(idText));
    if (!id) return std::nullopt;
    const auto row = call.db.row("SELECT 1 AS ok FROM grupos WHERE id_grupo = ? AND id_docente = ?", {*id, call.person});
    return row.is_null() ? std::nullopt : id;
}

std::string requestPeriod(const Call& call) {
    if (auto p = call.param("cod_periodo"); !p.empty()) return p;
    if (auto p = textOf(member(member(call.body, "data"), "cod_periodo"))) return *p;
    return textOf(member(call.token, "codPeriodo")).value_or("");
}

Json teacherPrograms(const Call& call, const std::string& period) {
    return call.db.rows("SELECT DISTINCT m.cod_unidad, u.nom_unidad, u.cod_pensum, g.cod_periodo, t.nom_largo, t.num_identificacion, "
                        "t.id_tercero FROM grupos g JOIN materias m USING (cod_materia) JOIN unidades u ON u.cod_unidad = m.cod_unidad "
                        "JOIN terceros t ON t.id_tercero = g.id_docente WHERE g.id_docente = ? AND g.cod_periodo = ? "
                        "ORDER BY u.nom_unidad",
                        {call.person, period});
}

Session latestSession(const Now& now, int isoDay, const std::string& startTime) {
    using std::chrono::days;
    // Days since the slot's weekday, with 7 added to keep the remainder from going negative: on a
    // Tuesday (2), a Friday slot (5) gives (2 - 5 + 7) % 7 = 4.
    const int back = (isoWeekday(now.today) - isoDay + 7) % 7;
    Days date = now.today - days(back);
    const int start = minutesOf(startTime);
    if (back == 0 && start > now.minutes) date -= days(7);  // today's class has not started yet
    const Days closes = date + days(2);
    return {.date = date, .open = now.today <= closes, .window = isoDate(date) + " " + startTime.substr(0, 5) + " a " + isoDate(closes) + " 23:59"};
}

}  // namespace demo
