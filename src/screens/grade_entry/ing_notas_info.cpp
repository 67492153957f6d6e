// ing_notas_info: the grade values that may be registered, one per row. It
// always shows the general list "VALNOT" (the capture screen validates
// against the subject's own list), and hands everything it received back to
// the capture screen so the same student and typed values come back.

#include "core/list_screen.h"
#include "core/util/bodies.h"
#include "core/util/values.h"
#include "screens/grade_entry/grade_entry_screens.h"
#include "screens/grade_entry/grade_look.h"

namespace screens {
namespace {

namespace util = core::util;

constexpr std::string_view kAtributos = "atributos";
constexpr std::string_view kHeading = "Notas validas para registrar";
constexpr double kValueRowHeight = 70;

class IngNotasInfo final : public core::ListScreen {
public:
    using ListScreen::ListScreen;

private:
    core::Frame frame() override {
        return {.title = "reg_notas", .back = "ing_notas5", .rowHeight = kValueRowHeight, .backParams = params()};
    }

    void built() override {
        const double top = bodyTop();
        grade_entry::addBand(root(), visible(), {.top = top, .lines = {{std::string(kHeading)}}});
        grade_entry::startListAt(table(), top + grade_entry::kBandHeight);
    }

    std::optional<util::Call> request() override {
        return util::Call{.path = "/core/srcgenerica/fetch",
                          .query = {{"tip_tabla", "VALNOT"},
                                    {"add_blank", "N"},
                                    {"atributo", "cod_tabla"},
                                    {"isc_dataFormat", "json"}},
                          .body = util::encoded(util::jsonBodyFetch())};
    }

    // The values are in `atributos`, at most totalRows of those received; an
    // empty list shows no empty-state text.
    void fill(const core::Json& reply) override {
        const auto& values = util::field(reply, kAtributos);
        if (!values.is_array()) return;
        const std::size_t count = std::min(values.size(), util::totalRows(reply));
        for (std::size_t i = 0; i < count; ++i) row(values[i]);
    }

    void row(const core::Json& value) override { addRow(value, {util::text(value)}); }
};

}  // namespace

void registerIngNotasInfo(platform::ScreenRegistry& registry, core::Context& context) {
    registry.add("ing_notas_info", core::make<IngNotasInfo>(context));
}

}  // namespace screens
