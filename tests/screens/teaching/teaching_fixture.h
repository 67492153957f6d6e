#pragma once

// (Header-only: the test glob compiles *_test.cpp files alone.)
//
// A signed-in teacher on the simulated platform with the teaching screens
// registered and a stand-in for the teacher menu, the artwork's image sizes,
// and helpers to answer a screen's request and read what its rows show.

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/config.h"
#include "core/context.h"
#include "core/util/bodies.h"
#include "core/util/client.h"
#include "core/util/store.h"
#include "platform/json.h"
#include "platform/node.h"
#include "platform/screen.h"
#include "platform/widgets/checkbox.h"
#include "platform/widgets/table_view.h"
#include "screens/register.h"
#include "sim/sim_fixture.h"
#include "sim/sim_http.h"

namespace teaching_test {

using Json = platform::Json;

inline constexpr const char* kProjectUrl = "https://academico.vostra.test/zozedidiv/services";
inline constexpr const char* kStatusUrl = "https://estado.vostra.test";
inline constexpr const char* kEmpty = "No hay datos para mostrar";

// How the screen just opened came in, read before the clock moves.
enum class Came { Instantly, FromRight, FromLeft, Fading };

class TeachingTest : public sim::SimFixture {
protected:
    TeachingTest() {
        auto db = store.openDatabase();
        EXPECT_TRUE(store.createTableConfiguration(db, 1, "VOSTRAPRIMA", "backlogin.png"));
        EXPECT_TRUE(store.updateTableConfigurationUrl(db, kProjectUrl));
        db.close();
        store.setColorApp(std::string("#2A5DB4"));
        store.setNumIdentificacion("79845123");
        store.setCodUsuario("mrojas");
        store.setNomUsuario("mrojas");
        store.setIdTercero("412");
        store.setEmpPerfil("1");
        store.setIdEmpresa("1");
        store.setCodPeriodo("2024-2");
        store.setCodPerfil("3");
        store.setCodUnidad("ISIS");
        screens::registerTeachingScreens(sim.registry(), context);
        sim.registry().add("ScreenMenuDocente", [](Json params) -> std::shared_ptr<platform::Screen> {
            return std::make_shared<StandIn>(std::move(params));
        });
        loadCatalogue();
    }
    ~TeachingTest() override {
        // Pending callbacks hold screens that point into this fixture.
        sim.http.dropPending();
        sim.alerts.dropPending();
    }

    // ---- replies
    [[nodiscard]] static Json table(Json rows) {
        const auto count = rows.size();
        return {{"status", 0}, {"totalRows", count}, {"response", std::move(rows)}};
    }
    [[nodiscard]] static Json refusal(std::string form, int status = -1) {
        return {{"status", status}, {"errors", {{"form", std::move(form)}}}};
    }
    // `row` with each key of `changes` set, or removed where the change is null.
    [[nodiscard]] static Json with(Json row, const Json& changes) {
        for (const auto& [key, value] : changes.items()) {
            if (value.is_null()) row.erase(key);
            else row[key] = value;
        }
        return row;
    }

    // ---- what was sent
    [[nodiscard]] std::string token() const { return store.getJsonUsuario().value_or(""); }
    // The project URL + path + "?usuario=" + token + the further "&k=v" of `rest`.
    [[nodiscard]] std::string url(std::string_view path, std::string_view rest = {}, std::string tokenText = {}) const {
        if (tokenText.empty()) tokenText = token();
        return std::string(kProjectUrl) + std::string(path) + "?usuario=" + tokenText + std::string(rest);
    }
    [[nodiscard]] static std::string decodedText(const std::string& base64) {
        std::string text;
        EXPECT_TRUE(core::util::base64Decode(base64, text)) << base64;
        return text;
    }
    [[nodiscard]] static Json decodedBody(const platform::HttpRequest& request) {
        return Json::parse(decodedText(request.body), nullptr, false);
    }
    [[nodiscard]] static Json fetchBody() { return Json::parse(core::util::jsonText(core::util::jsonBodyFetch())); }
    [[nodiscard]] std::vector<platform::HttpRequest> sentTo(std::string_view path) const {
        std::vector<platform::HttpRequest> out;
        const auto prefix = std::string(kProjectUrl) + std::string(path) + "?";
        for (const auto& r : sim.http.requests())
            if (r.url.rfind(prefix, 0) == 0) out.push_back(r);
        return out;
    }

    // ---- driving
    void open(const std::string& identifier, Json params = nullptr) {
        ASSERT_TRUE(sim.openScreen(identifier, std::move(params)));
    }
    // Answers the oldest pending request to `path` with `reply`.
    void answer(std::string_view path, const Json& reply) {
        sim.http.answer(std::string(path) + "?", 200, reply.dump());
        sim.settle();
    }
    void openWith(const std::string& identifier, std::string_view path, const Json& reply, Json params = nullptr) {
        open(identifier, std::move(params));
        answer(path, reply);
    }
    // A reply that gives a list no rows: the empty-state text, an alert titled `alert`, or neither.
    struct RowlessReply {
        const char* name;
        std::string body;
        bool empty;
        const char* alert;  // null: no alert
    };
    // Opens `screen`, answers its request with the reply's body and checks what shows.
    void expectRowless(const std::string& screen, const Json& params, const RowlessReply& c) {
        SCOPED_TRACE(screen + ": " + c.name);
        const auto alertsBefore = sim.alerts.shown().size();
        open(screen, params);
        sim.http.answer(sim.http.requests().size() - 1, 200, c.body);
        sim.settle();
        EXPECT_EQ(rowCount(), 0u);
        EXPECT_EQ(sim.showsText(kEmpty), c.empty);
        EXPECT_FALSE(sim.alerts.busy());
        ASSERT_EQ(sim.alerts.shown().size(), alertsBefore + (c.alert ? 1 : 0));
        if (c.alert) {
            EXPECT_EQ(sim.alerts.shown().back().title, c.alert);
        }
    }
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
        return screen ? find<platform::TableView>(screen->root()) : nullptr;
    }
    [[nodiscard]] std::size_t rowCount() {
        auto* t = list();
        return t ? t->rowCount() : 0;
    }
    [[nodiscard]] platform::Group& row(std::size_t index) {
        static platform::Group none;
        auto* t = list();
        if (!t || index >= t->rowCount()) {
            ADD_FAILURE() << "no row " << index;
            return none;
        }
        return t->rowContent(index);
    }
    [[nodiscard]] std::vector<const platform::Text*> rowTextNodes(std::size_t index) {
        std::vector<const platform::Text*> out;
        walk(row(index), [&](platform::Node& n) {
            if (n.kind() == platform::NodeKind::Text) out.push_back(static_cast<const platform::Text*>(&n));
        });
        return out;
    }
    [[nodiscard]] std::vector<std::string> rowTexts(std::size_t index) {
        std::vector<std::string> out;
        for (const auto* t : rowTextNodes(index)) out.push_back(t->text());
        return out;
    }
    [[nodiscard]] std::vector<std::string> rowImages(std::size_t index) {
        std::vector<std::string> out;
        walk(row(index), [&](platform::Node& n) {
            if (n.kind() == platform::NodeKind::Image) out.push_back(static_cast<platform::Image&>(n).file());
        });
        return out;
    }
    // A weekday header: one white text on a dark band.
    [[nodiscard]] bool isDayHeader(std::size_t index) {
        const auto texts = rowTextNodes(index);
        return texts.size() == 1 && texts[0]->color() == platform::Color::rgb(255, 255, 255);
    }
    [[nodiscard]] std::vector<platform::Checkbox*> checkboxes(std::size_t index) {
        std::vector<platform::Checkbox*> out;
        walk(row(index), [&](platform::Node& n) {
            if (auto* box = dynamic_cast<platform::Checkbox*>(&n)) out.push_back(box);
        });
        return out;
    }
    // Scrolls row `index` to the top and taps the node at its centre, as a finger would.
    void tapInRow(std::size_t index, const platform::Node& node) {
        list()->scrollTo(list()->rowFrame(index).y + list()->contentOffset());
        sim.settle();
        ASSERT_TRUE(sim.tapNode(node));
        sim.settle();
    }

    core::Settings settings{.statusUrl = kStatusUrl, .projectUrl = kProjectUrl,
                            .bearerToken = "0123456789abcdef0123456789abcdef"};
    core::util::Store store{sim.dirs.documentsDir(), kStatusUrl};
    core::util::Client client{sim.services(), store};
    core::Session session;
    core::Context context{sim.services(), store, client, settings, session};

private:
    class StandIn final : public platform::Screen {
    public:
        using Screen::Screen;
        void build() override {}
    };

    static void walk(platform::Node& n, const std::function<void(platform::Node&)>& visit) {
        visit(n);
        for (const auto& child : n.children()) walk(*child, visit);
    }
    template <class T>
    static T* find(platform::Node& n) {
        if (auto* t = dynamic_cast<T*>(&n)) return t;
        for (const auto& child : n.children())
            if (auto* t = find<T>(*child)) return t;
        return nullptr;
    }
    // The artwork's sizes, so images without a box of their own are on screen.
    void loadCatalogue() {
        std::ifstream in(std::string(TELVA_SOURCE_DIR) + "/images/catalog");
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string file;
            double w = 0, h = 0;
            if (fields >> file >> w >> h) sim.images.setSize(file, {w, h});
        }
    }
};

}  // namespace teaching_test
