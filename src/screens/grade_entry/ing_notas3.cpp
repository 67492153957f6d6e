// ing_notas3: the grade items of the chosen group. Items closed to entry are
// marked; a touch explains why an item is closed and in every case opens the
// item's students, where capture is allowed only for an open item.

#include "core/util/bodies.h"
#include "core/util/values.h"
#include "screens/grade_entry/grade_entry_screens.h"
#include "screens/grade_entry/grade_list.h"
#include "screens/grade_entry/grade_look.h"
#include "screens/grade_entry/grade_values.h"

namespace screens {
namespace {

namespace util = core::util;
using namespace grade_entry;

constexpr std::string_view kPesNota = "pes_nota", kFecEntNotas = "fec_ent_notas", kNomNotGrupo = "nom_not_grupo";
constexpr std::string_view kNotice = "IMPORTANTE: Por favor, seleccione la nota a calificar";
constexpr std::string_view kTitleInfo = "INFO";
constexpr std::string_view kTextDelivered = "La nota ya ha sido digitada";
constexpr std::string_view kTextOutOfDates =
    "La fecha actual está por fuera del rango de las fechas de digitación de las notas";
constexpr std::string_view kTextNotYours = "La nota no es digitable por usted";
constexpr std::size_t kDateLength = 11;  // "YYYY-MM-DD " of a service timestamp
constexpr double kMarkInset = 20, kMarkGap = 16, kArrowWidth = 24;
constexpr double kEmptyTextBelowMiddle = 60;
constexpr double kNoticeFont = 22;  // the notice fits the band's width on one line

// The date of a timestamp with the space after it; a shorter text whole. The
// cut never splits a UTF-8 sequence.
std::string deliveryDate(const core::Json& value) {
    const std::string text = util::text(value);
    std::size_t cut = std::min(text.size(), kDateLength);
    while (cut > 0 && cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut);
}

class IngNotas3 final : public EntryList {
public:
    using EntryList::EntryList;

private:
    core::Frame frame() override {
        return {.title = "reg_notas", .back = "ing_notas2", .backParams = pick(params(), {kCodUnidad})};
    }

    void built() override {
        const double top = bodyTop();
        addBand(root(), visible(),
                {.top = top,
                 .fill = kNoticeRed,
                 .textColour = platform::metrics::kWhite,
                 .lines = {{std::string(kNotice)}},
                 .fontSize = kNoticeFont});
        startListAt(table(), top + kBandHeight);
    }

    std::optional<util::Call> request() override {
        const auto& grupo = util::field(params(), kIdGrupo);
        return util::Call{.path = "/notf10/srcnotgrupo/fetch",
                          .query = {{std::string(kIdGrupo), util::text(grupo)}},
                          .body = util::encoded(util::jsonBodyNotGrupo(grupo))};
    }

    // Marks: a cross (and no arrow) for an item the teacher may not enter,
    // else a warning beside the arrow for an item already delivered.
    void row(const core::Json& r) override {
        const bool notYours = isFalse(util::field(r, kIndDigDocente));
        const bool delivered = isTrue(util::field(r, kIndEntregado));
        std::vector<std::string> lines = {
            util::text(r, kNotPeso), "Peso: " + util::text(r, kPesNota) + " " + "No. " + util::text(r, kNumNota),
            "Fecha entrega: " + deliveryDate(util::field(r, kFecEntNotas)) + " / Descripción: " +
                util::text(r, kNomNotGrupo)};
        // Every item reacts, the closed ones too: they open the students to look at.
        addEntryRow(r, std::move(lines),
                    {.arrow = !notYours,
                     .reacts = true,
                     .decorate = [notYours, delivered](platform::Group& content, double width, double height) {
                         if (!notYours && !delivered) return;
                         auto& mark = content.add(
                             std::make_unique<platform::Image>(notYours ? "images/cruce.png" : "images/warn.png"));
                         mark.setAnchor(1, 0.5);
                         mark.setPosition(width - kMarkInset - (notYours ? 0 : kArrowWidth + kMarkGap), height / 2);
                     }});
    }

    void filled(const core::Json&) override {
        if (emptyTextShown()) showEmptyText().setY(visible().y + visible().height / 2 + kEmptyTextBelowMiddle);
    }

    // At most one alert, the first case that holds; the students open anyway,
    // under the alert.
    void tapped(const core::Json& item) override {
        if (isTrue(util::field(item, kIndEntregado))) info(kTextDelivered);
        else if (isFalse(util::field(item, kEstFecNota))) info(kTextOutOfDates);
        else if (isFalse(util::field(item, kIndDigDocente))) info(kTextNotYours);
        core::Json table = pick(item, {kIdGrupo, kNumNota, kNotPeso, kIndEntregado, kEstFecNota, kIndDigDocente});
        for (const auto key : {kCodUnidad, kFalPierde, kValPosibles}) {
            table[std::string(key)] = util::clearNil(util::field(params(), key));
        }
        open("ing_notas4", platform::Transition::Forward, std::move(table));
    }

    void info(std::string_view text) {
        client().alert(std::string(kTitleInfo), std::string(text), {std::string(util::kButtonOk)});
    }
};

}  // namespace

void registerIngNotas3(platform::ScreenRegistry& registry, core::Context& context) {
    registry.add("ing_notas3", core::make<IngNotas3>(context));
}

}  // namespace screens
