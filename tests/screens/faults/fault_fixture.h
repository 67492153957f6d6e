#pragma once

// (Header-only: the test glob compiles *_test.cpp files alone.)
//
// A person who is both student and teacher, signed in on the simulated
// platform with every screen the app registers, the artwork's image sizes
// (so buttons and checkboxes can be touched), and the faults an update can
// meet on its way: each with the alert the service client names for it.

#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "core/config.h"
#include "core/context.h"
#include "core/util/client.h"
#include "core/util/store.h"
#include "platform/json.h"
#include "platform/node.h"
#include "platform/widgets/checkbox.h"
#include "screens/register.h"
#include "sim/sim_fixture.h"
#include "sim/sim_http.h"

namespace faults_test {

using Json = platform::Json;
using sim::ShownAlert;

inline constexpr const char* kProjectUrl = "https://academico.vostra.test/zozedidiv/services";
inline constexpr const char* kStatusUrl = "https://estado.vostra.test";

// One way an update can fail, and the one alert it must end in (none: the
// client names no alert for it).
struct Fault {
    const char* name;
    platform::HttpReply reply;
    bool reachable = true;
    std::optional<ShownAlert> alert{};
    const char* leadsTo = nullptr;  // the screen shown once the alert is closed; nullptr: the same screen
};

inline ShownAlert continuarSalir(std::string title, std::string text) {
    return {std::move(title), std::move(text), {"Continuar", "Salir"}};
}

// Faults before the service's own answer is read: the same for every update.
inline std::vector<Fault> transportFaults() {
    using platform::NetError;
    const ShownAlert lost = continuarSalir("Alerta!", std::string(core::util::kTextLostService));
    const ShownAlert badFormat{"Mensaje", std::string(core::util::kTextBadFormat) + kProjectUrl, {"Continuar"}};
    return {
        {"connection refused, host reachable", {.error = NetError::Network, .errorText = "refused"}, true, lost},
        {"no network", {.error = NetError::Network, .errorText = "unreachable"}, false,
         continuarSalir("Alerta!", std::string(core::util::kTextNoInternet))},
        {"time-out", {.error = NetError::TimedOut, .errorText = "timed out"}, true, lost},
        {"HTTP 500 with an HTML page", {.status = 500, .body = "<html><body>Internal Server Error</body></html>"}, true,
         badFormat},
        {"JSON cut off mid-body", {.status = 200, .body = R"({"status":0,"totalRows":1,"respon)"}, true, badFormat},
        {"JSON that is no object", {.status = 200, .body = R"([{"status":0}])"}, true, badFormat},
        {"empty body", {.status = 200, .body = ""}, true, std::nullopt},
    };
}

inline platform::HttpReply reply(const Json& body, int status = 200) { return {.status = status, .body = body.dump()}; }

inline Json refusal(int status, std::string form) {
    return {{"status", status}, {"errors", {{"form", std::move(form)}}}, {"totalRows", 0}};
}

class UpdateFaultTest : public sim::SimFixture {
protected:
    UpdateFaultTest() {
        loadCatalogue();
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
        store.setCodPeriodo("2025-1");
        store.setIdAlumPrograma("902");
        store.setCodPerfil("3");
        screens::registerAllScreens(sim.registry(), context);
    }
    ~UpdateFaultTest() override {
        sim.http.dropPending();
        sim.alerts.dropPending();
    }

    // ---- driving
    void open(const std::string& identifier, Json params = nullptr) {
        sim.finishTransition();
        ASSERT_TRUE(sim.openScreen(identifier, std::move(params)));
    }
    // Answers the request under way to `path` (query or not).
    void answer(std::string_view path, const Json& body) {
        sim.http.answer(std::string(path) + "?", 200, body.dump());
        sim.settle();
    }
    void deliver(std::string_view path, const Fault& fault) {
        sim.reachability.setReachable(fault.reachable);
        sim.http.reply(std::string(path) + "?", fault.reply);
        sim.settle();
    }
    [[nodiscard]] std::size_t sentTo(std::string_view path) const {
        std::size_t n = 0;
        for (const auto& r : sim.http.requests()) n += sim::pathOf(r.url).ends_with(path);
        return n;
    }
    // Alerts shown since `from`; the open ones are answered with their first button.
    std::vector<ShownAlert> alertsSince(std::size_t from) {
        std::vector<ShownAlert> out(sim.alerts.shown().begin() + long(from), sim.alerts.shown().end());
        while (!sim.alerts.open().empty()) sim.alerts.press(sim.alerts.open().back().buttons.front());
        return out;
    }
    [[nodiscard]] std::vector<platform::Checkbox*> checkboxes() {
        std::vector<platform::Checkbox*> out;
        if (auto* screen = sim.screens().current()) walk(screen->root(), out);
        return out;
    }
    bool release(std::size_t index) {
        const auto boxes = checkboxes();
        if (index >= boxes.size()) {
            ADD_FAILURE() << "no checkbox " << index;
            return false;
        }
        return sim.tapNode(*boxes[index]);
    }

    core::Settings settings{.statusUrl = kStatusUrl, .projectUrl = kProjectUrl,
                            .bearerToken = "0123456789abcdef0123456789abcdef"};
    core::util::Store store{sim.dirs.documentsDir(), kStatusUrl};
    core::util::Client client{sim.services(), store};
    core::Session session;
    core::Context context{sim.services(), store, client, settings, session};

private:
    static void walk(platform::Node& n, std::vector<platform::Checkbox*>& out) {
        if (auto* box = dynamic_cast<platform::Checkbox*>(&n)) out.push_back(box);
        for (const auto& child : n.children()) walk(*child, out);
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

}  // namespace faults_test
