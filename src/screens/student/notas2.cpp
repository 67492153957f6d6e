// The courses of the chosen program, newest registration first, each with the
// strip of its enrollment status; a touch opens the course's grade items.

#include "screens/student/student_screens.h"

#include "core/list_screen.h"
#include "core/util/bodies.h"
#include "core/util/values.h"
#include "screens/student/record_values.h"

namespace screens {
namespace {

constexpr std::string_view kIdGrupo = "id_grupo", kNomMateriaE = "nom_materia_e", kNumGrupo = "num_grupo",
                           kObsNota = "obs_nota", kFecMatricula = "fec_matricula", kCodPeriodo = "cod_periodo",
                           kEstMatricula = "est_matricula", kIndOperacion = "ind_operacion", kEstPago = "est_pago",
                           kEstSancion = "est_sancion", kTipNotaMateria = "tip_nota_materia",
                           kNotDefinitiva = "not_definitiva", kIndValEvaDocente = "ind_val_eva_docente",
                           kEstadoEva = "estado_eva";

constexpr double kCourseRowHeight = 140;  // the height of the status strips

// The strip of a course: the first rule that holds wins. The codes are
// compared as numbers only; a missing field matches none of them.
// What each strip stands for, as the legend names it.
std::string_view stripNote(std::string_view strip) {
    // The file names must match what statusStrip() returns, letter for letter, including the
    // folder and extension. A strip that is not in the table gets an empty note.
    constexpr std::pair<std::string_view, std::string_view> kNotes[] = {
        {"images/aprobo2.png", "Cancelada"}, {"images/adicionada.png", "Adicionada"}, {"images/noaprobo2.png", "Sin pago"},
        {"images/normal2.png", "Normal"},    {"images/sancionada.png", "Sancionada"}};
    for (const auto& [file, note] : kNotes) {
        if (file == strip) return note;
    }
    return {};
}

// Order decides when several rules hold. With est_matricula 5 and est_pago 0 the result is
// "images/aprobo2.png", since the first rule comes before the payment test. With ind_operacion 2,
// est_pago 1 gives "adicionada" but est_pago 0 falls through to "noaprobo2". A sanction shows only
// if none of these applied, and null or false there leaves "normal2".
std::string statusStrip(const core::Json& r) {
    using core::util::field;
    const auto& operacion = field(r, kIndOperacion);
    const auto& sancion = field(r, kEstSancion);
    std::string name = "normal2";
    if (numberIs(field(r, kEstMatricula), 5)) name = "aprobo2";
    else if ((numberIs(operacion, 2) || numberIs(operacion, 3)) && numberIs(field(r, kEstPago), 1)) name = "adicionada";
    else if (numberIs(field(r, kEstPago), 0)) name = "noaprobo2";
    else if (!sancion.is_null() && sancion != false) name = "sancionada";
    return "images/" + name + ".png";
}

// The strip and its note are worked out afresh from each row's data, and a tap hands the row's
// values to the next screen as parameters.
class Notas2 final : public core::ListScreen {
public:
    using ListScreen::ListScreen;

private:
    core::Frame frame() override {
        // The legend uses its own image files, so it is tied to the strips by wording alone:
        // "images/sincursar.png" here and "images/adicionada.png" on a row both read "Adicionada".
        // Change a text here and in stripNote() together.
        return {.title = "notas",
                .back = "notas",
                .menu = "ScreenMenu",
                .menuTransition = platform::Transition::Forward,
                .footer = core::FooterStyle::Legend,
                .legend = {{"images/aprobo.png", "Cancelada"},
                           {"images/sincursar.png", "Adicionada"},
                           {"images/noaprobo.png", "Sin pago"},
                           {"images/normal.png", "Normal"},
                           {"images/cursadas.png", "Sancionada"}},
                .rowHeight = kCourseRowHeight};
    }

    // The courses are selected by the stored program id; without one, the query carries an empty
    // value.
    std::optional<core::util::Call> request() override {
        return core::util::Call{.path = "/matf88/srcencmatricula/fetch",
                                .query = {{"id_alum_programa", store().getIdAlumPrograma().value_or("")}},
                                .body = core::util::encoded(core::util::jsonBodyFetchNotas())};
    }

    void row(const core::Json& r) override {
        using core::util::text;
        // Kept in a variable because the row needs it twice, as the image and as the key for its
        // note.
        const auto strip = statusStrip(r);
        addRow(r,
               {text(r, kNomMateriaE), "Grupo: " + text(r, kNumGrupo), text(r, kObsNota),
                "Fecha matrícula: " + datePart(core::util::field(r, kFecMatricula)) + " / " +
                    "Cod. periodo: " + text(r, kCodPeriodo)},
               {.firstInAppColour = true, .strip = strip, .opens = true, .note = std::string(stripNote(strip))});
    }

    // A row of group "-1" stands for no group of its own: it opens nothing.
    void tapped(const core::Json& r) override {
        using core::util::field;
        const auto& grupo = field(r, kIdGrupo);
        if (grupo == "-1") return;
        const auto& tipo = field(r, kTipNotaMateria);
        // The next screen gets these values ready for use. A null tip_nota_materia becomes "N",
        // and not_definitiva is already a labelled text: a grade text of "4.2" travels as "Nota
        // definitiva: 4.2", not as a number. The other three values go through clearNil() first.
        open("notas3", platform::Transition::Forward,
             {{"id_grupo", core::util::clearNil(grupo)},
              {"tip_nota_materia", tipo.is_null() ? core::Json("N") : tipo},
              {"not_definitiva", "Nota definitiva: " + core::util::text(r, kNotDefinitiva)},
              {"ind_val_eva_docente", core::util::clearNil(field(r, kIndValEvaDocente))},
              {"estado_eva", core::util::clearNil(field(r, kEstadoEva))}});
    }
};

}  // namespace

void registerNotas2(platform::ScreenRegistry& registry, core::Context& context) {
    // The identifier must stay equal to the .next value in the program list of "notas", which
    // leads here.
    registry.add("notas2", core::make<Notas2>(context));
}

}  // namespace screens
