// The items of one liquidation: what each charged and what was paid off,
// with the payment date. The rows open nothing.

#include "screens/enrollment/enrollment_screens.h"

#include "core/list_screen.h"
#include "core/util/bodies.h"
#include "core/util/values.h"
#include "screens/student/record_values.h"

namespace screens {
namespace {

namespace util = core::util;

constexpr std::string_view kIdEncLiquidacion = "id_enc_liquidacion", kNomConcepto = "nom_concepto",
                           kValAmortizadoMon = "val_amortizado_mon", kValLiquidadoMon = "val_liquidado_mon",
                           kFecAmortizado = "fec_amortizado";

constexpr double kItemRowHeight = 150;  // four lines

class Pagos3 final : public core::ListScreen {
public:
    using ListScreen::ListScreen;

private:
    core::Frame frame() override {
        return {.title = "pagos",
                .back = "pagos2",
                .menu = "ScreenMenu",
                .menuTransition = platform::Transition::Forward,
                .rowHeight = kItemRowHeight};
    }

    std::optional<util::Call> request() override {
        return util::Call{.path = "/matf88/srcdetliquidacion/fetch",
                          .query = {{"id_enc_liquidacion", util::text(params(), kIdEncLiquidacion)}},
                          .body = util::encoded(util::jsonBodyFetch())};
    }

    void fill(const core::Json& reply) override {
        ListScreen::fill(reply);
        if (emptyTextShown()) log(core::kEmptyText);
    }

    // Without a payment date the whole date line is empty, its label too.
    void row(const core::Json& r) override {
        using util::text;
        const auto& paid = util::field(r, kFecAmortizado);
        addRow(r,
               {text(r, kNomConcepto), "Val. amortizado: " + text(r, kValAmortizadoMon),
                "Val. liquidado: " + text(r, kValLiquidadoMon), paid.is_null() ? "" : "Fecha: " + datePart(paid)},
               {.boldLines = 0});
    }
};

}  // namespace

void registerPagos3(platform::ScreenRegistry& registry, core::Context& context) {
    registry.add("pagos3", core::make<Pagos3>(context));
}

}  // namespace screens
