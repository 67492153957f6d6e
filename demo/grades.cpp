// Grade entry: the teacher's programs, groups and grade items, the students of an item, storing a
// grade with the service's own checks, and the lists of valid grade values.
#include "academics.h"
#include "routes.h"

namespace demo {
namespace {

constexpr const char* kBadRequest = "La solicitud no tiene el formato esperado. Intente nuevamente.";
// The comparison is strict, so a remark of exactly this size still passes and one more is refused.
constexpr std::size_t kMaxRemark = 500;

Reply programs(Call& call) {
    return ok(teacherPrograms(call, requestPeriod(call)));
}

// The id_tercero parameter selects nothing: the query always filters by the signed-in call.person,
// and the parameter can only cause a refusal when it names someone else. Leaving it empty means
// "my own groups".
Reply groups(Call& call) {
    const auto asked = call.param("id_tercero");
    // The ids are compared as text, so a value with a leading zero counts as another teacher even
    // when the number is the same.
    if (!asked.empty() && asked != std::to_string(call.person)) return refuse("No tiene permiso para consultar los grupos de otro docente.");
    // pes_tot_notas comes from a correlated subquery over the group's items and is NULL for a
    // group that has none. It need not reach 100: the seeded group 102 has three items of 30 and
    // gives 90.
    return ok(call.db.rows("SELECT g.id_grupo, m.nom_materia, g.num_grupo, g.nom_tip_nota, g.num_horas, g.por_fal_pierde, "
                           "(SELECT SUM(pes_nota) FROM notas_grupo i WHERE i.id_grupo = g.id_grupo) AS pes_tot_notas, g.val_posibles "
                           "FROM grupos g JOIN materias m USING (cod_materia) WHERE g.id_docente = ? AND g.cod_periodo = ? "
                           "AND m.cod_unidad = ? ORDER BY m.nom_materia, g.num_grupo",
                           {call.person, requestPeriod(call), call.param("cod_unidad")}));
}

// A grade item with its flags as of today: entry is open between dig_desde and dig_hasta (days from today).
constexpr const char* kItemSelect =
    "SELECT id_grupo, num_nota, not_peso, pes_nota, nom_not_grupo, dig_hasta, ind_entregado AS \"ind_entregado:b\", "
    "(dig_desde <= 0 AND dig_hasta >= 0) AS \"est_fec_nota:b\", ind_dig_docente AS \"ind_dig_docente:b\" FROM notas_grupo ";

// Turns the day count dig_hasta into a date for the client: 10 becomes the timestamp of today plus
// ten days. The count must be present and numeric, and it is erased only after it has been read.
Json withDeliveryDate(Json item, const Now& now) {
    item["fec_ent_notas"] = timestamp(now.today + std::chrono::days(item["dig_hasta"].get<int>()));
    item.erase("dig_hasta");
    return item;
}

Reply items(Call& call) {
    const auto group = taughtGroup(call, call.param("id_grupo"));
    if (!group) return refuse(kNotYourGroup);
    Json rows = Json::array();
    // Each row is moved out of the temporary result, which lives until the loop ends, so the rows
    // are not copied on their way to the reply.
    for (auto& item : call.db.rows(std::string(kItemSelect) + "WHERE id_grupo = ? ORDER BY num_nota", {*group}))
        rows.push_back(withDeliveryDate(std::move(item), call.now));
    return ok(std::move(rows));
}

Reply students(Call& call) {
    // The capture screen's companion fetch names no group; it only wants a valid envelope.
    if (!call.hasParam("id_grupo")) return ok(Json::array());
    const auto group = taughtGroup(call, call.param("id_grupo"));
    if (!group) return refuse(kNotYourGroup);
    // The parameter arrives as text and is wrapped in a Json value so that idOf can parse it like
    // a body field. It yields nothing when the text is no id.
    const auto item = idOf(Json(call.param("num_nota")));
    // The test on item comes first, so the query never dereferences an empty id. Without the
    // existence check an unknown item would pass as a list of students who merely have no grade
    // yet.
    if (!item || call.db.row("SELECT 1 AS ok FROM notas_grupo WHERE id_grupo = ? AND num_nota = ?", {*group, *item}).is_null())
        return refuse("El ítem de nota consultado no pertenece al grupo.");
    // The item number is matched in the ON clause and not in WHERE, so a student without a grade
    // for the item still gets a row. With the seed, group 101 and item 3 give six students, of
    // whom two have a grade. State 5, written by the seed for cancelled enrolments, is left out.
    auto rows = call.db.rows(
        "SELECT a.id_tercero, t.nom_largo, t.num_identificacion, t.cod_alumno, x.id_alum_programa, n.val_nota, n.num_fallas, "
        "n.obs_nota, x.est_pago AS \"est_pago:b\", g.tip_nota FROM matriculas x JOIN alum_programa a USING (id_alum_programa) "
        "JOIN terceros t ON t.id_tercero = a.id_tercero JOIN grupos g ON g.id_grupo = x.id_grupo LEFT JOIN notas n "
        "ON n.id_alum_programa = x.id_alum_programa AND n.id_grupo = x.id_grupo AND n.num_nota = ?2 "
        "WHERE x.id_grupo = ?1 AND x.est_matricula <> 5 ORDER BY t.nom_largo",
        {*group, *item});
    for (auto& row : rows) {
        // Copied into its own string because tip_nota is erased from the row further down; it was
        // selected only to steer the two conversions.
        const auto type = row["tip_nota"].get<std::string>();
        if (row.contains("val_nota")) row["val_nota"] = gradeValue(type, row["val_nota"]);
        // Worked out once per student, whatever item was asked for. The key not_definitiva is
        // added only when there is a definitive grade, so clients must accept its absence.
        const auto grade = definitiveGrade(call.db, row["id_alum_programa"].get<std::int64_t>(), *group);
        if (!grade.is_null()) row["not_definitiva"] = gradeValue(type, grade);
        row.erase("tip_nota");
    }
    return ok(std::move(rows));
}

// Why this item may not be graded now, or nothing.
std::optional<std::string> itemRefusal(const Json& item) {
    // The null test has to come before the flags are read. The order of the tests also picks the
    // message: an item that is both delivered and past its window is reported as delivered.
    if (item.is_null()) return "El ítem de nota no pertenece al grupo.";
    if (item.value("ind_entregado", false)) return "Las notas de este ítem ya fueron entregadas y no admiten cambios.";
    // The flags selected under a ":b" alias are read by their plain names. A missing window or
    // permission flag counts as false and so refuses the grade.
    if (!item.value("est_fec_nota", false)) return "La fecha actual está por fuera del rango de digitación de la nota.";
    if (!item.value("ind_dig_docente", false)) return "La nota no es digitable por usted.";
    return std::nullopt;
}

// The values of one save request after their format has been checked, passed as a unit to
// gradeRefusal and then to the insert.
struct GradeInput {
    std::int64_t program = 0;
    std::string grade, remark;
    double absences = 0;
};

// Checks the grade against the rules of the group row read by storeGrade and returns the first
// reason to refuse it, or nothing. It writes nothing, so a refusal leaves the stored grade as it
// was.
std::optional<std::string> gradeRefusal(Call& call, const Json& group, const GradeInput& in) {
    const auto valid = group.value("val_posibles", "");
    if (valid.empty()) return "La asignatura no tiene definido el listado de notas válidas.";
    // The grade is matched as text against the group's list. NOTNUM holds "4" and not "4.0", so
    // only the first form is accepted.
    if (call.db.row("SELECT 1 AS ok FROM listas WHERE tip_tabla = ? AND valor = ?", {valid, in.grade}).is_null())
        return "La nota \"" + in.grade + "\" no es válida para la asignatura.";
    if (in.absences < 0 || in.absences > group.value("num_horas", 0.0)) return "El número de fallas no es válido.";
    // The absences a student may have before failing by them. With 48 hours and 25 percent the
    // limit is 12: exactly 12 passes, and 13 demands a grade of 0.
    const double threshold = group.value("num_horas", 0.0) * group.value("por_fal_pierde", 0.0) / 100;
    // This applies to numeric groups only, as the qualitative list has no 0. A grade that is not a
    // number also counts as different from 0, because an empty optional never equals a value.
    if (group.value("tip_nota", "N") == "N" && in.absences > threshold && numberOf(Json(in.grade)) != 0.0)
        return "El estudiante pierde por fallas: la nota registrada debe ser 0.";
    if (in.remark.size() > kMaxRemark) return "La observación no puede superar " + std::to_string(kMaxRemark) + " caracteres.";
    return std::nullopt;
}

// Saves one grade. The group and item are taken from oldValues, the student and the new values
// from data. The checks run from ownership and format through item, enrolment and payment to the
// grade rules, and the single write comes last, so any refusal leaves the database untouched.
Reply storeGrade(Call& call) {
    const auto& d = member(call.body, "data");
    const auto& old = member(call.body, "oldValues");
    const auto group = taughtGroup(call, textOf(member(old, "id_grupo")).value_or(""));
    if (!group) return refuse(kNotYourGroup);
    const auto itemNumber = idOf(member(old, "num_nota"));
    const auto program = idOf(member(d, "id_alum_programa"));
    const auto& grade = member(d, "val_nota");
    const auto absences = numberOf(member(d, "num_fallas"));
    // Every optional is tested here, before the first one is dereferenced below. The grade must be
    // a JSON string, so a bare number such as 4.5 is refused; the remark may be null.
    if (!itemNumber || !program || !grade.is_string() || !absences || !(member(d, "obs_nota").is_string() || member(d, "obs_nota").is_null()))
        return refuse(kBadRequest);
    // The item is read again at save time with the same select that feeds the item list, so a
    // window that closed while the screen was open is noticed.
    const auto item = call.db.row(std::string(kItemSelect) + "WHERE id_grupo = ? AND num_nota = ?", {*group, *itemNumber});
    if (const auto refusal = itemRefusal(item)) return refuse(*refusal);
    const auto enrolment = call.db.row("SELECT x.est_pago, a.id_tercero FROM matriculas x JOIN alum_programa a USING (id_alum_programa) "
                                       "WHERE x.id_grupo = ? AND x.id_alum_programa = ? AND x.est_matricula <> 5", {*group, *program});
    // The person id is a cross-check: when it is given it must belong to the enrolled program, and
    // when it is absent the program id alone decides.
    const auto student = idOf(member(d, "id_tercero"));
    if (enrolment.is_null() || (student && *student != enrolment["id_tercero"].get<std::int64_t>()))
        return refuse("El estudiante no pertenece al grupo.");
    // Selected here without the ":b" alias used in the student list, hence the comparison with the
    // number 0.
    if (enrolment["est_pago"] == 0) return refuse("El estudiante no se encuentra a paz y salvo; no es posible registrar la nota.");
    const GradeInput in{.program = *program, .grade = grade.get<std::string>(),
                        .remark = member(d, "obs_nota").is_string() ? member(d, "obs_nota").get<std::string>() : "", .absences = *absences};
    const auto groupRow = call.db.row("SELECT val_posibles, num_horas, por_fal_pierde, tip_nota FROM grupos WHERE id_grupo = ?", {*group});
    if (const auto refusal = gradeRefusal(call, groupRow, in)) return refuse(*refusal);
    // The conflict target is the primary key of notas, so saving again replaces the grade,
    // absences and remark of the one existing row. The numbered parameters let both branches share
    // the same values.
    call.db.run("INSERT INTO notas VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT (id_alum_programa, id_grupo, num_nota) "
                "DO UPDATE SET val_nota = ?4, num_fallas = ?5, obs_nota = ?6",
                {in.program, *group, *itemNumber, in.grade, in.absences, in.remark});
    return ok(Json::array({d}));
}

// Sends the list twice: as rows with a cod_tabla field, and as a plain array under "atributos".
// Sorting by orden matters because qualitative grades have no alphabetical order. An unknown table
// gives empty lists, not a refusal.
Reply validValues(Call& call) {
    const auto table = call.param("tip_tabla");
    if (table.empty()) return refuse("Debe indicar la tabla de valores a consultar.");
    const auto rows = call.db.rows("SELECT valor AS cod_tabla FROM listas WHERE tip_tabla = ? ORDER BY orden", {table});
    Json values = Json::array();
    for (const auto& row : rows) values.push_back(row["cod_tabla"]);
    return ok(rows, {{"atributos", std::move(values)}});
}

}  // namespace

// The handlers have internal linkage and can be reached from outside only through this table. All
// of them expect the token and body to be decoded already, which TokenAndBody asks of the
// dispatcher.
Routes gradeRoutes() {
    return {
        {"POST", academic("/notf10/srcvisdocente/fetch"), Needs::TokenAndBody, programs},
        {"POST", academic("/notf10/srcgrupo/fetch"), Needs::TokenAndBody, groups},
        {"POST", academic("/notf10/srcnotgrupo/fetch"), Needs::TokenAndBody, items},
        {"POST", academic("/notf10/srcalumprograma/fetch"), Needs::TokenAndBody, students},
        {"PUT", academic("/notf10/srcalumprograma/update"), Needs::TokenAndBody, storeGrade},
        {"POST", academic("/core/srcgenerica/fetch"), Needs::TokenAndBody, validValues},
    };
}

}  // namespace demo
