#pragma once

// (Header-only: the test glob compiles *_test.cpp files alone.)
//
// A teacher signed in on the shared screen fixture with every screen the app
// registers, and the faults an update can meet on its way: each with the
// alert the service client names for it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "core/util/client.h"
#include "platform/json.h"
#include "platform/node.h"
#include "platform/widgets/checkbox.h"
#include "screens/register.h"
#include "screens/screen_fixture.h"
#include "sim/sim_http.h"

namespace faults_test {

using Json = platform::Json;
using sim::ShownAlert;

using sim::kProjectUrl;
using sim::kStatusUrl;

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

inline Json refused(int status, std::string form) {
    return {{"status", status}, {"errors", {{"form", std::move(form)}}}, {"totalRows", 0}};
}

class UpdateFaultTest : public screen_test::ScreenFixture {
protected:
    UpdateFaultTest() {
        signIn(sim::kTeacher);
        store.setIdAlumPrograma("902");
        screens::registerAllScreens(sim.registry(), context);
    }

    // ---- driving
    void reopen(const std::string& identifier, Json params = nullptr) {
        sim.finishTransition();
        open(identifier, std::move(params));
    }
    void deliver(std::string_view path, const Fault& fault) {
        sim.reachability.setReachable(fault.reachable);
        sim.http.reply(std::string(path) + "?", fault.reply);
        sim.settle();
    }
    // Alerts shown since `from`; the open ones are answered with their first button.
    std::vector<ShownAlert> alertsSince(std::size_t from) {
        std::vector<ShownAlert> out(sim.alerts.shown().begin() + long(from), sim.alerts.shown().end());
        while (!sim.alerts.open().empty()) sim.alerts.press(sim.alerts.open().back().buttons.front());
        return out;
    }
    // Every checkbox of the current screen, in tree order.
    [[nodiscard]] std::vector<platform::Checkbox*> screenCheckboxes() {
        std::vector<platform::Checkbox*> out;
        if (auto* screen = sim.screens().current()) walk(screen->root(), out);
        return out;
    }
    bool release(std::size_t index) {
        const auto boxes = screenCheckboxes();
        if (index >= boxes.size()) {
            ADD_FAILURE() << "no checkbox " << index;
            return false;
        }
        return sim.tapNode(*boxes[index]);
    }

private:
    static void walk(platform::Node& n, std::vector<platform::Checkbox*>& out) {
        if (auto* box = dynamic_cast<platform::Checkbox*>(&n)) out.push_back(box);
        for (const auto& child : n.children()) walk(*child, out);
    }
};

}  // namespace faults_test
