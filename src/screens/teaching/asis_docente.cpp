// The teacher's programs in the current period, first step of the teacher's
// own class attendance. The chosen program goes on as a parameter table and
// its code into the configuration record.

#include "screens/teaching/teaching_screens.h"

#include "core/list_screen.h"
#include "core/util/bodies.h"
#include "core/util/client.h"
#include "core/util/values.h"
#include "screens/teaching/teaching_parts.h"

namespace screens {
namespace {

constexpr std::string_view kNomLargo = "nom_largo", kCodPensum = "cod_pensum", kCodUnidad = "cod_unidad",
                           kNumIdentificacion = "num_identificacion", kCodPeriodo = "cod_periodo",
                           kIdTercero = "id_tercero";

class AsisDocente final : public core::ListScreen {
public:
    using ListScreen::ListScreen;

private:
    core::Frame frame() override {
        return {.title = "asistencia", .back = "ScreenMenuDocente", .banner = "backasistenciadoc.jpg"};
    }

    std::optional<core::util::Call> request() override {
        // A value missing from the record goes through stored() as a default-constructed Json, so
        // the body can tell it from a value that is present but empty.
        const auto body = core::util::jsonBodyTerceroPrograma(teaching::stored(store().getIdTercero()),
                                                              teaching::stored(store().getCodPeriodo()));
        return core::util::Call{.path = "/nomf28/srcvisdocente/fetch", .body = core::util::encoded(body)};
    }

    void row(const core::Json& r) override {
        using core::util::text;
        // The second line joins two codes under their own labels: cod_pensum 12 and cod_unidad 34
        // read "Cod. Pensum: 12 / Cod. unidad: 34". The line below shows num_identificacion, which
        // tapped() does not pass on.
        addRow(r,
               {text(r, kNomLargo), "Cod. Pensum: " + text(r, kCodPensum) + " / Cod. unidad: " + text(r, kCodUnidad),
                "Num. identificación: " + text(r, kNumIdentificacion)},
               {.opens = true});
    }

    void tapped(const core::Json& r) override {
        using core::util::clearNil, core::util::field;
        // The record keeps the code as text, while the table below carries the field's own value.
        // gru_docente writes this same entry and gru_docente2 reads it, so a choice made here
        // replaces the one made there.
        store().setCodUnidad(core::util::text(r, kCodUnidad));
        // asis_docente2 builds the query of both its fetch and its updates from these four keys,
        // so they must keep the same names there. Period and teacher are taken from the tapped
        // row, not from the record that request() used.
        open("asis_docente2", platform::Transition::Forward,
             {{kCodUnidad, clearNil(field(r, kCodUnidad))},
              {kCodPensum, clearNil(field(r, kCodPensum))},
              {kCodPeriodo, clearNil(field(r, kCodPeriodo))},
              {kIdTercero, clearNil(field(r, kIdTercero))}});
    }
};

}  // namespace

void registerAsisDocente(platform::ScreenRegistry& registry, core::Context& context) {
    registry.add("asis_docente", core::make<AsisDocente>(context));
}

}  // namespace screens
