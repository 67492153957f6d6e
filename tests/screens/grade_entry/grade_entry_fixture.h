#pragma once

// (Header-only: the test glob compiles *_test.cpp files alone.)
//
// A signed-in teacher on the simulated platform with the grade-entry screens
// registered, a stand-in for the teacher menu, the artwork's image sizes, and
// helpers to read requests and list rows.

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
#include "platform/widgets/table_view.h"
#include "screens/register.h"
#include "sim/sim_fixture.h"
#include "sim/sim_http.h"

namespace grade_entry_test {

using Json = platform::Json;

inline constexpr const char* kProjectUrl = "https://academico.vostra.test/zozedidiv/services";
inline constexpr const char* kStatusUrl = "https://estado.vostra.test";
inline constexpr const char* kEmpty = "No hay datos para mostrar";

// Changes applied to a row: a null value removes the key.
inline Json with(Json row, const Json& changes) {
    for (const auto& [key, value] : changes.items()) {
        if (value.is_null()) row.erase(key);
        else row[key] = value;
    }
    return row;
}

inline Json table(Json rows) {
    const auto count = rows.size();
    return {{"status", 0}, {"totalRows", count}, {"response", std::move(rows)}};
}

inline Json refusal(std::string form, int status = -1) {
    return {{"status", status}, {"errors", {{"form", std::move(form)}}}};
}

namespace detail {

class StandIn final : public platform::Screen {
public:
    using Screen::Screen;
    void build() override {}
};

}  // namespace detail

class GradeEntryTest : public sim::SimFixture {
protected:
    GradeEntryTest() {
        auto db = store.openDatabase();
        EXPECT_TRUE(store.createTableConfiguration(db, 1, "VOSTRAPRIMA", "backlogin.png"));
        EXPECT_TRUE(store.updateTableConfigurationUrl(db, kProjectUrl));
        db.close();
        store.setNumIdentificacion("79845123");
        store.setCodUsuario("mrojas");
        store.setNomUsuario("mrojas");
        store.setIdTercero("412");
        store.setEmpPerfil("1");
        store.setIdEmpresa("1");
        store.setCodPeriodo("2024-2");
        store.setCodPerfil("3");
        screens::registerGradeEntryScreens(sim.registry(), context);
        sim.registry().add("ScreenMenuDocente", [](Json params) -> std::shared_ptr<platform::Screen> {
            return std::make_shared<detail::StandIn>(std::move(params));
        });
        loadCatalogue();
    }

    // ---- what was sent
    [[nodiscard]] std::string token() const { return store.getJsonUsuario().value_or(""); }
    // kProjectUrl + path + "?usuario=" + the stored token + the rest ("&k=v…").
    [[nodiscard]] std::string url(const std::string& path, const std::string& rest = "") const {
        return std::string(kProjectUrl) + path + "?usuario=" + token() + rest;
    }
    [[nodiscard]] static std::string decoded(const std::string& base64) {
        std::string text;
        if (!core::util::base64Decode(base64, text)) return "not base64";
        return text;
    }
    [[nodiscard]] static Json decodedBody(const platform::HttpRequest& request) {
        return Json::parse(decoded(request.body), nullptr, false);
    }
    [[nodiscard]] static Json fetchBody() { return {{"operationType", "fetch"}, {"startRow", 0}, {"exportID", "all"}}; }
    [[nodiscard]] std::vector<platform::HttpRequest> sentTo(std::string_view path) const {
        std::vector<platform::HttpRequest> out;
        for (const auto& r : sim.http.requests()) {
            if (sim::pathOf(r.url).ends_with(path)) out.push_back(r);
        }
        return out;
    }

    // ---- driving
    void open(const std::string& identifier, Json params = nullptr) {
        ASSERT_TRUE(sim.openScreen(identifier, std::move(params)));
    }
    // Answers the first pending request to `path` with `reply`.
    void answer(const std::string& path, const Json& reply) {
        sim.http.answer(path, 200, reply.dump());
        sim.settle();
    }
    // The index of the newest request to `path` (older ones may still be pending).
    [[nodiscard]] std::size_t newest(const std::string& path) {
        const auto& sent = sim.http.requests();
        for (std::size_t i = sent.size(); i-- > 0;) {
            if (sim::pathOf(sent[i].url).ends_with(path)) return i;
        }
        ADD_FAILURE() << "nothing sent to " << path;
        return 0;
    }
    void answerNewest(const std::string& path, const Json& reply) {
        sim.http.answer(newest(path), 200, reply.dump());
        sim.settle();
    }
    // Opens a list screen and answers its request (the last one sent, to `path`).
    void openWith(const std::string& identifier, const std::string& path, const Json& reply, Json params = nullptr) {
        open(identifier, std::move(params));
        ASSERT_FALSE(sim.http.requests().empty());
        EXPECT_NE(sim.http.last().url.find(path), std::string::npos) << sim.http.last().url;
        sim.http.answer(sim.http.requests().size() - 1, 200, reply.dump());
        sim.settle();
    }
    void tapAndFinish(std::string_view text) {
        ASSERT_TRUE(sim.tap(text));
        sim.finishTransition();
    }
    [[nodiscard]] const Json& shownParams() { return sim.screens().current()->params(); }

    // ---- what a list shows
    [[nodiscard]] platform::TableView* list() {
        auto* screen = sim.screens().current();
        return screen ? findTable(screen->root()) : nullptr;
    }
    [[nodiscard]] std::size_t rowCount() {
        auto* t = list();
        return t ? t->rowCount() : 0;
    }
    [[nodiscard]] std::vector<const platform::Text*> rowTextNodes(std::size_t index) {
        std::vector<const platform::Text*> out;
        walk(row(index), [&](const platform::Node& n) {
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
        walk(row(index), [&](const platform::Node& n) {
            if (n.kind() == platform::NodeKind::Image) out.push_back(static_cast<const platform::Image&>(n).file());
        });
        return out;
    }
    [[nodiscard]] const platform::Node& row(std::size_t index) {
        static const platform::Group kNone;
        auto* t = list();
        if (!t || index >= t->rowCount()) {
            ADD_FAILURE() << "no row " << index;
            return kNone;
        }
        return t->rowContent(index);
    }
    // Taps the middle of row `index` (it must be in view).
    void tapRow(std::size_t index) {
        auto* t = list();
        ASSERT_TRUE(t && index < t->rowCount());
        const auto frame = t->rowFrame(index);
        sim.tapAt(t->toStage({frame.x + frame.width / 2, frame.y + frame.height / 2}));
    }

    core::Settings settings{.statusUrl = kStatusUrl, .projectUrl = kProjectUrl,
                            .bearerToken = "0123456789abcdef0123456789abcdef"};
    core::util::Store store{sim.dirs.documentsDir(), kStatusUrl};
    core::util::Client client{sim.services(), store};
    core::Session session;
    core::Context context{sim.services(), store, client, settings, session};

private:
    static void walk(const platform::Node& n, const std::function<void(const platform::Node&)>& visit) {
        visit(n);
        for (const auto& child : n.children()) walk(*child, visit);
    }
    static platform::TableView* findTable(platform::Node& n) {
        if (auto* t = dynamic_cast<platform::TableView*>(&n)) return t;
        for (const auto& child : n.children())
            if (auto* t = findTable(*child)) return t;
        return nullptr;
    }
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

}  // namespace grade_entry_test
