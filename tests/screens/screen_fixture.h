#pragma once

// (Header-only: the test glob compiles *_test.cpp files alone.)
//
// What every screen test starts from: the simulated platform with the app's
// core over it (settings, store, client, session, context), the configuration
// record the start-up leaves (project URL stored, nobody signed in), the
// artwork's image sizes (so buttons and icons have their real boxes without
// rendering the art), and the helpers that answer requests, read what was
// sent and read what a list shows. A subsystem's fixture adds its screens,
// who is signed in, and whatever only its tests need.

#include <cstddef>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/util/bodies.h"
#include "platform/json.h"
#include "platform/node.h"
#include "platform/screen.h"
#include "platform/widgets/table_view.h"
#include "sim/app_harness.h"
#include "sim/sim_http.h"

namespace screen_test {

using Json = platform::Json;
using sim::kProjectUrl;
using sim::kStatusUrl;

inline constexpr const char* kEmpty = "No hay datos para mostrar";

// How the screen just opened came in, read right after the navigation, before
// the clock moves.
enum class Came { Instantly, FromRight, FromLeft, Fading };

// A stand-in screen that was built, with the parameter table it was given.
struct Opened {
    std::string identifier;
    Json params;
};

// ---- replies
// The service's envelope around `rows`: status 0, totalRows the row count.
[[nodiscard]] inline Json table(Json rows) {
    const auto count = rows.size();
    return {{"status", 0}, {"totalRows", count}, {"response", std::move(rows)}};
}
// A refusal: a status other than 0 with the message under errors.form.
[[nodiscard]] inline Json refusal(std::string form, int status = -1) {
    return {{"status", status}, {"errors", {{"form", std::move(form)}}}};
}
// `row` with each key of `changes` set, or removed where the change is null.
[[nodiscard]] inline Json with(Json row, const Json& changes) {
    for (const auto& [key, value] : changes.items()) {
        if (value.is_null()) row.erase(key);
        else row[key] = value;
    }
    return row;
}

// The artwork catalogue ("file width height" per line), read once per run.
inline const std::vector<std::pair<std::string, platform::Size>>& catalogSizes() {
    static const auto sizes = [] {
        std::vector<std::pair<std::string, platform::Size>> out;
        std::ifstream catalog(std::string(TELVA_SOURCE_DIR) + "/images/catalog");
        std::string line;
        while (std::getline(catalog, line)) {
            std::istringstream fields(line);
            std::string file;
            double width = 0, height = 0;
            if (fields >> file >> width >> height) out.emplace_back(file, platform::Size{width, height});
        }
        return out;
    }();
    return sizes;
}

class ScreenFixture : public ::testing::Test, public sim::AppHarness {
protected:
    ScreenFixture() {
        const auto& sizes = catalogSizes();
        EXPECT_FALSE(sizes.empty()) << "images/catalog not found or empty";
        for (const auto& [file, size] : sizes) sim.images.setSize(file, size);
        writeRecord();
    }

    // Registers a screen under `identifier` that shows nothing and records in
    // `opened` that it was built, so navigation away is observable.
    void standIn(const std::string& identifier) {
        sim.registry().add(identifier, [this, identifier](Json params) -> std::shared_ptr<platform::Screen> {
            return std::make_shared<StandIn>(std::move(params), opened, identifier);
        });
    }

    // ---- what was sent
    [[nodiscard]] std::string token() const { return store.getJsonUsuario().value_or(""); }
    // The project URL + path + "?usuario=" + the stored token + the further
    // "&k=v" parameters, given after the path ("/a/fetch&k=v"), in `rest`, or both.
    [[nodiscard]] std::string url(std::string_view pathAndQuery, std::string_view rest = {}) const {
        const auto split = pathAndQuery.find('&');
        const auto path = pathAndQuery.substr(0, split);
        const auto query = split == std::string_view::npos ? std::string_view() : pathAndQuery.substr(split);
        return std::string(kProjectUrl) + std::string(path) + "?usuario=" + token() + std::string(query) +
               std::string(rest);
    }
    // The text inside a Base64 body or token; a test failure when it is not Base64.
    [[nodiscard]] static std::string decodedText(const std::string& base64) {
        std::string text;
        if (!core::util::base64Decode(base64, text)) {
            ADD_FAILURE() << "not base64: " << base64;
            return "not base64";
        }
        return text;
    }
    [[nodiscard]] static Json decodedJson(const std::string& base64) {
        return Json::parse(decodedText(base64), nullptr, false);
    }
    [[nodiscard]] static Json decodedBody(const platform::HttpRequest& request) { return decodedJson(request.body); }
    [[nodiscard]] static Json tokenFields(const std::string& token) { return decodedJson(token); }
    // The plain fetch body, spelled out rather than taken from the code under test.
    [[nodiscard]] static Json fetchBody() { return {{"operationType", "fetch"}, {"startRow", 0}, {"exportID", "all"}}; }
    // Every request to the project URL + `path`, in order.
    [[nodiscard]] std::vector<platform::HttpRequest> sentTo(std::string_view path) const {
        std::vector<platform::HttpRequest> out;
        const auto prefix = std::string(kProjectUrl) + std::string(path) + "?";
        for (const auto& r : sim.http.requests())
            if (r.url.starts_with(prefix)) out.push_back(r);
        return out;
    }
    // The index of the newest request whose path contains `part` (older ones
    // may still be pending); a test failure when there is none.
    [[nodiscard]] std::size_t newest(std::string_view part) const {
        const auto& sent = sim.http.requests();
        for (std::size_t i = sent.size(); i-- > 0;)
            if (sim::pathOf(sent[i].url).find(part) != std::string::npos) return i;
        ADD_FAILURE() << "nothing was sent to a path containing " << part;
        return sent.size();
    }

    // ---- driving
    void open(const std::string& identifier, Json params = nullptr) {
        ASSERT_TRUE(sim.openScreen(identifier, std::move(params)));
    }
    // Answers the oldest pending request to `path`.
    void answer(std::string_view path, const Json& reply) { answerText(path, reply.dump()); }
    void answerText(std::string_view path, std::string body) {
        sim.http.answer(std::string(path) + "?", 200, std::move(body));
        sim.settle();
    }
    // Answers the last request sent, which must be to `path`.
    void answerLast(std::string_view path, const Json& reply) {
        ASSERT_FALSE(sim.http.requests().empty());
        EXPECT_TRUE(sim.http.last().url.starts_with(std::string(kProjectUrl) + std::string(path) + "?"))
            << sim.http.last().url;
        sim.http.answer(sim.http.requests().size() - 1, 200, reply.dump());
        sim.settle();
    }
    void answerNewest(std::string_view part, const Json& body, int status = 200) {
        replyNewest(part, {.status = status, .body = body.dump()});
    }
    void replyNewest(std::string_view part, platform::HttpReply reply) {
        const auto index = newest(part);
        if (index < sim.http.requests().size()) sim.http.reply(index, std::move(reply));
        sim.settle();
    }
    // Opens `identifier` and answers its request (the last one sent, which
    // must be to `path`) with `reply`.
    void openWith(const std::string& identifier, std::string_view path, const Json& reply, Json params = nullptr) {
        open(identifier, std::move(params));
        answerLast(path, reply);
    }
    void tapAndFinish(std::string_view text) {
        ASSERT_TRUE(sim.tap(text));
        sim.finishTransition();
    }

    // ---- navigation
    [[nodiscard]] Came came() {
        auto* screen = sim.screens().current();
        if (!screen || !sim.screens().transitioning()) return Came::Instantly;
        const double x = screen->root().x();
        return x > 0 ? Came::FromRight : x < 0 ? Came::FromLeft : Came::Fading;
    }
    [[nodiscard]] const Json& currentParams() { return sim.screens().current()->params(); }

    // ---- what a list shows
    [[nodiscard]] platform::TableView* list() {
        auto* screen = sim.screens().current();
        return screen ? first<platform::TableView>(screen->root()) : nullptr;
    }
    [[nodiscard]] std::size_t rowCount() {
        auto* t = list();
        return t ? t->rowCount() : 0;
    }
    [[nodiscard]] platform::Node& row(std::size_t index) {
        static platform::Group none;
        auto* t = list();
        if (!t || index >= t->rowCount()) {
            ADD_FAILURE() << "no row " << index;
            return none;
        }
        return t->rowContent(index);
    }
    // The texts of row `index`, top to bottom as they were added.
    [[nodiscard]] std::vector<const platform::Text*> rowTextNodes(std::size_t index) {
        std::vector<const platform::Text*> out;
        for (const auto* t : inRow<platform::Text>(index)) out.push_back(t);
        return out;
    }
    [[nodiscard]] std::vector<std::string> rowTexts(std::size_t index) {
        std::vector<std::string> out;
        for (const auto* t : inRow<platform::Text>(index)) out.push_back(t->text());
        return out;
    }
    [[nodiscard]] std::vector<std::string> rowImages(std::size_t index) {
        std::vector<std::string> out;
        for (const auto* i : inRow<platform::Image>(index)) out.push_back(i->file());
        return out;
    }
    [[nodiscard]] double rowHeight(std::size_t index) {
        auto* t = list();
        return t && index < t->rowCount() ? t->rowFrame(index).height : 0;
    }
    // The nodes of kind T inside row `index` / on the current screen, in tree order.
    template <class T>
    [[nodiscard]] std::vector<T*> inRow(std::size_t index) {
        std::vector<T*> out;
        collect(row(index), out);
        return out;
    }
    template <class T>
    [[nodiscard]] std::vector<T*> onScreen() {
        std::vector<T*> out;
        if (auto* screen = sim.screens().current()) collect(screen->root(), out);
        return out;
    }
    // Scrolls row `index` to the top and taps `node` as a finger would.
    void tapInRow(std::size_t index, const platform::Node& node) {
        list()->scrollTo(list()->rowFrame(index).y + list()->contentOffset());
        sim.settle();
        ASSERT_TRUE(sim.tapNode(node));
        sim.settle();
    }
    // Taps the middle of row `index` (it must be in view).
    void tapRow(std::size_t index) {
        auto* t = list();
        ASSERT_TRUE(t && index < t->rowCount());
        const auto frame = t->rowFrame(index);
        sim.tapAt(t->toStage({frame.x + frame.width / 2, frame.y + frame.height / 2}));
    }

    std::vector<Opened> opened;  // stand-ins built, in order

private:
    class StandIn final : public platform::Screen {
    public:
        StandIn(Json params, std::vector<Opened>& log, std::string identifier)
            : Screen(std::move(params)), log_(log), identifier_(std::move(identifier)) {}
        void build() override { log_.push_back({identifier_, params()}); }

    private:
        std::vector<Opened>& log_;
        std::string identifier_;
    };

    template <class T>
    static void collect(platform::Node& n, std::vector<T*>& out) {
        if (auto* t = dynamic_cast<T*>(&n)) out.push_back(t);
        for (const auto& child : n.children()) collect(*child, out);
    }
    template <class T>
    static T* first(platform::Node& n) {
        if (auto* t = dynamic_cast<T*>(&n)) return t;
        for (const auto& child : n.children())
            if (auto* t = first<T>(*child)) return t;
        return nullptr;
    }
};

}  // namespace screen_test
