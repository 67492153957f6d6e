// The teacher's side: programs and groups with their students, weekly schedule, today's classes,
// the students' attendance per class session, and the teacher's own record of classes given.
#include "academics.h"
#include "routes.h"

namespace demo {
namespace {

constexpr const char* kOtherTeacher = "No tiene permiso para consultar la información de otro docente.";
constexpr const char* kNotYourClass = "La clase consultada no pertenece a los grupos del docente.";

// The query parameter wins over the body. Naming nobody is fine and means the caller, but a name
// that idOf cannot read counts as someone else: asked is then empty, and an empty optional differs
// from any person. Without the separate named flag, a request that leaves the id out would be
// refused too.
bool asksForOther(const Call& call) {
    const auto asked = call.hasParam("id_tercero") ? idOf(Json(call.param("id_tercero")))
                                                   : idOf(member(member(call.body, "data"), "id_tercero"));
    const bool named = call.hasParam("id_tercero") || !member(member(call.body, "data"), "id_tercero").is_null();
    return named && asked != call.person;
}

// Every weekly class of the teacher's groups in the period (optionally of one program).
Json teacherSlots(const Call& call, const std::string& period, const std::string& unit = {}) {
    // An empty unit makes ?3 = '' true and switches the program filter off. The match on
    // id_docente limits the result to the caller's own groups, so the functions that loop over
    // these slots need no further ownership check.
    return call.db.rows("SELECT h.id_horario, h.id_grupo, h.dia, h.hor_inicio, h.hor_fin, h.nom_aula, h.nom_tip_sesion, g.num_grupo, "
                        "g.cod_materia, m.nom_materia, m.cod_unidad, u.cod_pensum, g.fec_ini, g.fec_fin FROM horarios h "
                        "JOIN grupos g USING (id_grupo) JOIN materias m USING (cod_materia) JOIN unidades u ON u.cod_unidad = m.cod_unidad "
                        "WHERE g.id_docente = ?1 AND g.cod_periodo = ?2 AND (?3 = '' OR m.cod_unidad = ?3) ORDER BY h.dia, h.hor_inicio",
                        {call.person, period, unit});
}

// Joins course and group into one label: "Física" and "2" give "Física - Grupo 2". Both fields
// must be strings, or get throws.
std::string classTitle(const Json& slot) { return slot["nom_materia"].get<std::string>() + " - Grupo " + slot["num_grupo"].get<std::string>(); }

Session sessionOf(const Call& call, const Json& slot) {
    return latestSession(call.now, slot["dia"].get<int>(), slot["hor_inicio"].get<std::string>());
}

// Most recent sessions first: what a teacher registers is usually what just happened.
void newestFirst(Json& rows, const char* dateKey) {
    // The sort is stable, so sessions on the same date keep the day and start time order that
    // teacherSlots gave them. Dates are compared as text, which needs them written year first and
    // at a fixed width, and every row must already hold dateKey as a string.
    std::stable_sort(rows.begin(), rows.end(), [&](const Json& a, const Json& b) { return a[dateKey].get<std::string>() > b[dateKey].get<std::string>(); });
}

// ---- groups ----

Reply programs(Call& call) {
    const auto asked = textOf(member(member(call.body, "data"), "num_identificacion"));
    const auto mine = call.db.row("SELECT num_identificacion FROM terceros WHERE id_tercero = ?", {call.person});
    // This screen names the teacher by identity number instead of id_tercero, so the caller's own
    // number is looked up for the comparison. A request without a number passes, and the programs
    // returned are the caller's in either case.
    if (asked && *asked != mine.value("num_identificacion", "")) return refuse(kOtherTeacher);
    return ok(teacherPrograms(call, requestPeriod(call)));
}

Reply groups(Call& call) {
    if (asksForOther(call)) return refuse(kOtherTeacher);
    // The teacher is part of the condition, so a cod_unidad in which the caller has no groups
    // gives an empty list, not a refusal.
    return ok(call.db.rows("SELECT g.id_grupo, m.nom_materia, g.num_grupo, g.cod_materia, g.num_horas, g.por_fal_pierde, g.nom_tip_nota "
                           "FROM grupos g JOIN materias m USING (cod_materia) WHERE g.id_docente = ? AND g.cod_periodo = ? "
                           "AND m.cod_unidad = ? ORDER BY m.nom_materia, g.num_grupo",
                           {call.person, requestPeriod(call), call.param("cod_unidad")}));
}

Reply groupStudents(Call& call) {
    const auto group = taughtGroup(call, call.param("id_grupo"));
    if (!group) return refuse(kNotYourGroup);
    // Enrolments in state 5 are left out, as in the attendance list. tip_nota is fetched only so
    // that gradeValue can format the grade, and is removed before the reply.
    auto rows = call.db.rows("SELECT t.nom_largo, t.num_identificacion, x.id_alum_programa, g.tip_nota FROM matriculas x "
                             "JOIN alum_programa a USING (id_alum_programa) JOIN terceros t ON t.id_tercero = a.id_tercero "
                             "JOIN grupos g ON g.id_grupo = x.id_grupo WHERE x.id_grupo = ? AND x.est_matricula <> 5 ORDER BY t.nom_largo",
                             {*group});
    for (auto& row : rows) {
        const auto grade = definitiveGrade(call.db, row["id_alum_programa"].get<std::int64_t>(), *group);
        if (!grade.is_null()) row["not_definitiva"] = gradeValue(row["tip_nota"].get<std::string>(), grade);
        row.erase("tip_nota");
    }
    return ok(std::move(rows));
}

// ---- schedules ----

// The weekly schedule and today's classes share their rows; each screen reads the fields it needs.
Reply scheduleRows(Call& call, bool todayOnly) {
    if (asksForOther(call)) return refuse(kOtherTeacher);
    Json rows = Json::array();
    for (const auto& slot : teacherSlots(call, requestPeriod(call))) {
        // dia has to follow the same day numbering as isoWeekday, since the two are compared
        // directly.
        if (todayOnly && slot["dia"].get<int>() != isoWeekday(call.now.today)) continue;
        // Here num_grupo is course code and group together: "MAT1" and "2" give "MAT1-2". The
        // period dates get a midnight time appended, so "2025-02-03" becomes "2025-02-03
        // 00:00:00.0".
        Json row = {{"dia_semana", weekdayName(slot["dia"].get<int>())}, {"description", classTitle(slot)},
                    {"num_grupo", slot["cod_materia"].get<std::string>() + "-" + slot["num_grupo"].get<std::string>()},
                    {"fec_min", slot["fec_ini"].get<std::string>() + " 00:00:00.0"}, {"fec_max", slot["fec_fin"].get<std::string>() + " 00:00:00.0"},
                    {"hor_mlt_inicio", slot["hor_inicio"]}, {"hor_mlt_fin", slot["hor_fin"]}};
        if (slot.contains("nom_aula")) row["nom_aula"] = slot["nom_aula"];  // absent: the app shows "Sin definir"
        rows.push_back(std::move(row));
    }
    return ok(std::move(rows));
}

Reply weeklySchedule(Call& call) { return scheduleRows(call, false); }
Reply todaysClasses(Call& call) { return scheduleRows(call, true); }

// ---- students' attendance ----

Reply attendanceClasses(Call& call) {
    if (asksForOther(call)) return refuse(kOtherTeacher);
    Json rows = Json::array();
    for (const auto& slot : teacherSlots(call, requestPeriod(call))) {
        // The session's date, window and open flag are worked out from call.now on each request
        // and not stored, so ind_habilitado holds only for the moment of the reply.
        // registerAttendance works them out again before it writes.
        const auto session = sessionOf(call, slot);
        rows.push_back({{"id_grupo", slot["id_grupo"]}, {"id_horario", slot["id_horario"]}, {"nom_materia", classTitle(slot)},
                        {"nom_tip_sesion", slot["nom_tip_sesion"]}, {"limite_registro", session.window},
                        {"ind_habilitado", session.open}, {"fec_sesion", isoDate(session.date)}});
    }
    newestFirst(rows, "fec_sesion");
    return ok(std::move(rows));
}

// The slot named by the query, when it is a class of a group the caller teaches.
Json taughtSlot(const Call& call) {
    const auto group = taughtGroup(call, call.param("id_grupo"));
    const auto slot = idOf(Json(call.param("id_horario")));
    if (!group || !slot) return Json();
    // The slot must belong to the very group that passed taughtGroup; otherwise a caller could
    // pair a group of their own with a slot of another. Any failure gives a null Json, which
    // callers test before use. dia and hor_inicio are selected because sessionOf needs them.
    return call.db.row("SELECT id_horario, dia, hor_inicio FROM horarios WHERE id_horario = ? AND id_grupo = ?", {*slot, *group});
}

Reply attendanceStudents(Call& call) {
    const auto slot = taughtSlot(call);
    if (slot.is_null()) return refuse(kNotYourClass);
    const auto onlyPaid = flagOf(member(member(call.body, "data"), "est_pago")).value_or(false);
    // Without a readable endRow at most 100 students are returned. A negative LIMIT means no limit
    // in SQLite, so the value is raised to at least 0 below: an endRow of -1 returns no rows
    // instead of all.
    const auto limit = idOf(member(call.body, "endRow")).value_or(100);
    // The session date sits in the ON clause of the LEFT JOIN, so a student without a mark for
    // that session is still listed, and COALESCE turns the missing marks into 0. With onlyPaid at
    // 0 the payment test is switched off.
    return ok(call.db.rows(
        "SELECT x.id_alum_programa, t.nom_largo, t.cod_alumno, COALESCE(s.ind_asistencia, 0) AS \"ind_asistencia:b\", "
        "COALESCE(s.ind_llegada_tarde, 0) AS \"ind_llegada_tarde:b\", COALESCE(s.ind_excusa, 0) AS \"ind_excusa:b\" "
        "FROM horarios h JOIN matriculas x ON x.id_grupo = h.id_grupo JOIN alum_programa a ON a.id_alum_programa = x.id_alum_programa "
        "JOIN terceros t ON t.id_tercero = a.id_tercero LEFT JOIN asistencias s ON s.id_horario = h.id_horario AND s.fecha = ?2 "
        "AND s.id_alum_programa = x.id_alum_programa WHERE h.id_horario = ?1 AND x.est_matricula <> 5 AND (?3 = 0 OR x.est_pago = 1) "
        "ORDER BY t.nom_largo LIMIT ?4",
        {slot["id_horario"].get<std::int64_t>(), isoDate(sessionOf(call, slot).date), std::int64_t(onlyPaid), std::max<std::int64_t>(limit, 0)}));
}

Reply registerAttendance(Call& call) {
    const auto slot = taughtSlot(call);
    if (slot.is_null()) return refuse(kNotYourClass);
    const auto& d = member(call.body, "data");
    const auto student = idOf(member(d, "id_alum_programa"));
    const auto attended = flagOf(member(d, "ind_asistencia")), late = flagOf(member(d, "ind_llegada_tarde")),
               excused = flagOf(member(d, "ind_excusa"));
    // All three flags must be present, because the statement below overwrites all three; a missing
    // one cannot be told apart from a wish to clear it.
    if (!student || !attended || !late || !excused) return refuse("La solicitud no tiene el formato esperado. Intente nuevamente.");
    // The date comes from the clock and the slot, never from the request, so marks can only go to
    // the latest session and only while it is open.
    const auto session = sessionOf(call, slot);
    if (!session.open) return refuse("El registro de asistencia de esta clase está cerrado. Solo puede registrar en el horario de: " + session.window);
    if (*late && !*attended) return refuse("Una llegada tarde requiere que el estudiante haya asistido.");
    const auto id = slot["id_horario"].get<std::int64_t>();
    // attendanceStudents lists students through their enrolment, so a mark for someone outside the
    // group, or in state 5, would be stored but not appear there.
    if (call.db.row("SELECT 1 AS ok FROM horarios h JOIN matriculas x USING (id_grupo) WHERE h.id_horario = ? AND x.id_alum_programa = ? "
                    "AND x.est_matricula <> 5", {id, *student}).is_null())
        return refuse("El estudiante no pertenece al grupo.");
    // Marking the same student again for the same session replaces the earlier marks. ON CONFLICT
    // needs a unique key on exactly these three columns, and the INSERT names no columns, so the
    // values must follow the table's column order.
    call.db.run("INSERT INTO asistencias VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT (id_horario, fecha, id_alum_programa) "
                "DO UPDATE SET ind_asistencia = ?4, ind_llegada_tarde = ?5, ind_excusa = ?6",
                {id, isoDate(session.date), *student, std::int64_t(*attended), std::int64_t(*late), std::int64_t(*excused)});
    // The reply echoes the submitted data as a list with one row.
    return ok(Json::array({d}));
}

// ---- the teacher's own classes ----

Reply ownPrograms(Call& call) {
    if (asksForOther(call)) return refuse(kOtherTeacher);
    return ok(teacherPrograms(call, requestPeriod(call)));
}

// One record per weekly class for its latest session, created on first sight so marks persist.
Reply ownClasses(Call& call) {
    if (asksForOther(call)) return refuse(kOtherTeacher);
    Json rows = Json::array();
    for (const auto& slot : teacherSlots(call, requestPeriod(call), call.param("cod_unidad"))) {
        const auto session = sessionOf(call, slot);
        const auto id = slot["id_horario"].get<std::int64_t>();
        // This fetch also writes. OR IGNORE leaves an existing record and its mark untouched,
        // provided the table has a unique key on slot and date. After it the SELECT finds a row,
        // whose id_cro_docente is what markOwnClass expects back.
        call.db.run("INSERT OR IGNORE INTO cro_docente (id_horario, fecha) VALUES (?, ?)", {id, isoDate(session.date)});
        auto row = call.db.row("SELECT id_cro_docente, ind_utilizada AS \"ind_utilizada:b\", justificacion FROM cro_docente "
                               "WHERE id_horario = ? AND fecha = ?", {id, isoDate(session.date)});
        row["fec_inicio"] = timestamp(session.date);
        row["num_grupo"] = slot["num_grupo"];
        row["nom_materia"] = slot["nom_materia"];
        row["nom_aula"] = slot.value("nom_aula", "Sin asignar");
        // Cuts the time to hours and minutes: "07:00:00" becomes "07:00".
        row["hor_inicio"] = slot["hor_inicio"].get<std::string>().substr(0, 5);
        row["hor_fin"] = slot["hor_fin"].get<std::string>().substr(0, 5);
        row["ind_habilitado"] = session.open;
        rows.push_back(std::move(row));
    }
    newestFirst(rows, "fec_inicio");
    return ok(std::move(rows));
}

Reply markOwnClass(Call& call) {
    if (asksForOther(call)) return refuse(kOtherTeacher);
    const auto& d = member(call.body, "data");
    const auto id = idOf(member(d, "id_cro_docente"));
    const auto used = flagOf(member(d, "ind_utilizada"));
    if (!id || !used) return refuse("La solicitud no tiene el formato esperado. Intente nuevamente.");
    // The join down to the group's teacher makes a record of another teacher look the same as one
    // that does not exist: both give null and one refusal.
    const auto record = call.db.row("SELECT c.fecha, h.dia, h.hor_inicio FROM cro_docente c JOIN horarios h USING (id_horario) "
                                    "JOIN grupos g USING (id_grupo) WHERE c.id_cro_docente = ? AND g.id_docente = ?", {*id, call.person});
    if (record.is_null()) return refuse(kNotYourClass);
    const auto session = latestSession(call.now, record["dia"].get<int>(), record["hor_inicio"].get<std::string>());
    // An open session is not enough, since the record may belong to an earlier week. If the record
    // is dated Monday the 3rd and the latest session is Monday the 10th, the dates differ and the
    // mark is refused, even though the class is open now.
    if (!session.open || isoDate(session.date) != record["fecha"].get<std::string>())
        return refuse("La clase no está habilitada para registrar su asistencia.");
    // Only the mark changes; justificacion keeps its value.
    call.db.run("UPDATE cro_docente SET ind_utilizada = ? WHERE id_cro_docente = ?", {std::int64_t(*used), *id});
    return ok(Json::array({d}));
}

}  // namespace

// Several paths end in the same name and are told apart by the segment before it: srcgrupo lists
// groups under notf63, attendance sessions under notf18 and the teacher's own classes under
// nomf28. The PUT entries store marks.
Routes teachingRoutes() {
    return {
        {"POST", academic("/notf63/srcvisdocente/fetch"), Needs::TokenAndBody, programs},
        {"POST", academic("/notf63/srcgrupo/fetch"), Needs::TokenAndBody, groups},
        {"POST", academic("/notf63/srcalumprograma/fetch"), Needs::TokenAndBody, groupStudents},
        {"POST", academic("/pacf1a/srchorariodocente/fetch"), Needs::TokenAndBody, weeklySchedule},
        {"POST", academic("/pacf1a/SrcHoyDocente/fetch"), Needs::TokenAndBody, todaysClasses},
        {"POST", academic("/notf18/srcgrupo/fetch"), Needs::TokenAndBody, attendanceClasses},
        {"POST", academic("/notf18/srcalumprograma/fetch"), Needs::TokenAndBody, attendanceStudents},
        {"PUT", academic("/notf18/srcalumprograma/update"), Needs::TokenAndBody, registerAttendance},
        {"POST", academic("/nomf28/srcvisdocente/fetch"), Needs::TokenAndBody, ownPrograms},
        {"POST", academic("/nomf28/srcgrupo/fetch"), Needs::TokenAndBody, ownClasses},
        {"PUT", academic("/nomf28/srcgrupo/update"), Needs::TokenAndBody, markOwnClass},
    };
}

}  // namespace demo
