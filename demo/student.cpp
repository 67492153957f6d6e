// The student's records: programs, enrolled courses and grade items, averages by level, summary by
// period, traffic light, weekly schedule and payments.
#include "academics.h"
#include "routes.h"

namespace demo {
namespace {

constexpr const char* kNotYourCourse = "La asignatura consultada no pertenece a la matrícula del estudiante.";

// The student's program enrolments, active ones first; the schedule lists only the active ones.
Json programRows(const Call& call, bool activeOnly) {
    // activeOnly is bound as 0 or 1: with 0 the state test is switched off, with 1 only 'Activo'
    // rows pass. The first sort key is a comparison, 0 for active rows and 1 for the others, which
    // puts active programs on top.
    return call.db.rows("SELECT u.nom_unidad, a.cod_unidad, u.cod_pensum, u.nom_pensum, a.nom_est_alumno, a.id_alum_programa, "
                        "a.id_tercero, a.cod_periodo FROM alum_programa a JOIN unidades u USING (cod_unidad) "
                        "WHERE a.id_tercero = ? AND (? = 0 OR a.nom_est_alumno = 'Activo') "
                        "ORDER BY a.nom_est_alumno <> 'Activo', u.nom_unidad",
                        {call.person, std::int64_t(activeOnly)});
}

Reply programs(Call& call) {
    // An id_tercero in the body can only cause a refusal. The rows are selected by call.person, so
    // a body that names nobody gets the caller's own programs.
    const auto asked = idOf(member(member(call.body, "data"), "id_tercero"));
    if (asked && *asked != call.person) return refuse("No tiene permiso para consultar los programas de otra persona.");
    return ok(programRows(call, false));
}

Reply enrolledCourses(Call& call) {
    const auto program = ownProgram(call);
    if (!program) return refuse(kNotYourProgram);
    auto rows = call.db.rows(
        "SELECT m.id_grupo, mt.nom_materia AS nom_materia_e, g.num_grupo, m.obs_nota, m.fec_matricula, g.cod_periodo, "
        "m.est_matricula, m.ind_operacion, m.est_pago, m.est_sancion AS \"est_sancion:b\", g.tip_nota AS tip_nota_materia, "
        "m.ind_val_eva_docente AS \"ind_val_eva_docente:b\", m.estado_eva FROM matriculas m JOIN grupos g USING (id_grupo) "
        "JOIN materias mt USING (cod_materia) WHERE m.id_alum_programa = ? ORDER BY m.fec_matricula DESC, mt.nom_materia",
        {*program});
    for (auto& row : rows) {
        // A null grade leaves not_definitiva out of the row altogether, so an ungraded course is
        // not shown as a zero.
        auto grade = definitiveGrade(call.db, *program, row["id_grupo"].get<std::int64_t>());
        if (!grade.is_null()) row["not_definitiva"] = gradeValue(row.value("tip_nota_materia", "N"), grade);
    }
    return ok(std::move(rows));
}

Reply gradeItems(Call& call) {
    const auto program = ownProgram(call);
    const auto group = idOf(Json(call.param("id_grupo")));
    if (!program) return refuse(kNotYourProgram);
    // The order of the tests matters: both optionals must hold a value before the lookup
    // dereferences them. The lookup ties the group to the program, so grade items are listed only
    // for groups with an enrolment.
    if (!group || call.db.row("SELECT 1 AS ok FROM matriculas WHERE id_alum_programa = ? AND id_grupo = ?", {*program, *group}).is_null())
        return refuse(kNotYourCourse);
    // The program is matched in the ON clause of the LEFT JOIN, so items without a grade still
    // come back; in WHERE that condition would drop them. This is also why the program is bound
    // before the group.
    auto rows = call.db.rows("SELECT i.num_nota, i.pes_nota, n.val_nota, g.tip_nota, i.nom_not_grupo AS des_nota, i.dig_hasta "
                             "FROM notas_grupo i JOIN grupos g USING (id_grupo) LEFT JOIN notas n "
                             "ON n.id_grupo = i.id_grupo AND n.num_nota = i.num_nota AND n.id_alum_programa = ? "
                             "WHERE i.id_grupo = ? ORDER BY i.num_nota",
                             {*program, *group});
    for (auto& row : rows) {
        const auto type = row.value("tip_nota", "N");
        // Only type N keeps its grade in val_nota, passed through gradeValue. Other types move the
        // stored value unchanged to val_cualitativa, and an ungraded item gets neither field.
        if (row.contains("val_nota") && type != "N") {
            row["val_cualitativa"] = row["val_nota"];
            row.erase("val_nota");
        } else if (row.contains("val_nota")) {
            row["val_nota"] = gradeValue(type, row["val_nota"]);
        }
        // dig_hasta counts days from the current day, so the date moves with the clock: 7 gives
        // one week after call.now.today. A null here would make get<int> throw.
        row["fec_ent_notas"] = timestamp(call.now.today + std::chrono::days(row["dig_hasta"].get<int>()));
        row.erase("dig_hasta");
        row.erase("tip_nota");
    }
    return ok(std::move(rows));
}

// Averages of a student by level, against the minimum, maximum and mean of everyone in the program.
Reply levels(Call& call) {
    const auto program = ownProgram(call);
    if (!program) return refuse(kNotYourProgram);
    // The CASE has no ELSE, so other students' grades become NULL there and AVG skips them. With
    // 3.0 and 4.0 for the student and 5.0 for someone else at a level, pro_nivel is 3.5,
    // not_promedio 4.0, not_minima 3.0 and not_maxima 5.0. The IN list keeps only levels where the
    // student has grades; MIN(nom_materia) picks one course name per level.
    return ok(call.db.rows(
        "SELECT m.num_nivel, ROUND(AVG(CASE WHEN h.id_alum_programa = ?1 THEN h.nota END), 2) AS pro_nivel, "
        "MIN(h.nota) AS not_minima, MAX(h.nota) AS not_maxima, ROUND(AVG(h.nota), 2) AS not_promedio, "
        "MIN(m.nom_materia) AS nom_materia FROM historia h JOIN materias m USING (cod_materia) "
        "JOIN alum_programa a USING (id_alum_programa) "
        "WHERE a.cod_unidad = (SELECT cod_unidad FROM alum_programa WHERE id_alum_programa = ?1) AND m.num_nivel IN "
        "(SELECT m2.num_nivel FROM historia h2 JOIN materias m2 USING (cod_materia) WHERE h2.id_alum_programa = ?1) "
        "GROUP BY m.num_nivel ORDER BY m.num_nivel",
        {*program}));
}

Reply summary(Call& call) {
    const auto program = ownProgram(call);
    if (!program) return refuse(kNotYourProgram);
    // SQLite comparisons yield 1 or 0, so each SUM is a count. Grades 4.2, 3.0 and 2.5 in a period
    // give 3 taken, 2 passed, 1 failed and an average of 3.23.
    return ok(call.db.rows("SELECT h.cod_periodo, COUNT(*) AS tot_mat_cursadas, SUM(h.nota >= 3) AS aux_tot_mat_aprobadas, "
                           "SUM(h.nota < 3) AS aux_tot_mat_perdidas, ROUND(AVG(h.nota), 2) AS pro_periodo, "
                           "MIN(m.nom_materia) AS nom_materia FROM historia h JOIN materias m USING (cod_materia) "
                           "WHERE h.id_alum_programa = ? GROUP BY h.cod_periodo ORDER BY h.cod_periodo DESC",
                           {*program}));
}

// Traffic-light category of a curriculum course, as the app's legend numbers them.
int category(const Json& row) {
    // The order of the tests sets the priority. A passed course is 1 even after earlier failures;
    // a failed one is 2 only while the student is not enrolled again, since enrolment turns it
    // into 4. What was never passed, failed or enrolled is 3.
    const bool enrolled = row.value("ind_matricula", false);
    if (row.value("ind_aprobada", false)) return 1;
    if (row.value("num_repite", 0) > 0 && !enrolled) return 2;
    return enrolled ? 4 : 3;
}

Reply trafficLight(Call& call) {
    const auto program = ownProgram(call);
    if (!program) return refuse(kNotYourProgram);
    const auto& wanted = member(member(call.body, "data"), "ind_color");
    const auto filter = idOf(wanted);
    // Only a missing or null ind_color means no filter. A value that is not a number from 1 to 4
    // is refused, so past this line an empty filter can only mean that all categories are wanted.
    if (!wanted.is_null() && (!filter || *filter < 1 || *filter > 4)) return refuse("La categoría del semáforo no es válida.");
    // Starts from every course of the program's unit, so courses never taken are listed too.
    // Enrolment counts only in the period stored on the student's program, and not in state 5.
    // category() reads the flags under their names without the :b suffix.
    const auto rows = call.db.rows(
        "SELECT m.nom_materia, m.num_nivel, "
        "(SELECT MAX(nota) FROM historia h WHERE h.id_alum_programa = ?1 AND h.cod_materia = m.cod_materia) AS num_nota, "
        "EXISTS (SELECT 1 FROM historia h WHERE h.id_alum_programa = ?1 AND h.cod_materia = m.cod_materia AND h.nota >= 3) AS \"ind_aprobada:b\", "
        "(SELECT COUNT(*) FROM historia h WHERE h.id_alum_programa = ?1 AND h.cod_materia = m.cod_materia AND h.nota < 3) AS num_repite, "
        "EXISTS (SELECT 1 FROM matriculas x JOIN grupos g USING (id_grupo) WHERE x.id_alum_programa = ?1 "
        "  AND g.cod_materia = m.cod_materia AND g.cod_periodo = a.cod_periodo AND x.est_matricula <> 5) AS \"ind_matricula:b\" "
        "FROM materias m JOIN alum_programa a ON a.id_alum_programa = ?1 AND a.cod_unidad = m.cod_unidad "
        "ORDER BY m.num_nivel, m.cod_materia",
        {*program});
    Json kept = Json::array();
    for (const auto& row : rows)
        if (!filter || category(row) == *filter) kept.push_back(row);
    return ok(std::move(kept));
}

Reply schedulePrograms(Call& call) { return ok(programRows(call, true)); }

// One row per weekly class of the student's groups in the period, ordered by day so the app can
// group them under day headers.
Reply schedule(Call& call) {
    const auto program = ownProgram(call);
    if (!program) return refuse(kNotYourProgram);
    auto rows = call.db.rows("SELECT h.dia, mt.nom_materia AS description, g.num_grupo, h.nom_aula, g.fec_ini AS fec_min, "
                             "g.fec_fin AS fec_max, h.hor_inicio AS hor_mlt_inicio, h.hor_fin AS hor_mlt_fin, "
                             "g.cod_materia AS asignatura FROM matriculas m JOIN grupos g USING (id_grupo) "
                             "JOIN materias mt USING (cod_materia) JOIN horarios h USING (id_grupo) "
                             "WHERE m.id_alum_programa = ? AND g.cod_periodo = ? AND m.est_matricula <> 5 "
                             "ORDER BY h.dia, h.hor_inicio",
                             {*program, call.param("cod_periodo")});
    // The day number is replaced by its name only after the query has sorted on it; sorting by
    // name would put the days in alphabetical order.
    for (auto& row : rows) {
        row["dia_semana"] = weekdayName(row["dia"].get<int>());
        row.erase("dia");
    }
    return ok(std::move(rows));
}

Reply liquidations(Call& call) {
    const auto program = ownProgram(call);
    if (!program) return refuse(kNotYourProgram);
    // An unpaid bill has no fec_pago, and '9999' sorts as text above a date such as '2024-05-10',
    // so in descending order unpaid bills come first and then the latest payments.
    auto rows = call.db.rows(
        "SELECT l.id_enc_liquidacion, l.nom_tip_liquidacion, CASE l.est_liquidacion WHEN '2' THEN 'Pagada' "
        "ELSE 'Pendiente de pago' END AS nom_est_liquidacion, l.est_liquidacion, l.nom_tarifa, l.nom_banco, "
        "l.fec_liquidacion, l.fec_pago, l.cod_periodo, "
        "(SELECT SUM(valor) FROM det_liquidacion d WHERE d.id_enc_liquidacion = l.id_enc_liquidacion) AS total "
        "FROM liquidaciones l WHERE l.id_alum_programa = ? ORDER BY COALESCE(l.fec_pago, '9999') DESC",
        {*program});
    for (auto& row : rows) {
        // SUM over a bill without detail lines is NULL; a row that carries no total is shown as
        // zero money.
        row["val_liquidado_mon"] = money(row.value("total", std::int64_t(0)));
        row.erase("total");
    }
    return ok(std::move(rows));
}

Reply liquidationItems(Call& call) {
    const auto id = idOf(Json(call.param("id_enc_liquidacion")));
    const auto owner = id ? call.db.row("SELECT a.id_tercero FROM liquidaciones l JOIN alum_programa a USING (id_alum_programa) "
                                        "WHERE l.id_enc_liquidacion = ?", {*id})
                          : Json();
    // An unreadable id and an unknown bill both leave owner null and get the same refusal as
    // someone else's bill. Ownership is checked by person, not by chosen program, so a bill of any
    // of the student's programs can be opened. Past this line id holds a value.
    if (owner.is_null() || owner["id_tercero"] != call.person) return refuse("La liquidación consultada no corresponde al estudiante.");
    auto rows = call.db.rows("SELECT nom_concepto, nom_concepto AS nom_materia, valor, amortizado, fec_amortizado "
                             "FROM det_liquidacion WHERE id_enc_liquidacion = ? ORDER BY id_det_liquidacion",
                             {*id});
    for (auto& row : rows) {
        row["val_liquidado_mon"] = money(row["valor"].get<std::int64_t>());
        row["val_amortizado_mon"] = money(row["amortizado"].get<std::int64_t>());
        row.erase("valor");
        row.erase("amortizado");
    }
    return ok(std::move(rows));
}

}  // namespace

// The handlers use call.person and call.body without checking them, hence TokenAndBody on each
// entry. The two srcalumnos paths differ: notf81 lists all programs, pacf1a only the active ones.
Routes studentRoutes() {
    return {
        {"POST", academic("/notf81/srcalumnos/fetch"), Needs::TokenAndBody, programs},
        {"POST", academic("/matf88/srcencmatricula/fetch"), Needs::TokenAndBody, enrolledCourses},
        {"POST", academic("/matf88/srcdetmatricula/fetch"), Needs::TokenAndBody, gradeItems},
        {"POST", academic("/notf81/srcvisalumnivel/fetch"), Needs::TokenAndBody, levels},
        {"POST", academic("/notf74/srcvishispromedioweb/fetch"), Needs::TokenAndBody, summary},
        {"POST", academic("/notf81/srcsemaforo/fetch"), Needs::TokenAndBody, trafficLight},
        {"POST", academic("/pacf1a/srcalumnos/fetch"), Needs::TokenAndBody, schedulePrograms},
        {"POST", academic("/pacf1a/srchorario/fetch"), Needs::TokenAndBody, schedule},
        {"POST", academic("/matf88/srcencliquidacion/fetch"), Needs::TokenAndBody, liquidations},
        {"POST", academic("/matf88/srcdetliquidacion/fetch"), Needs::TokenAndBody, liquidationItems},
    };
}

}  // namespace demo
