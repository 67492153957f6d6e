#pragma once

// The simulated platform with a prepared configuration record (project URL
// stored, nobody signed in), the access screens registered, and stand-ins
// for the three menus so the routing after sign-in is observable.

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "core/config.h"
#include "core/context.h"
#include "core/util/bodies.h"
#include "core/util/client.h"
#include "core/util/store.h"
#include "platform/json.h"
#include "platform/screen.h"
#include "platform/screen_manager.h"
#include "screens/register.h"
#include "sim/sim_fixture.h"

namespace access_test {

using Json = platform::Json;

inline constexpr const char* kProjectUrl = "https://academico.vostra.test/zozedidiv/services";
inline constexpr const char* kPhotoBase = "https://academico.vostra.test/zozedidiv";
inline constexpr const char* kStatusUrl = "https://estado.vostra.test";
inline constexpr const char* kBearer = "0123456789abcdef0123456789abcdef";

// A screen that shows nothing; the factory records that it was built.
class StandIn final : public platform::Screen {
public:
    using Screen::Screen;
    void build() override {}
};

struct Opened {
    std::string identifier;
    Json params;
};

// How the screen just opened came in: read right after the navigation, before
// the clock moves.
enum class Came { Instantly, FromRight, FromLeft, Fading };

class AccessTest : public sim::SimFixture {
protected:
    AccessTest() {
        useCatalogSizes();
        auto db = store.openDatabase();
        EXPECT_TRUE(store.createTableConfiguration(db, 1, "VOSTRAPRIMA", "backlogin.png"));
        EXPECT_TRUE(store.updateTableConfigurationUrl(db, kProjectUrl));
        screens::registerAccessScreens(sim.registry(), context);
        for (const char* menu : {"ScreenMenu", "ScreenMenuDocente", "ScreenMenuOtro"}) {
            sim.registry().add(menu, [this, menu](Json params) -> std::shared_ptr<platform::Screen> {
                opened.push_back({menu, params});
                return std::make_shared<StandIn>(std::move(params));
            });
        }
    }

    ~AccessTest() override {
        // Pending callbacks hold screens that point into this fixture.
        sim.http.dropPending();
        sim.alerts.dropPending();
    }

    // The artwork is not built for these tests: images take the sizes the
    // catalog gives them, so buttons without a box of their own can be tapped.
    void useCatalogSizes() {
        std::ifstream catalog(std::string(TELVA_SOURCE_DIR) + "/images/catalog");
        ASSERT_TRUE(catalog) << "images/catalog not found";
        std::string line;
        while (std::getline(catalog, line)) {
            std::istringstream fields(line);
            std::string file;
            double width = 0, height = 0;
            if (fields >> file >> width >> height) sim.images.setSize(file, {width, height});
        }
    }

    // ---- what was sent
    [[nodiscard]] static Json decoded(const std::string& base64) {
        std::string text;
        EXPECT_TRUE(core::util::base64Decode(base64, text)) << base64;
        return Json::parse(text, nullptr, false);
    }
    [[nodiscard]] static Json decodedBody(const platform::HttpRequest& request) { return decoded(request.body); }
    [[nodiscard]] std::string token() const { return store.getJsonUsuario().value_or(""); }
    [[nodiscard]] static std::vector<platform::HttpHeader> standardHeaders() {
        return {{"Content-Type", "application/json;charset=UTF-8"}, {"Accept-Language", "es-CO"}};
    }
    [[nodiscard]] static std::string encodedText(const Json& body) { return core::util::encoded(body); }

    // ---- replies
    [[nodiscard]] static Json table(Json rows) {
        const auto n = rows.size();
        return {{"status", 0}, {"totalRows", n}, {"response", std::move(rows)}};
    }
    [[nodiscard]] static std::string text(const Json& body) { return body.dump(); }

    // ---- what is shown
    [[nodiscard]] Came came() {
        const auto* screen = sim.screens().current();
        if (!screen || !sim.screens().transitioning()) return Came::Instantly;
        const auto& root = const_cast<platform::Screen*>(screen)->root();
        if (root.x() > 0) return Came::FromRight;
        if (root.x() < 0) return Came::FromLeft;
        return Came::Fading;
    }
    [[nodiscard]] const Json& currentParams() { return sim.screens().current()->params(); }
    [[nodiscard]] bool logHas(std::string_view exact) const { return sim.log.hasLine(exact); }

    core::Settings settings{.statusUrl = kStatusUrl, .projectUrl = kProjectUrl, .bearerToken = kBearer};
    core::util::Store store{sim.dirs.documentsDir(), kStatusUrl};
    core::util::Client client{sim.services(), store};
    core::Session session;
    core::Context context{sim.services(), store, client, settings, session};
    std::vector<Opened> opened;  // menus built, in order
};

}  // namespace access_test
