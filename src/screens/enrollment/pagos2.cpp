// The liquidations (charge documents) of the chosen program, newest payment
// first, each marked paid or unpaid; a touch opens its items.

#include "screens/enrollment/enrollment_screens.h"

#include "core/list_screen.h"
#include "core/util/bodies.h"
#include "core/util/dates.h"
#include "core/util/values.h"

namespace screens {
namespace {

namespace m = platform::metrics;
namespace util = core::util;

// The identifier key is used both to read the row and to name the parameter handed to pagos3,
// which looks it up under the same text.
constexpr std::string_view kIdEncLiquidacion = "id_enc_liquidacion", kNomTipLiquidacion = "nom_tip_liquidacion",
                           kNomEstLiquidacion = "nom_est_liquidacion", kEstLiquidacion = "est_liquidacion",
                           kNomTarifa = "nom_tarifa", kNomBanco = "nom_banco", kFecLiquidacion = "fec_liquidacion",
                           kValLiquidadoMon = "val_liquidado_mon", kCodPeriodo = "cod_periodo";

// The legend and the rows share these two paths, so a changed picture stays matched to its
// caption.
constexpr std::string_view kPaidIcon = "images/conpago.png", kUnpaidIcon = "images/sinpago.png";
// The frame, the row and its drawing share this height, so a seventh line needs a larger value
// here.
constexpr double kLiquidationRowHeight = 210;  // six lines
constexpr double kArrowInset = 20;             // where the common rows put their arrow
constexpr double kArrowWidth = 24;             // images/rowArrow.png
constexpr double kIconGap = 12;
constexpr double kIconSize = 64;

// Only the text "2" is paid; the number 2 or any other value is not.
std::string paymentIcon(const core::Json& r) {
    return std::string(util::field(r, kEstLiquidacion) == "2" ? kPaidIcon : kUnpaidIcon);
}

// Each loaded row becomes a custom row, because the payment mark has to be drawn beside the text;
// a tap passes the liquidation's identifier on to pagos3.
class Pagos2 final : public core::ListScreen {
public:
    using ListScreen::ListScreen;

private:
    core::Frame frame() override {
        return {.title = "pagos",
                .back = "pagos",
                .menu = "ScreenMenu",
                .menuTransition = platform::Transition::Forward,
                .footer = core::FooterStyle::Legend,
                .legend = {{std::string(kPaidIcon), "Con pago"}, {std::string(kUnpaidIcon), "Sin pago"}},
                .rowHeight = kLiquidationRowHeight};
    }

    // The program comes from the store, not from the screen's parameters, so coming back from
    // pagos3, which passes none, still finds it. With no program stored the query carries an empty
    // id_alum_programa.
    std::optional<util::Call> request() override {
        return util::Call{.path = "/matf88/srcencliquidacion/fetch",
                          .query = {{"id_alum_programa", store().getIdAlumPrograma().value_or("")}},
                          .body = util::encoded(util::jsonBodyFetchPagos())};
    }

    // The texts and the icon are worked out here and captured by value, so drawing the row does
    // not depend on the reference r.
    void row(const core::Json& r) override {
        using util::text;
        std::vector<std::string> lines = {
            text(r, kNomTipLiquidacion),
            "Estado: " + text(r, kNomEstLiquidacion),
            "Tarifa: " + text(r, kNomTarifa),
            "Banco: " + text(r, kNomBanco),
            "Fecha: " + util::convertDate(util::field(r, kFecLiquidacion)) + " / " +
                "Val. liquidado: " + text(r, kValLiquidadoMon),
            "Cod. periodo: " + text(r, kCodPeriodo)};
        // Taken before the row is added, so the count equals the new row's own zero-based
        // position: 0 for the first row. Read afterwards, it would be one too high for touchRow.
        const std::size_t index = table().rowCount();
        addCustomRow({.height = kLiquidationRowHeight,
                      .build = [this, icon = paymentIcon(r), lines = std::move(lines)](platform::Group& content,
                                                                                      double width) {
                          drawRowLines(content, width, kLiquidationRowHeight, lines, {.opens = true});
                          auto& mark = content.add(std::make_unique<platform::Image>(icon, kIconSize, kIconSize));
                          mark.setAnchor(1, 0.5);
                          // The anchor is the mark's right edge, kept clear of the arrow: at width
                          // 640, x is 640 - 20 - 24 - 12 = 584, and the 64-wide icon covers 520 to
                          // 584, centred at height 105.
                          mark.setPosition(width - kArrowInset - kArrowWidth - kIconGap, kLiquidationRowHeight / 2);
                      },
                      .onPress = [this, index, r] { touchRow(index, r, false); },
                      .onTap = [this, index, r] { touchRow(index, r, true); }});
    }

    void tapped(const core::Json& r) override {
        open("pagos3", platform::Transition::Forward,
             {{kIdEncLiquidacion, util::clearNil(util::field(r, kIdEncLiquidacion))}});
    }
};

}  // namespace

void registerPagos2(platform::ScreenRegistry& registry, core::Context& context) {
    // The program list in pagos opens this name and pagos3 goes back to it, so all three must
    // change together.
    registry.add("pagos2", core::make<Pagos2>(context));
}

}  // namespace screens
