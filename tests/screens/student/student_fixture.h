#pragma once

// (Header-only: the test glob compiles *_test.cpp files alone.)
//
// A signed-in student on the simulated platform with the student record
// screens registered, a stand-in for the menu they return to, the image sizes
// of the artwork catalogue (so icons have their real boxes), and helpers to
// read what a list row shows.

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

namespace student_test {

using Json = platform::Json;

inline constexpr const char* kProjectUrl = "https://academico.vostra.test/zozedidiv/services";
inline constexpr const char* kStatusUrl = "https://estado.vostra.test";
inline constexpr const char* kStoredBody = "eyJkYXRhIjp7ImlkX3RlcmNlcm8iOjY1fX0=";
inline constexpr const char* kEmpty = "No hay datos para mostrar";

namespace detail {

// Stands in for the menu the records return to.
class StandIn final : public platform::Screen {
public:
    using Screen::Screen;
    void build() override {}
};

}  // namespace detail

class StudentTest : public sim::SimFixture {
protected:
    StudentTest() {
        auto db = store.openDatabase();
        EXPECT_TRUE(store.createTableConfiguration(db, 1, "VOSTRAPRIMA", "backlogin.png"));
        EXPECT_TRUE(store.updateTableConfigurationUrl(db, kProjectUrl));
        db.close();
        store.setJsonBody(kStoredBody);
        store.setNumIdentificacion("1032456789");
        store.setCodUsuario("aperez");
        store.setNomUsuario("aperez");
        store.setIdTercero("65");
        store.setEmpPerfil("1");
        store.setIdEmpresa("1");
        store.setCodPeriodo("2024-2");
        store.setCodPerfil("1");
        store.setIdAlumPrograma("901");
        screens::registerStudentScreens(sim.registry(), context);
        sim.registry().add("ScreenMenu", [](Json params) -> std::shared_ptr<platform::Screen> {
            return std::make_shared<detail::StandIn>(std::move(params));
        });
        loadCatalogue();
    }

    // ---- replies
    [[nodiscard]] static Json table(Json rows) {
        const auto count = rows.size();
        return {{"status", 0}, {"totalRows", count}, {"response", std::move(rows)}};
    }
    [[nodiscard]] static Json refusal(std::string form) {
        return {{"status", -1}, {"errors", {{"form", std::move(form)}}}};
    }

    // ---- what was sent
    [[nodiscard]] std::string token() const { return store.getJsonUsuario().value_or(""); }
    [[nodiscard]] std::string url(const std::string& pathAndQuery) const {
        const auto q = pathAndQuery.find('&');
        const auto path = pathAndQuery.substr(0, q);
        const auto rest = q == std::string::npos ? std::string() : pathAndQuery.substr(q);
        return std::string(kProjectUrl) + path + "?usuario=" + token() + rest;
    }
    [[nodiscard]] static Json decodedBody(const platform::HttpRequest& request) {
        std::string text;
        if (!core::util::base64Decode(request.body, text)) return "not base64";
        return Json::parse(text, nullptr, false);
    }
    [[nodiscard]] static Json fetchBody() { return Json::parse(core::util::jsonText(core::util::jsonBodyFetch())); }
    [[nodiscard]] static Json tokenFields(const std::string& token) {
        std::string text;
        if (!core::util::base64Decode(token, text)) return nullptr;
        return Json::parse(text, nullptr, false);
    }

    // ---- driving
    void open(const std::string& identifier, Json params = nullptr) {
        ASSERT_TRUE(sim.openScreen(identifier, std::move(params)));
    }
    // Opens `identifier` and answers its request (the last one sent, which
    // must be to `path`) with `reply`.
    void openWith(const std::string& identifier, const std::string& path, const Json& reply, Json params = nullptr) {
        open(identifier, std::move(params));
        answerLast(path, reply);
    }
    void answerLast(const std::string& path, const Json& reply) {
        ASSERT_FALSE(sim.http.requests().empty());
        EXPECT_EQ(sim.http.last().url.rfind(std::string(kProjectUrl) + path + "?", 0), 0u) << sim.http.last().url;
        sim.http.answer(sim.http.requests().size() - 1, 200, reply.dump());
        sim.settle();
    }
    void tapAndFinish(std::string_view text) {
        ASSERT_TRUE(sim.tap(text));
        sim.finishTransition();
    }

    // ---- what a list shows
    [[nodiscard]] platform::TableView* list() {
        auto* screen = sim.screens().current();
        return screen ? findTable(screen->root()) : nullptr;
    }
    [[nodiscard]] std::size_t rowCount() {
        auto* t = list();
        return t ? t->rowCount() : 0;
    }
    // The texts of row `index`, top to bottom as they were added.
    [[nodiscard]] std::vector<std::string> rowTexts(std::size_t index) {
        std::vector<std::string> out;
        walk(row(index), [&](const platform::Node& n) {
            if (n.kind() == platform::NodeKind::Text) out.push_back(static_cast<const platform::Text&>(n).text());
        });
        return out;
    }
    [[nodiscard]] std::vector<std::string> rowImages(std::size_t index) {
        std::vector<std::string> out;
        walk(row(index), [&](const platform::Node& n) {
            if (n.kind() == platform::NodeKind::Image) out.push_back(static_cast<const platform::Image&>(n).file());
        });
        return out;
    }
    [[nodiscard]] double rowHeight(std::size_t index) {
        auto* t = list();
        return t && index < t->rowCount() ? t->rowFrame(index).height : 0;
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

    // The artwork's sizes, so images without an explicit box are on screen.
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

}  // namespace student_test
