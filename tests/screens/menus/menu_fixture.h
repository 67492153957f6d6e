#pragma once

// (Header-only: the test glob compiles *_test.cpp files alone.)
//
// A signed-in user on the simulated platform, the three menus registered and
// a stand-in registered for every screen a menu opens, so navigation is
// observable. Helpers answer the start requests and drive the drawer.

#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/config.h"
#include "core/context.h"
#include "core/util/bodies.h"
#include "core/util/client.h"
#include "core/util/database.h"
#include "core/util/store.h"
#include "platform/json.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "screens/register.h"
#include "sim/sim_fixture.h"
#include "sim/sim_http.h"

namespace menus_test {

using Json = platform::Json;

inline constexpr const char* kProjectUrl = "https://academico.vostra.test/zozedidiv/services";
inline constexpr const char* kStatusUrl = "https://estado.vostra.test";
inline constexpr const char* kStoredBody = "eyJvcGVyYXRpb25UeXBlIjoiZmV0Y2gifQ==";

// What a menu opened: the parameters it handed over.
struct Opened {
    std::string identifier;
    Json params;
};

class MenuTest : public sim::SimFixture {
protected:
    MenuTest();

    // ---- replies
    [[nodiscard]] static Json table(Json rows);  // status 0, totalRows = row count
    [[nodiscard]] static Json profiles();        // Estudiante "1", Docente "3", Egresado "7"
    [[nodiscard]] static Json periods();         // 2024-2, 2025-1
    [[nodiscard]] static Json person();
    // Answers the start requests of the open menu (periods only when sent).
    void answerStart(const Json& profileReply = profiles(), const Json& periodReply = periods(),
                     const Json& personReply = person());

    // Answers the newest request whose URL contains `part` (older ones may be
    // left unanswered by earlier cases of a table).
    void answerNewest(std::string_view part, const Json& body, int status = 200);
    void replyNewest(std::string_view part, platform::HttpReply reply);

    // ---- driving
    void openMenu(const std::string& identifier);  // opens it without a transition
    void openDrawer();                             // taps the menu-control button, waits 500 ms
    void tapAndWait(std::string_view text, long ms);

    // ---- what was sent
    [[nodiscard]] static Json decodedBody(const platform::HttpRequest& request);
    [[nodiscard]] std::string token() const;  // the stored user token
    [[nodiscard]] static Json tokenFields(const std::string& token);
    [[nodiscard]] std::string url(const std::string& path) const;  // project URL + path + "?usuario=" + token

    core::Settings settings{.statusUrl = kStatusUrl, .projectUrl = kProjectUrl,
                            .bearerToken = "0123456789abcdef0123456789abcdef"};
    core::util::Store store{sim.dirs.documentsDir(), kStatusUrl};
    core::util::Client client{sim.services(), store};
    core::Session session;
    core::Context context{sim.services(), store, client, settings, session};
    std::vector<Opened> opened;  // stand-in screens built, in order
};

// ---- definitions

namespace {

// Stands in for the screens the menus lead to; records what it was given.
class StandIn final : public platform::Screen {
public:
    StandIn(Json params, std::vector<Opened>& log, std::string identifier)
        : Screen(std::move(params)), log_(log), identifier_(std::move(identifier)) {}
    void build() override { log_.push_back({identifier_, params()}); }

private:
    std::vector<Opened>& log_;
    std::string identifier_;
};

constexpr const char* kTargets[] = {"horario", "semaforo", "promedio", "resumen", "act_datos", "pagos", "notas",
                                    "matricula", "hor_docente", "gru_docente", "hoy_docente", "asi_docente",
                                    "ing_notas", "asis_docente", "ScreenLogin"};

}  // namespace

// Image sizes from the committed catalog, so the tests need no rendered art.
inline void useCatalogSizes(sim::FileImageInfo& images) {
    std::ifstream catalog(std::string(TELVA_SOURCE_DIR) + "/images/catalog");
    std::string file;
    double width = 0, height = 0;
    while (catalog >> file >> width >> height) images.setSize(file, {width, height});
}

inline MenuTest::MenuTest() {
    useCatalogSizes(sim.images);
    auto db = store.openDatabase();
    EXPECT_TRUE(store.createTableConfiguration(db, 1, "VOSTRAPRIMA", "backlogin.png"));
    EXPECT_TRUE(store.updateTableConfigurationUrl(db, kProjectUrl));
    db.close();
    store.setAppVersion("3.1.31");
    store.setJsonBody(kStoredBody);
    store.setNumIdentificacion("1032456789");
    store.setCodUsuario("aperez");
    store.setNomUsuario("aperez");
    store.setIdTercero("65");
    store.setEmpPerfil("1");
    store.setIdEmpresa("1");
    store.setCodPeriodo("2024-2");
    store.setCodPerfil("1");
    screens::registerMenuScreens(sim.registry(), context);
    for (const char* target : kTargets) {
        sim.registry().add(target, [this, target](Json params) -> std::shared_ptr<platform::Screen> {
            return std::make_shared<StandIn>(std::move(params), opened, target);
        });
    }
}

inline Json MenuTest::table(Json rows) {
    const auto count = rows.size();
    return {{"status", 0}, {"totalRows", count}, {"response", std::move(rows)}};
}

inline Json MenuTest::profiles() {
    return table(Json::array({{{"cod_perfil", "1"}, {"nom_perfil", "Estudiante"}},
                              {{"cod_perfil", "3"}, {"nom_perfil", "Docente"}},
                              {{"cod_perfil", "7"}, {"nom_perfil", "Egresado"}}}));
}

inline Json MenuTest::periods() {
    return table(Json::array({{{"cod_periodo", "2024-2"}}, {{"cod_periodo", "2025-1"}}}));
}

inline Json MenuTest::person() {
    return table(Json::array({{{"nom_tercero", "Ana"},
                               {"seg_nombre", "María"},
                               {"pri_apellido", "Pérez"},
                               {"seg_apellido", "Rojas"},
                               {"num_identificacion", "1032456789"},
                               {"dir_email", "ana.perez@vostra.test"}}}));
}

inline void MenuTest::answerStart(const Json& profileReply, const Json& periodReply, const Json& personReply) {
    answerNewest("/basf00/profile/fetch", profileReply);
    const bool periodsSent = sim.current() != "ScreenMenu";
    if (periodsSent) answerNewest("/core/srcterperiodo/fetch", periodReply);
    answerNewest("/basf15/bastercero/fetch", personReply);
    sim.settle();
}

inline void MenuTest::answerNewest(std::string_view part, const Json& body, int status) {
    replyNewest(part, {.error = platform::NetError::None, .status = status, .body = body.dump(), .errorText = {}});
}

inline void MenuTest::replyNewest(std::string_view part, platform::HttpReply reply) {
    const auto& all = sim.http.requests();
    for (std::size_t i = all.size(); i-- > 0;) {
        if (all[i].url.find(part) != std::string::npos) return sim.http.reply(i, std::move(reply));
    }
    ADD_FAILURE() << "nothing was sent to a URL containing " << part;
}

inline void MenuTest::openMenu(const std::string& identifier) { ASSERT_TRUE(sim.openScreen(identifier)); }

inline void MenuTest::openDrawer() {
    sim.tapImage("images/botonMenuControl.png");
    sim.advance(500);
}

inline void MenuTest::tapAndWait(std::string_view text, long ms) {
    sim.tap(text);
    sim.advance(ms);
}

inline Json MenuTest::decodedBody(const platform::HttpRequest& request) {
    std::string text;
    if (!core::util::base64Decode(request.body, text)) return "not base64";
    return Json::parse(text, nullptr, false);
}

inline std::string MenuTest::token() const { return store.getJsonUsuario().value_or(""); }

inline Json MenuTest::tokenFields(const std::string& token) {
    std::string text;
    if (!core::util::base64Decode(token, text)) return nullptr;
    return Json::parse(text, nullptr, false);
}

inline std::string MenuTest::url(const std::string& path) const {
    return std::string(kProjectUrl) + path + "?usuario=" + token();
}

}  // namespace menus_test
