// Enrollment for the next period: programs with their process, the temporary enrollment with its
// limits, the offered groups with seats and clashes, registration in a group and the closing.
#include "academics.h"
#include "routes.h"

namespace demo {
namespace {

// Sent whenever process() gives null, which covers both a program that ownProgram() does not
// return and a period without a process.
constexpr const char* kNoProcess = "No hay un proceso de matrícula para el programa en el periodo indicado.";
constexpr const char* kClosed = "Su matrícula se encuentra cerrada y no admite cambios.";
constexpr const char* kReadOnlyOffer = "La oferta del periodo es solo de consulta; aún no puede inscribir asignaturas.";

// The enrollment process of the program and period in the query, when the program is the caller's.
Json process(const Call& call) {
    const auto program = ownProgram(call);
    if (!program) return Json();
    // NULL columns are left out of the row, so callers test optional ones such as msg_oferta with
    // contains() or value().
    return call.db.row("SELECT * FROM procesos WHERE id_alum_programa = ? AND cod_periodo = ?", {*program, call.param("cod_periodo")});
}

// Sums the credits of the courses whose groups were taken, so an equivalent course counts with its
// own credits rather than those of the course it replaces. Entries without a group drop out in the
// join. COALESCE is required: a NULL sum would be left out of the row, and reading total as a
// number would throw.
std::int64_t enrolledUnits(Db& db, std::int64_t program, const std::string& period) {
    return db.row("SELECT COALESCE(SUM(m.uni_teorica), 0) AS total FROM tem_matricula t JOIN grupos g ON g.id_grupo = t.id_grupo "
                  "JOIN materias m ON m.cod_materia = g.cod_materia WHERE t.id_alum_programa = ? AND t.cod_periodo = ?",
                  {program, period})["total"].get<std::int64_t>();
}

// Gives one row per process, so a program with processes in two periods appears twice. The flag
// travels both as text for display and as a boolean.
Reply programs(Call& call) {
    return ok(call.db.rows("SELECT u.nom_unidad, p.cod_periodo, a.cod_unidad, u.cod_pensum, CASE p.ind_pro_realizado "
                           "WHEN 1 THEN 'Matrícula cerrada' ELSE 'Matrícula abierta' END AS est_pro_realizado, p.nom_actividad, "
                           "p.ind_pro_realizado AS \"ind_pro_realizado:b\", a.id_alum_programa, a.id_tercero "
                           "FROM procesos p JOIN alum_programa a USING (id_alum_programa) JOIN unidades u USING (cod_unidad) "
                           "WHERE a.id_tercero = ? ORDER BY u.nom_unidad",
                           {call.person}));
}

// The courses the student may take in the period. `id_grupo` is the group taken, 0 while none is,
// and "-1" for a course nobody offers this period.
Reply temporaryEnrollment(Call& call) {
    const auto proc = process(call);
    if (proc.is_null()) return refuse(kNoProcess);
    const auto program = proc["id_alum_programa"].get<std::int64_t>();
    const auto period = proc["cod_periodo"].get<std::string>();
    // The order of the CASE branches matters: a taken group wins even if the offer has changed
    // since. With group 42 taken the result is 42; with none taken it is "-1" when neither the
    // course nor an equivalent has a group in the period, and 0 otherwise.
    auto rows = call.db.rows(
        "SELECT CASE WHEN t.id_grupo IS NOT NULL THEN t.id_grupo WHEN NOT EXISTS (SELECT 1 FROM grupos g "
        "  WHERE g.cod_periodo = t.cod_periodo AND (g.cod_materia = t.cod_materia OR g.cod_materia IN "
        "  (SELECT cod_materia_equivale FROM equivalencias e WHERE e.cod_materia = t.cod_materia))) THEN '-1' ELSE 0 END AS id_grupo, "
        "m.nom_materia, m.ind_obligatoria AS \"ind_obligatoria:b\", (t.id_grupo IS NOT NULL) AS \"ind_mat_temporal:b\", "
        "m.nom_tip_materia, m.cod_materia, m.num_nivel, m.uni_teorica, u.cod_pensum, t.cod_periodo, a.cod_unidad, "
        "t.id_alum_programa, t.id_tem_matricula, t.ind_pro_no_realizado AS \"ind_pro_no_realizado:b\", t.msg_cju "
        "FROM tem_matricula t JOIN materias m USING (cod_materia) JOIN alum_programa a USING (id_alum_programa) "
        "JOIN unidades u ON u.cod_unidad = a.cod_unidad WHERE t.id_alum_programa = ? AND t.cod_periodo = ? "
        "ORDER BY m.ind_obligatoria DESC, m.num_nivel, m.cod_materia",
        {program, period});
    // proc is const, so operator[] requires each key to exist; the columns read here must
    // therefore not be NULL in procesos.
    Json figures = {{"num_niv_cursa", proc["num_niv_cursa"]}, {"num_nivel_atras", proc["num_nivel_atras"]},
                    {"num_nivel_adelante", proc["num_nivel_adelante"]}, {"nom_tip_unidades", "Créditos"},
                    {"tot_uni_matriculadas", enrolledUnits(call.db, program, period)},
                    {"min_uni_matricular", proc["min_uni_matricular"]}, {"max_uni_matricular", proc["max_uni_matricular"]},
                    {"tot_uni_adicionadas", 0}, {"max_uni_adicionar", proc["max_uni_adicionar"]}, {"nom_sede", proc["nom_sede"]}};
    // Its presence marks the offer as read-only, and both closing and registration refuse on it.
    if (proc.contains("msg_oferta")) figures["msg_oferta"] = proc["msg_oferta"];
    return ok(std::move(rows), std::move(figures));
}

// Checks run from the request to the state of the process and then to the credits, and the update
// comes only after all have passed. Once ind_pro_realizado is 1, registration() refuses further
// changes.
Reply closeEnrollment(Call& call) {
    const auto proc = process(call);
    if (proc.is_null()) return refuse(kNoProcess);
    // Read from the query because this route does not ask for a body.
    if (call.param("ind_cierre") != "1") return refuse("La solicitud de cierre no es válida.");
    if (proc.value("ind_pro_realizado", 0) == 1) return refuse("Su matrícula ya se encuentra cerrada.");
    if (proc.contains("msg_oferta")) return refuse("La oferta del periodo es solo de consulta; no es posible cerrar la matrícula.");
    const auto program = proc["id_alum_programa"].get<std::int64_t>();
    const auto period = proc["cod_periodo"].get<std::string>();
    const auto units = enrolledUnits(call.db, program, period);
    // A process without a minimum counts as 0. The typed default makes value() return a 64-bit
    // number that compares directly with units.
    const auto minimum = proc.value("min_uni_matricular", std::int64_t(0));
    // Reaching the minimum is enough: with a minimum of 8, 8 credits close and 7 are refused.
    if (units < minimum)
        return refuse("No es posible cerrar la matrícula: tiene " + std::to_string(units) + " créditos inscritos y el mínimo es " +
                      std::to_string(minimum) + ".");
    call.db.run("UPDATE procesos SET ind_pro_realizado = 1, nom_actividad = 'Matrícula finalizada' "
                "WHERE id_alum_programa = ? AND cod_periodo = ?", {program, period});
    return answer(0, {{"ind_pro_realizado", "1"}});
}

// ---- offer and registration ----

Json temEntry(const Call& call, std::int64_t program, const Json& id) {
    const auto tem = idOf(id);
    return tem ? call.db.row("SELECT * FROM tem_matricula WHERE id_tem_matricula = ? AND id_alum_programa = ?", {*tem, program}) : Json();
}

// Works on any row with dia, hor_inicio and hor_fin, so schedules and clashes read alike. Cutting
// to five characters drops the seconds: day 1 from 07:00:00 to 09:00:00 gives "Lunes 07:00 a
// 09:00".
std::string slotText(const Json& slot) {
    return std::string(weekdayName(slot["dia"].get<int>())) + " " + slot["hor_inicio"].get<std::string>().substr(0, 5) + " a " +
           slot["hor_fin"].get<std::string>().substr(0, 5);
}

// Ordered by day and start time; a group without slots gives an empty text.
std::string scheduleText(Db& db, std::int64_t group) {
    std::string out;
    for (const auto& slot : db.rows("SELECT dia, hor_inicio, hor_fin FROM horarios WHERE id_grupo = ? ORDER BY dia, hor_inicio", {group}))
        out += (out.empty() ? "" : ", ") + slotText(slot);
    return out;
}

// Classes of the student's other chosen groups that overlap the candidate group, one line each.
std::vector<std::string> clashes(Db& db, std::int64_t group, const Json& tem) {
    std::vector<std::string> lines;
    // c holds the candidate's slots and h those of the groups already chosen. The strict
    // comparisons let classes touch: 07:00 to 09:00 does not clash with 09:00 to 11:00, but does
    // with 08:00 to 10:00. Times compare as text, which needs the fixed-width form. Excluding ?4
    // leaves out the entry being changed, so switching groups within a course does not clash with
    // the group being left.
    const auto rows = db.rows(
        "SELECT m.nom_materia, g.num_grupo, h.dia, h.hor_inicio, h.hor_fin FROM horarios c "
        "JOIN horarios h ON h.dia = c.dia AND h.hor_inicio < c.hor_fin AND c.hor_inicio < h.hor_fin "
        "JOIN tem_matricula t ON t.id_grupo = h.id_grupo JOIN grupos g ON g.id_grupo = h.id_grupo "
        "JOIN materias m ON m.cod_materia = g.cod_materia "
        "WHERE c.id_grupo = ?1 AND t.id_alum_programa = ?2 AND t.cod_periodo = ?3 AND t.id_tem_matricula <> ?4 "
        "ORDER BY h.dia, h.hor_inicio",
        {group, tem["id_alum_programa"].get<std::int64_t>(), tem["cod_periodo"].get<std::string>(), tem["id_tem_matricula"].get<std::int64_t>()});
    for (const auto& r : rows)
        lines.push_back("Cruce con " + r["nom_materia"].get<std::string>() + " (grupo " + r["num_grupo"].get<std::string>() + "): " + slotText(r));
    return lines;
}

std::string joinLines(const std::vector<std::string>& lines, std::string_view separator) {
    std::string out;
    for (const auto& line : lines) out += (out.empty() ? "" : std::string(separator)) + line;
    return out;
}

// Parameters are ?1 the entry's course, ?2 its current group or NULL, ?3 the period and ?4 the
// entry id; offerRows() may add ?5. Without COALESCE, a NULL ?2 would make the comparison NULL and
// the flag would vanish from the row instead of being false. The LEFT JOIN keeps groups that have
// no teacher yet. The trailing space matters because more SQL is appended.
constexpr const char* kOfferSelect =
    "SELECT g.id_grupo, g.num_grupo, mo.nom_materia AS nom_mat_equivale, t.nom_largo AS nom_docente, g.nom_sede, mo.num_nivel, "
    "mo.uni_teorica, g.num_cupo, g.fec_ini, g.fec_fin, mo.cod_unidad AS uni_equivale, u.cod_pensum AS pen_equivale, "
    "(g.id_grupo = COALESCE(?2, -1)) AS \"ind_mat_temporal:b\", (g.cod_materia <> ?1) AS \"ind_equivalencia:b\", g.id_div_grupo, "
    "g.cod_materia AS mat_equivale, ?4 AS id_tem_matricula FROM grupos g JOIN materias mo ON mo.cod_materia = g.cod_materia "
    "JOIN unidades u ON u.cod_unidad = mo.cod_unidad LEFT JOIN terceros t ON t.id_tercero = g.id_docente "
    "WHERE g.cod_periodo = ?3 AND (g.cod_materia = ?1 OR g.cod_materia IN "
    "(SELECT cod_materia_equivale FROM equivalencias WHERE cod_materia = ?1)) ";

// A null onlyGroup lists the whole offer. Otherwise the result is that one group, or empty when it
// is not part of this entry's offer, which registration() uses as its membership test.
Json offerRows(Db& db, const Json& tem, const Json& onlyGroup) {
    const SqlArgs args = {tem["cod_materia"].get<std::string>(),
                          tem.contains("id_grupo") ? SqlValue(tem["id_grupo"].get<std::int64_t>()) : SqlValue(nullptr),
                          tem["cod_periodo"].get<std::string>(), tem["id_tem_matricula"].get<std::int64_t>()};
    // The comparison sorts 0 before 1, so groups of the course itself come ahead of equivalents.
    if (onlyGroup.is_null()) return db.rows(std::string(kOfferSelect) + "ORDER BY g.cod_materia <> ?1, g.num_grupo", args);
    auto withGroup = args;
    // Appended last so that it lands on ?5.
    withGroup.emplace_back(onlyGroup.get<std::int64_t>());
    return db.rows(std::string(kOfferSelect) + "AND g.id_grupo = ?5", withGroup);
}

Reply offer(Call& call) {
    const auto program = ownProgram(call);
    if (!program) return refuse(kNotYourProgram);
    // A missing parameter arrives as empty text, which idOf() turns into nothing, so it ends in
    // the refusal below.
    const auto tem = temEntry(call, *program, Json(call.param("id_tem_matricula")));
    if (tem.is_null()) return refuse("La asignatura no pertenece a su matrícula temporal.");
    auto rows = offerRows(call.db, tem, Json());
    for (auto& row : rows) {
        const auto group = row["id_grupo"].get<std::int64_t>();
        // Clashing groups stay in the list with a flag and an explanation; takeRefusal() is what
        // stops them from being taken.
        const auto lines = clashes(call.db, group, tem);
        row["des_hora"] = scheduleText(call.db, group);
        row["ind_cruce"] = !lines.empty();
        row["des_cruce"] = lines.empty() ? "Sin cruce de horario" : joinLines(lines, "<br/>");
    }
    return ok(std::move(rows));
}

// Why the group cannot be taken, or nothing when it can.
std::optional<std::string> takeRefusal(Call& call, const Json& proc, const Json& tem, const Json& group) {
    if (group["num_cupo"].get<std::int64_t>() <= 0) return "El grupo seleccionado no tiene cupos disponibles.";
    const auto lines = clashes(call.db, group["id_grupo"].get<std::int64_t>(), tem);
    if (!lines.empty()) return "El grupo presenta cruce de horario. " + joinLines(lines, ". ") + ".";
    const auto program = tem["id_alum_programa"].get<std::int64_t>();
    // enrolledUnits() already includes the group being left, so its credits are taken off first.
    // With 15 enrolled, 3 of them from the current group, a new group of 4 gives 16, not 19.
    const auto current = tem.contains("id_grupo")
        ? call.db.row("SELECT m.uni_teorica FROM grupos g JOIN materias m USING (cod_materia) WHERE g.id_grupo = ?", {tem["id_grupo"].get<std::int64_t>()})
              .value("uni_teorica", std::int64_t(0))
        : 0;
    const auto total = enrolledUnits(call.db, program, tem["cod_periodo"].get<std::string>()) - current + group["uni_teorica"].get<std::int64_t>();
    // A process without a maximum counts as 0, so any total above zero is refused. A total equal
    // to the maximum is allowed.
    const auto maximum = proc.value("max_uni_matricular", std::int64_t(0));
    if (total > maximum) return "Supera el máximo de créditos permitidos para el periodo (" + std::to_string(maximum) + ").";
    return std::nullopt;
}

// Gives back the old seat, takes the new one and records the choice; a null newGroup only leaves.
// The three updates must run inside a transaction opened by the caller, or a failure halfway would
// leave seat counts and entries in disagreement. tem must be the row as read before the change,
// because it names the group whose seat is returned.
void moveSeat(Db& db, const Json& tem, const SqlValue& newGroup) {
    if (tem.contains("id_grupo")) db.run("UPDATE grupos SET num_cupo = num_cupo + 1 WHERE id_grupo = ?", {tem["id_grupo"].get<std::int64_t>()});
    if (!std::holds_alternative<std::nullptr_t>(newGroup)) db.run("UPDATE grupos SET num_cupo = num_cupo - 1 WHERE id_grupo = ?", {newGroup});
    db.run("UPDATE tem_matricula SET id_grupo = ? WHERE id_tem_matricula = ?", {newGroup, tem["id_tem_matricula"].get<std::int64_t>()});
}

// `ind_mat_temporal` is the row as the student saw it: true asks to leave the group, false to take it.
Reply registration(Call& call) {
    const auto proc = process(call);
    if (proc.is_null()) return refuse(kNoProcess);
    if (proc.value("ind_pro_realizado", 0) == 1) return refuse(kClosed);
    if (proc.contains("msg_oferta")) return refuse(kReadOnlyOffer);
    // member() gives null for missing keys and non-objects alike, so a malformed body needs no
    // checks here and ends in the format refusal below.
    const auto& d = member(call.body, "data");
    // The id in the body wins, and the query is used only when the body has none.
    const auto tem = temEntry(call, proc["id_alum_programa"].get<std::int64_t>(),
                              member(d, "id_tem_matricula").is_null() ? Json(call.param("id_tem_matricula")) : member(d, "id_tem_matricula"));
    const auto leaving = flagOf(member(d, "ind_mat_temporal"));
    const auto groupId = idOf(member(d, "id_grupo"));
    // The group id is required for leaving too, since it is compared with the group stored in the
    // entry.
    if (tem.is_null() || !leaving || !groupId) return refuse("La solicitud no tiene el formato esperado. Intente nuevamente.");
    if (tem["ind_pro_no_realizado"] == 0) return refuse("La asignatura no está habilitada para inscripción.");
    const auto rows = offerRows(call.db, tem, Json(*groupId));
    if (rows.empty()) return refuse("El grupo seleccionado no pertenece a la oferta de la asignatura.");
    // Decided from the stored entry rather than from the flag sent, which may come from an
    // outdated screen.
    const bool inGroup = tem.contains("id_grupo") && tem["id_grupo"] == *groupId;
    if (*leaving) {
        // Leaving a group the student is not in succeeds without changes, so a repeated request
        // cannot give the seat back twice.
        if (inGroup) call.db.transaction([&] { moveSeat(call.db, tem, nullptr); });
        return ok(Json::array());
    }
    // Taking the same group again also succeeds unchanged. Past this point the student would be
    // told the group is full if they held its last seat.
    if (inGroup) return ok(Json::array());
    const auto group = call.db.row("SELECT g.id_grupo, g.num_cupo, m.uni_teorica FROM grupos g JOIN materias m USING (cod_materia) "
                                   "WHERE g.id_grupo = ?", {*groupId});
    // All conditions are tested before the transaction starts, so a refusal has nothing to roll
    // back.
    if (const auto refusal = takeRefusal(call, proc, tem, group)) return refuse(*refusal);
    // An entry that already has another group is switched in one step: the old seat is released
    // and the new one taken together.
    call.db.transaction([&] { moveSeat(call.db, tem, *groupId); });
    return ok(Json::array());
}

}  // namespace

// Ties each method and path to its handler and states what must be decoded first. A handler that
// reads call.body, as registration() does, must be listed with TokenAndBody.
Routes enrollmentRoutes() {
    return {
        {"POST", academic("/matf32/srcalumprograma/fetch"), Needs::TokenAndBody, programs},
        {"POST", academic("/matf32/srctemmatricula/fetch"), Needs::TokenAndBody, temporaryEnrollment},
        // Closing is sent with an empty body by design, so only the token is required.
        {"POST", academic("/matf32/srctemmatricula/estado"), Needs::Token, closeEnrollment},
        {"POST", academic("/matf32/srcofematricula/fetch"), Needs::TokenAndBody, offer},
        {"PUT", academic("/matf32/srcofematricula/update"), Needs::TokenAndBody, registration},
    };
}

}  // namespace demo
