// The figures that bound the enrollment for the period, as the course list
// received them: ten labelled lines on alternating light bands. It sends no
// request and compares nothing; its back button rebuilds the course list in
// the mode it was given.

#include "screens/enrollment/enrollment_screens.h"

#include <array>

#include "core/screen_base.h"
#include "core/util/values.h"
#include "screens/enrollment/enrollment_flow.h"

namespace screens {
namespace {

namespace m = platform::metrics;

struct Figure {
    std::string_view key;
    std::string_view label;
};

constexpr std::array<Figure, 10> kFigures = {{
    {"num_niv_cursa", "NIVEL ACTUAL: "},
    {"num_nivel_atras", "NIVEL MÍNIMO: "},
    {"num_nivel_adelante", "NIVEL MÁXIMO: "},
    {"nom_tip_unidades", "TIPO UNIDADES: "},
    {"tot_uni_matriculadas", "UNIDADES MATRICULADAS: "},
    {"min_uni_matricular", "MÍNIMO UNIDADES A MATRICULAR: "},
    {"max_uni_matricular", "MÁXIMO UNIDADES A MATRICULAR: "},
    {"tot_uni_adicionadas", "UNIDADES ADICIONADAS: "},
    {"max_uni_adicionar", "MÁXIMO UNIDADES A ADICIONAR: "},
    {"nom_sede", "SEDE DEL ESTUDIANTE: "},
}};

constexpr double kBandHeight = 84;
constexpr std::array<platform::Color, 2> kBandFills = {platform::Color::rgb(246, 246, 246),
                                                       platform::Color::rgb(234, 234, 234)};

class MatriculaInfo final : public core::ScreenBase {
public:
    using ScreenBase::ScreenBase;

    void build() override {
        logFile();
        readAppColour();
        addBackground();
        addHeaderBand();
        addBackButton(std::string(enrollment::kCourseList), enrollment::courseListTable(params()),
                      platform::Transition::Forward);
        addTitle(enrollment::kTitle);
        addFooterBand();
        addLines();
    }

private:
    // A long value wraps within its band rather than running off the screen.
    void addLines() {
        const auto area = visible();
        const platform::Font font{.size = m::kFontRow, .bold = true};
        for (std::size_t i = 0; i < kFigures.size(); ++i) {
            const double top = bodyTop() + kBandHeight * double(i);
            auto& band = root().add(std::make_unique<platform::Rect>(area.width, kBandHeight, kBandFills[i % 2]));
            band.setPosition(area.x, top);
            const auto& figure = kFigures[i];
            auto& line = root().add(std::make_unique<platform::Text>(
                std::string(figure.label) + core::util::text(params(), figure.key), font, m::kTextDark,
                platform::Align::Left, area.width - 2 * m::kRowPaddingX));
            line.setAnchor(0, 0.5);
            line.setPosition(area.x + m::kRowPaddingX, top + kBandHeight / 2);
        }
    }
};

}  // namespace

void registerMatriculaInfo(platform::ScreenRegistry& registry, core::Context& context) {
    registry.add("matricula_info", core::make<MatriculaInfo>(context));
}

}  // namespace screens
