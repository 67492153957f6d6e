#include "core/list_screen.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "core/util/values.h"
#include "platform/metrics.h"

namespace core {

namespace m = platform::metrics;

namespace {
constexpr double kStripWidth = 16;
constexpr double kStripGap = 8;
constexpr double kArrowInset = 20;
constexpr double kDayRowHeight = 64;
constexpr platform::Color kDayFill = platform::Color::rgb(48, 48, 48);
}  // namespace

void ListScreen::build() {
    logFile();
    readAppColour();
    frame_ = frame();
    buildFrame();
    built();
    auto call = request();
    if (!call) return;
    auto done = [this](const platform::HttpReply& reply) { onReply(reply); };
    if (frame_.busy) sendBusy(*call, std::move(done));
    else send(*call, std::move(done));
}

void ListScreen::buildFrame() {
    addBackground();
    addHeaderBand();
    if (!frame_.back.empty()) addBackButton(frame_.back, frame_.backParams, frame_.backTransition);
    if (!frame_.title.empty()) addTitle(frame_.title);
    if (!frame_.menu.empty()) addMenuButton(frame_.menu, frame_.menuTransition, frame_.menuPressed);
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
    util::Outcome outcome = client().validateResponse(reply, frame_.showFormatAlert, frame_.handleStatusErrors);
    if (!outcome) return failed(outcome);
    if (!attached()) return;  // left already: nothing to draw
    days_.restart();
    // Kept for the rows' callbacks, which refer into it instead of copying their row.
    reply_ = std::make_shared<const Json>(std::move(outcome.data));
    fill(*reply_);
    filled(*reply_);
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
    platform::RowSpec spec{.height = height, .highlights = options.highlights};
    const bool opens = options.opens;
    // What the row draws lives here, so its callbacks hold only (this, index):
    // small enough to be stored without an allocation of their own.
    if (listed_.size() <= index) listed_.resize(index + 1);
    listed_[index] = {std::move(lines), std::move(options), height > 0 ? height : m::kRowHeight,
                      opens ? shared(r) : nullptr};
    spec.build = [this, index](platform::Group& content, double width) {
        const ListedRow& row = listed_[index];
        drawRowLines(content, width, row.drawn, row.lines, row.options);
    };
    if (opens) {
        // The row is held while its handler runs: tapped() may clear and refill the list.
        spec.onPress = [this, index] { touchRow(index, *std::shared_ptr(listed_[index].data), false); };
        spec.onTap = [this, index] { touchRow(index, *std::shared_ptr(listed_[index].data), true); };
    }
    table_->addRow(std::move(spec));
}

std::shared_ptr<const Json> ListScreen::shared(const Json& r) const {
    // A row of the reply being filled shares the reply (no copy); any other gets its own copy.
    if (reply_) {
        const auto rows = util::rowsOf(*reply_);
        if (!rows.empty() && &r >= rows.data() && &r < rows.data() + rows.size()) return {reply_, &r};
    }
    return std::make_shared<const Json>(r);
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

void ListScreen::addDaySection(std::string day) {
    platform::RowSpec spec{.height = kDayRowHeight, .section = true};
    spec.build = [day = std::move(day)](platform::Group& content, double width) {
        content.add(std::make_unique<platform::Rect>(width, kDayRowHeight, kDayFill));
        auto& label = content.add(
            std::make_unique<platform::Text>(day, platform::Font{.size = m::kFontTitle, .bold = true}, m::kWhite));
        label.setAnchor(0, 0.5);
        label.setPosition(m::kRowPaddingX, kDayRowHeight / 2);
    };
    table_->addRow(std::move(spec));
}

void ListScreen::startDay(std::string day) {
    if (days_.begins(day)) addDaySection(std::move(day));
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

namespace {

// A wrapped first line is as tall as the lines it broke into: the texts are
// stacked by their measured heights with equal gaps, so none overlaps the next.
void stackLines(const std::vector<platform::Text*>& texts, double left, double height) {
    double used = 0;
    for (const auto* text : texts) used += text->size().height;
    const double gap = std::max(0.0, (height - used) / double(texts.size() + 1));
    double top = gap;
    for (auto* text : texts) {
        const double h = text->size().height;
        text->setPosition(left, top + h / 2);
        top += h + gap;
    }
}

// A line too long for the row is set a little smaller rather than run under
// the arrow or off the edge; the text itself is never cut.
void fitWidth(platform::Text& text, double available) {
    constexpr double kSmallest = 0.75;  // of the row's font size
    const double width = text.size().width;
    if (available <= 0 || width <= available) return;
    platform::Font font = text.font();
    font.size *= std::max(kSmallest, available / width);
    text.setFont(font);
}

}  // namespace

void ListScreen::drawRowLines(platform::Group& content, double width, double height,
                              const std::vector<std::string>& lines, const RowOptions& options) const {
    double left = m::kRowPaddingX;
    double right = width - m::kRowPaddingX;
    if (!options.note.empty()) content.semantics().note = options.note;
    if (!options.strip.empty()) {
        content.add(std::make_unique<platform::Image>(options.strip, kStripWidth, height));
        left += kStripWidth + kStripGap;
    }
    if (options.opens) {
        auto& arrow = content.add(std::make_unique<platform::Image>(std::string(kRowArrowImage)));
        arrow.setAnchor(1, 0.5);
        arrow.setPosition(width - kArrowInset, height / 2);
        right = width - kArrowInset - arrow.size().width - kStripGap;
    }
    std::vector<platform::Text*> texts;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const bool first = i == 0;
        const platform::Font font{.size = first ? m::kFontRowFirst : m::kFontRow, .bold = i < options.boldLines};
        platform::Color colour = options.colour.value_or(m::kTextDark);
        if (first && options.firstInAppColour) colour = appColour();
        if (first && options.firstColour) colour = *options.firstColour;
        auto& text = content.add(std::make_unique<platform::Text>(lines[i], font, colour));
        text.setAnchor(0, 0.5);
        if (first && options.wrapFirst) {
            text.setWrapWidth(std::max(1.0, right - left));
        } else {
            fitWidth(text, right - left);
        }
        texts.push_back(&text);
    }
    if (options.wrapFirst) return stackLines(texts, left, height);
    // Lines are spread evenly over the row.
    const double step = height / double(texts.size() + 1);
    for (std::size_t i = 0; i < texts.size(); ++i) texts[i]->setPosition(left, step * double(i + 1));
}

}  // namespace core
