// Every update the app sends (personal data, grade, attendance, the teacher's
// own class mark, enrollment registration) against each fault it can meet:
// the one alert the service client or the screen names, no success shown for
// an update the service did not confirm, nothing sent again by itself, the
// user's input kept, and the screen still able to send the update again.

#include <algorithm>
#include <functional>

#include "screens/faults/fault_fixture.h"

namespace faults_test {
namespace {

// How a user reaches one update and what success would look like.
struct UpdateScreen {
    // Compared with the current screen after each fault that names no other screen to lead to, so
    // a fault that silently moves the user away fails here.
    std::string identifier;
    // Serves two purposes: counting the updates sent so far and picking the request that receives
    // the fault.
    std::string updatePath;
    // Runs once for each fault, so it has to work from whatever screen the previous fault left
    // behind, including a different one.
    std::function<void()> reach;    // opens the screen and answers its opening requests
    // Runs twice for a fault that stays on the screen: once to meet the fault and once more to
    // show that the screen still sends.
    std::function<void()> update;   // the user's action that sends one update
    // A success shown to the user since alert number `from`.
    std::function<bool(std::size_t from)> succeeded = [](std::size_t) { return false; };
    // Called before the second update, because for a checkbox that second tap would be another
    // change to the very state being checked. Faults that lead to another screen skip it.
    std::function<void()> kept = [] {};                      // checks the user's input is still shown
};

// Holds the one sequence that all the updates below go through; a test only supplies its
// UpdateScreen and the faults that fit how that screen words a refusal.
class UpdateFaults : public UpdateFaultTest {
protected:
    // Every count is compared with one taken in the same pass, so updates and alerts left from
    // earlier faults do not disturb the current one. The trace names the fault when a check fails.
    void expectEveryFault(const UpdateScreen& screen, std::vector<Fault> faults) {
        for (const auto& fault : faults) {
            SCOPED_TRACE(fault.name);
            screen.reach();
            const auto sent = sentTo(screen.updatePath).size();
            screen.update();
            // A failed ASSERT returns from this helper, so the remaining faults are not tried.
            // Without the one update there would be nothing for the delivery below to answer.
            ASSERT_EQ(sentTo(screen.updatePath).size(), sent + 1) << "one update per action";
            // Taken after the user's action and before the reply, so the alerts counted from here
            // are those the fault itself causes.
            const auto before = sim.alerts.shown().size();
            deliver(screen.updatePath, fault);
            EXPECT_FALSE(sim.alerts.busy());
            EXPECT_FALSE(screen.succeeded(before)) << "success shown for an update the service did not confirm";
            const auto shown = alertsSince(before);
            // The whole list is compared, so a second alert fails the test just as a missing one
            // does. A fault without an alert expects an empty list.
            EXPECT_EQ(shown, fault.alert ? std::vector<ShownAlert>{*fault.alert} : std::vector<ShownAlert>{});
            // Lets a second pass and any change of screen end, so a late success, a delayed resend
            // or a late move to another screen shows up in the checks that follow.
            sim.advance(1000);
            sim.finishTransition();
            // Checked a second time because some screens show success by moving on: grade entry
            // counts it as being on ing_notas4, which could come true only once a transition has
            // ended.
            EXPECT_FALSE(screen.succeeded(before));
            EXPECT_FALSE(sim.app.exitRequested());
            EXPECT_EQ(sentTo(screen.updatePath).size(), sent + 1) << "nothing is sent again by itself";
            EXPECT_EQ(sim.current(), fault.leadsTo ? fault.leadsTo : screen.identifier);
            // The fault has taken the user off the screen, so there is no input to look at and no
            // button to press again; the next pass reaches the screen anew.
            if (fault.leadsTo) continue;
            screen.kept();
            // Still usable: the same action sends one more update.
            screen.update();
            // One for the first action and one for this one. A screen that still believed its
            // failed update was running would stay at sent + 1.
            EXPECT_EQ(sentTo(screen.updatePath).size(), sent + 2);
            deliver(screen.updatePath, fault);
            (void)alertsSince(before);
        }
    }

    // Refusals of a screen that reads the status itself: only 0 confirms.
    static std::vector<Fault> refusalsToldAsAviso() {
        // Each refusal leaves the user on the screen, with a two-button alert. A "<br>" in the
        // service's text becomes a line break, and a reply without any status counts as a refusal
        // with an empty text instead of passing as a success.
        return {
            {"refused (-1)", reply(refused(-1, "No se pudo guardar")), true,
             continuarSalir("Aviso", "No se pudo guardar")},
            {"refused (-7) in two lines", reply(refused(-7, "Fuera de fechas<br>Consulte")), true,
             continuarSalir("Aviso", "Fuera de fechas\nConsulte")},
            {"another refusal status", reply(refused(-5, "Registro bloqueado")), true,
             continuarSalir("Aviso", "Registro bloqueado")},
            {"no status at all", reply(Json{{"totalRows", 0}}), true, continuarSalir("Aviso", "")},
        };
    }

    // The first list is taken by value, so it is a copy that grows and is handed back; the lists
    // passed in stay as they were.
    static std::vector<Fault> plus(std::vector<Fault> faults, const std::vector<Fault>& more) {
        faults.insert(faults.end(), more.begin(), more.end());
        return faults;
    }
};

TEST_F(UpdateFaults, PersonalData) {
    const Json person = {{"nom_tip_identificacion", "Cédula"}, {"num_identificacion", "79845123"},
                         {"pri_apellido", "Rojas"}, {"seg_apellido", "Díaz"}, {"nom_tercero", "Martín"},
                         {"seg_nombre", ""}, {"tel_residencia", "6012345"}, {"tel_cecular", "3001112233"},
                         {"dir_email_per", "m@correo.test"}};
    const UpdateScreen screen{
        .identifier = "act_datos",
        .updatePath = "/basf15/bastercero/update",
        .reach =
            [&] {
                // The service delivers 3001112233 for this phone and the user types 3209998877, so
                // the later look at the field tells kept input from a form filled again with the
                // stored record.
                reopen("act_datos");
                answer("/basf15/bastercero/fetch", {{"status", 0}, {"totalRows", 1}, {"response", {person}}});
                sim.field("tel_cecular").type("3209998877");
            },
        .update = [&] { sim.tapImage("images/actualizar.png"); },
        .succeeded =
            [&](std::size_t from) {
                // The search skips the first `from` alerts, so a success message shown before this
                // fault was delivered cannot count against it.
                const auto& shown = sim.alerts.shown();
                return std::any_of(shown.begin() + long(from), shown.end(),
                                   [](const ShownAlert& a) { return a.text == "Datos actualizados"; });
            },
        .kept = [&] { EXPECT_EQ(sim.field("tel_cecular").text(), "3209998877"); },
    };
    expectEveryFault(screen, plus(transportFaults(), refusalsToldAsAviso()));
}

TEST_F(UpdateFaults, GradeEntry) {
    const Json params = {{"id_tercero", 7781}, {"nom_largo", "ACOSTA RUIZ LAURA"}, {"id_alum_programa", 9931},
                         {"cod_alumno", "Código: 20191034"}, {"id_grupo", 3107}, {"num_nota", 2},
                         {"not_peso", "Parcial 2"}, {"cod_unidad", "ISIS"}, {"val_nota", 4.5}, {"num_fallas", 2},
                         {"obs_nota", "Buen trabajo"}, {"fal_pierde", 12.8}, {"ind_entregado", false},
                         {"est_fec_nota", true}, {"ind_dig_docente", true}, {"val_posibles", "VALNUM"}};
    const UpdateScreen screen{
        .identifier = "ing_notas5",
        .updatePath = "/notf10/srcalumprograma/update",
        .reach =
            [&] {
                reopen("ing_notas5", params);
                // The list has to contain "4.5", the grade in the parameters, or the screen's own
                // check would stop the register and no update would go out. The 2 absences stay
                // below the 12.8 limit for the same reason: no loss alert mixes in.
                answer("/core/srcgenerica/fetch",
                       {{"status", 0}, {"totalRows", 3}, {"response", Json::array()}, {"atributos", {"4", "4.5", "5"}}});
                answer("/notf10/srcalumprograma/fetch", {{"status", 0}, {"totalRows", 0}, {"response", Json::array()}});
            },
        .update = [&] { sim.tapImage("images/registrar.png"); },
        .succeeded = [&](std::size_t) { return sim.current() == "ing_notas4"; },
        .kept =
            [&] {
                EXPECT_EQ(sim.field("Nota").text(), "4.5");
                EXPECT_EQ(sim.field("Fallas").text(), "2");
                EXPECT_EQ(sim.field("Observación").text(), "Buen trabajo");
            },
    };
    expectEveryFault(screen, plus(transportFaults(), refusalsToldAsAviso()));
}

TEST_F(UpdateFaults, StudentAttendance) {
    // The marks start as false, so the first release of row 0 switches its box on, which is what
    // `kept` looks for.
    const Json student = {{"id_alum_programa", 5501}, {"nom_largo", "Ana Pérez Gómez"}, {"cod_alumno", "20191020"},
                          {"ind_asistencia", false}, {"ind_llegada_tarde", false}, {"ind_excusa", false}};
    // No `succeeded` is given, so the default, which reports no success, applies; an unexpected
    // message would still be caught by the comparison of the alerts.
    const UpdateScreen screen{
        .identifier = "asi_docente2",
        .updatePath = "/notf18/srcalumprograma/update",
        .reach =
            [&] {
                reopen("asi_docente2", {{"id_grupo", 3107}, {"id_horario", 88}});
                answer("/notf18/srcalumprograma/fetch", {{"status", 0}, {"totalRows", 1}, {"response", {student}}});
            },
        .update = [&] { release(0); },
        // The checkbox keeps what the teacher set; the alert tells that the service did not take it.
        .kept = [&] { EXPECT_TRUE(screenCheckboxes().at(0)->on()); },
    };
    expectEveryFault(screen, plus(transportFaults(), refusalsToldAsAviso()));
}

TEST_F(UpdateFaults, TeachersOwnClassMark) {
    const Json mark = {{"id_cro_docente", 7001}, {"fec_inicio", "2025-03-10 00:00:00.0"}, {"num_grupo", "02"},
                       {"nom_materia", "Cálculo"}, {"nom_aula", "A-201"}, {"hor_inicio", "07:00"},
                       {"hor_fin", "09:00"}, {"ind_utilizada", false}, {"ind_habilitado", true},
                       {"justificacion", ""}};
    // Unlike the shared refusals, these carry a single "OK" button and end on asis_docente. The
    // shared list would fail here on both the buttons and the final screen, so this test builds
    // its own.
    const auto toldThenBack = [](const char* name, platform::HttpReply r, std::string text) {
        return Fault{name, std::move(r), true, ShownAlert{"Aviso", std::move(text), {"OK"}}, "asis_docente"};
    };
    // Since the refusals lead away, `kept` and the second update run here only for faults that
    // name no other screen.
    const UpdateScreen screen{
        .identifier = "asis_docente2",
        .updatePath = "/nomf28/srcgrupo/update",
        .reach =
            [&] {
                reopen("asis_docente2",
                     {{"cod_unidad", "ISIS"}, {"cod_pensum", 2019}, {"cod_periodo", "2025-1"}, {"id_tercero", 412}});
                answer("/nomf28/srcgrupo/fetch", {{"status", 0}, {"totalRows", 1}, {"response", {mark}}});
            },
        .update = [&] { release(0); },
        .kept = [&] { EXPECT_TRUE(screenCheckboxes().at(0)->on()); },
    };
    expectEveryFault(screen, plus(transportFaults(),
                                  {
                                      toldThenBack("refused (-1)", reply(refused(-1, "Clase cerrada")), "Clase cerrada"),
                                      toldThenBack("refused (-7) in two lines", reply(refused(-7, "Cerrada<br>Hoy")),
                                                   "Cerrada\nHoy"),
                                      toldThenBack("another refusal status", reply(refused(-5, "Bloqueada")),
                                                   "Bloqueada"),
                                      toldThenBack("no status at all", reply(Json{{"totalRows", 0}}), ""),
                                  }));
}

TEST_F(UpdateFaults, EnrollmentRegistration) {
    // The row is served with ind_mat_temporal false, and one release must leave its box on.
    const Json group = {{"id_grupo", 55}, {"num_grupo", "01"}, {"des_hora", "Lunes 7-9"}, {"nom_docente", "Pérez"},
                        {"nom_sede", "Centro"}, {"num_nivel", 4}, {"uni_teorica", 3}, {"num_cupo", 12},
                        {"ind_mat_temporal", false}, {"ind_cruce", false}, {"ind_equivalencia", false},
                        {"id_div_grupo", 1}};
    // A refusal, whatever its status, is told and leads back to the course
    // list, which shows what the service really holds.
    const auto told = [](const char* name, const Json& body, std::string text) {
        // The title is "Matrícula" and the text is expected exactly as the service sent it:
        // "Cruce<br>de horario" keeps its "<br>", where the other updates turn it into a line
        // break.
        return Fault{name, reply(body), true, ShownAlert{"Matrícula", std::move(text), {"OK"}}, "matricula2"};
    };
    const UpdateScreen screen{
        .identifier = "matricula3",
        .updatePath = "/matf32/srcofematricula/update",
        .reach =
            [&] {
                reopen("matricula3", {{"ind_pro_realizado", "0"}, {"cod_periodo", "2025-1"}, {"cod_unidad", "ISIS"},
                                    {"cod_pensum", 2019}, {"cod_materia", "ISIS-2304"}, {"id_alum_programa", 902},
                                    {"id_tem_matricula", 7001}});
                answer("/matf32/srcofematricula/fetch", {{"status", 0}, {"totalRows", 1}, {"response", {group}}});
            },
        .update = [&] { release(0); },
        .kept = [&] { EXPECT_TRUE(screenCheckboxes().at(0)->on()); },
    };
    // The last case carries a refusal text together with status 0. On this screen a zero status
    // alone does not confirm the update, so it must be told like the other refusals.
    expectEveryFault(screen, plus(transportFaults(),
                                  {
                                      told("refused (-1)", refused(-1, "Sin cupo"), "Sin cupo"),
                                      told("refused (-7), text as sent", refused(-7, "Cruce<br>de horario"),
                                           "Cruce<br>de horario"),
                                      told("refused with status 0", refused(0, "Supera los créditos"),
                                           "Supera los créditos"),
                                  }));
}

}  // namespace
}  // namespace faults_test
