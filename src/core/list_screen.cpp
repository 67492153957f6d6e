#include "core/list_screen.h"

#include "core/util/values.h"
#include "platform/metrics.h"

namespace core {

namespace m = platform::metrics;

namespace {
constexpr double kStripWidth = 16;
constexpr double kStripGap = 8;
constexpr double kArrowInset = 20;
}  // namespace

void ListScreen::build() {
    logFile();
    readAppColour();
    frame_ = frame();
    buildFrame();
    built();
    if (auto call = request()) sendBusy(*call, [this](const platform::HttpReply& reply) { onReply(reply); });
}

void ListScreen::buildFrame() {
    addBackground();
    addHeaderBand();
    if (!frame_.back.empty()) addBackButton(frame_.back, frame_.backParams);
    if (!frame_.title.empty()) addTitle(frame_.title);
    if (!frame_.menu.empty()) addMenuButton(frame_.menu);
    if (!frame_.banner.empty()) addBanner(frame_.banner);
    addFooterBand(frame_.footer, frame_.legend);
    const platform::RectF area = visible();
    auto& table = root().add(
        std::make_unique<platform::TableView>(services().runtime, area.width, std::max(0.0, bodyBottom() - bodyTop())));
    table.setPosition(area.x, bodyTop());
    table.setScrollBar(std::string(kScrollBarSheet));
    table_ = &table;
}

void ListScreen::onReply(const platform::HttpReply& reply) {
    const util::Outcome outcome = client().validateResponse(reply, frame_.showFormatAlert, frame_.handleStatusErrors);
    if (!outcome) return failed(outcome);
    if (!attached()) return;  // left already: nothing to draw
    fill(outcome.data);
    filled(outcome.data);
}

void ListScreen::fill(const Json& reply) {
    const auto rows = util::rowsOf(reply);
    if (rows.empty()) {
        showEmptyText();
        return;
    }
    for (const Json& r : rows) row(r);
}

void ListScreen::tapped(const Json&) {}
void ListScreen::filled(const Json&) {}
void ListScreen::failed(const util::Outcome&) {}

void ListScreen::addRow(const Json& r, std::vector<std::string> lines, RowOptions options) {
    const double height = options.height > 0 ? options.height : frame_.rowHeight;
    const std::size_t index = table_->rowCount();
    platform::RowSpec spec{.height = height};
    const double drawn = height > 0 ? height : m::kRowHeight;
    spec.build = [this, lines = std::move(lines), options, drawn](platform::Group& content, double width) {
        drawRowLines(content, width, drawn, lines, options);
    };
    if (options.opens) {
        spec.onPress = [this, index, r] { touchRow(index, r, false); };
        spec.onTap = [this, index, r] { touchRow(index, r, true); };
    }
    table_->addRow(std::move(spec));
}

void ListScreen::addSection(std::string text) {
    platform::RowSpec spec{.section = true};
    spec.build = [text = std::move(text)](platform::Group& content, double width) {
        auto& label = content.add(std::make_unique<platform::Text>(text, platform::Font{.size = m::kFontRow, .bold = true},
                                                                   m::kTextDark));
        label.setAnchor(0, 0.5);
        label.setPosition(m::kRowPaddingX, m::kSectionHeight / 2);
        (void)width;
    };
    table_->addRow(std::move(spec));
}

void ListScreen::addCustomRow(platform::RowSpec spec) { table_->addRow(std::move(spec)); }

void ListScreen::touchRow(std::size_t index, const Json& r, bool isTap) {
    // A touch fires press, then tap: only the first of the two acts.
    if (isTap && pressedRow_ == long(index)) {
        pressedRow_ = -1;
        return;
    }
    pressedRow_ = isTap ? -1 : long(index);
    tapped(r);
}

void ListScreen::drawRowLines(platform::Group& content, double width, double height,
                              const std::vector<std::string>& lines, const RowOptions& options) const {
    double left = m::kRowPaddingX;
    if (!options.strip.empty()) {
        content.add(std::make_unique<platform::Image>(options.strip, kStripWidth, height));
        left += kStripWidth + kStripGap;
    }
    if (options.opens) {
        auto& arrow = content.add(std::make_unique<platform::Image>(std::string(kRowArrowImage)));
        arrow.setAnchor(1, 0.5);
        arrow.setPosition(width - kArrowInset, height / 2);
    }
    const double step = height / double(lines.size() + 1);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const bool first = i == 0;
        const platform::Font font{.size = first ? m::kFontRowFirst : m::kFontRow, .bold = first};
        const platform::Color colour = first && options.firstInAppColour ? appColour() : m::kTextDark;
        auto& text = content.add(std::make_unique<platform::Text>(lines[i], font, colour));
        text.setAnchor(0, 0.5);
        text.setPosition(left, step * double(i + 1));
    }
}

}  // namespace core
