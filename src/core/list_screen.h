#pragma once

// The common list screen: header band (back, title, optional menu button),
// optional banner, a table view down to the footer band, one request sent
// while the screen is built, and the rows filled from its reply. A screen
// supplies only what differs:
//
//   class Notas2 final : public core::ListScreen {
//   public:
//       using ListScreen::ListScreen;
//   private:
//       core::Frame frame() override { return {.title = "notas", .back = "notas", .menu = "ScreenMenu"}; }
//       std::optional<util::Call> request() override { return util::Call{.path = "/matf88/…", .body = …}; }
//       void row(const Json& r) override { addRow(r, {util::text(r, kNomMateria), …}, {.opens = true}); }
//       void tapped(const Json& r) override { open("notas3", platform::Transition::Forward, {{"materia", r}}); }
//   };
//
// Construction order: "FILE: " + identifier, the colour, the frame, then the
// request with the activity indicator on. On the reply: validateResponse with
// the frame's flags; nothing more on a failure; the empty-state text when no
// rows; else row() for each row received, at most totalRows.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/screen_base.h"
#include "core/util/schedule.h"
#include "platform/widgets/table_view.h"

namespace core {

struct Frame {
    std::string title{};   // "notas" → "images/titulo_notas.png"; empty: no title image
    std::string back{};    // identifier the back button opens; empty: no back button
    std::string menu{};    // identifier the menu button opens; empty: no menu button
    platform::Transition menuTransition = platform::Transition::Back;
    std::string menuPressed{};  // image while the menu button is pressed; empty: the menu image
    std::string banner{};  // "backnotas.jpg" (banner lookup); empty: no banner
    FooterStyle footer = FooterStyle::AppColour;
    std::vector<LegendItem> legend{};  // with FooterStyle::Legend
    double rowHeight = 0;            // 0: metrics::kRowHeight
    bool busy = true;                // the activity indicator runs while the request does
    bool showFormatAlert = true;     // flags of validateResponse for the reply
    bool handleStatusErrors = true;
    Json backParams = nullptr;       // parameter table for the back target
    platform::Transition backTransition = platform::Transition::Back;  // how the back target comes in
};

// How a row of text lines looks and reacts.
struct RowOptions {
    bool firstInAppColour = false;  // bold first line in the app colour (else dark text)
    std::string strip{};              // status strip image at the left edge ("images/aprobo2.png"); empty: none
    bool opens = false;             // shows the arrow; press / tap calls tapped(row)
    bool highlights = false;        // without opening anything, still highlighted while pressed
    double height = 0;              // 0: the frame's row height
    bool wrapFirst = false;         // the first line wraps within the row's width (it takes the slots it needs)
    std::optional<platform::Color> firstColour{};  // colour of the first line (wins over firstInAppColour)
    std::optional<platform::Color> colour{};       // colour of the other lines (and of the first unless set above)
    std::size_t boldLines = 1;      // how many lines from the top are bold
    // Read by assistive tools after the lines: what only a colour or the strip shows.
    std::string note{};
};

class ListScreen : public ScreenBase {
public:
    using ScreenBase::ScreenBase;
    void build() final;

protected:
    // ---- what a screen supplies
    virtual Frame frame() = 0;
    // The list's request; nullopt sends nothing (the screen fills itself).
    virtual std::optional<util::Call> request() = 0;
    // Called once per row shown; add the row with addRow / addCustomRow.
    virtual void row(const Json& r) = 0;
    // A row added with opens = true was pressed or tapped (first of the two wins).
    virtual void tapped(const Json& r);
    // Extra nodes after the frame, before the request (legend texts, headers…).
    virtual void built() {}
    // The whole validated reply; the default shows the empty text or calls row().
    virtual void fill(const Json& reply);
    // After fill() (totals, summaries taken from the reply).
    virtual void filled(const Json& reply);
    // validateResponse returned nothing (its alert is already shown).
    virtual void failed(const util::Outcome& outcome);

    // ---- rows
    void addRow(const Json& r, std::vector<std::string> lines, RowOptions options = {});
    void addSection(std::string text);  // a pinned section row with one bold line
    // The weekday header of the schedules: a dark pinned row, the day in large white type.
    void addDaySection(std::string day);
    // Schedules call this with each row's weekday before adding the row: the
    // weekday header goes in first when the row begins a day (see DayGrouping).
    // The row that begins a day is shown as well; the grouping restarts with
    // each reply.
    void startDay(std::string day);
    void addCustomRow(platform::RowSpec spec);
    // Runs tapped(r) for row `index` unless this touch already did (press then tap).
    void touchRow(std::size_t index, const Json& r, bool isTap);
    [[nodiscard]] platform::TableView& table() { return *table_; }
    [[nodiscard]] const Frame& frameSpec() const { return frame_; }

    // Draws the text lines of a row into `content` (first bold); for custom rows.
    void drawRowLines(platform::Group& content, double width, double height, const std::vector<std::string>& lines,
                      const RowOptions& options) const;

private:
    void buildFrame();
    void onReply(const platform::HttpReply& reply);
    // `r` for a row's callbacks, kept alive as long as they are.
    [[nodiscard]] std::shared_ptr<const Json> shared(const Json& r) const;

    // A row added with addRow, by table index: its lines, look and data.
    struct ListedRow {
        std::vector<std::string> lines;
        RowOptions options;
        double drawn = 0;                  // the row's height
        std::shared_ptr<const Json> data;  // passed to tapped(); null when the row opens nothing
    };

    Frame frame_;
    std::shared_ptr<const Json> reply_;  // the last reply filled; rows' data share it
    std::vector<ListedRow> listed_;
    platform::TableView* table_ = nullptr;
    long pressedRow_ = -1;  // row whose press already acted in the current touch
    util::DayGrouping days_;
};

}  // namespace core
