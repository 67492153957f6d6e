// No secret reaches the log: a whole launch (status service, colour, intro
// with its bearer token, sign-in, photo, profiles, menu) and a password
// change run on the simulated platform, and every captured log line is
// searched for the passwords, for any request body that carries one, and
// for the bearer token.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "core/app_main.h"
#include "core/util/bodies.h"
#include "screens/faults/fault_fixture.h"
#include "screens/register.h"
#include "sim/sim_fixture.h"

namespace faults_test {
namespace {

constexpr const char* kPassword = "Clave-Secreta-71";
constexpr const char* kNewPassword = "Nueva-Clave-93";
constexpr const char* kBearer = "5f0c2a9e7d3b41c6a8e9f0b1c2d3e4f5";

Json rows(Json list) {
    const auto n = list.size();
    return {{"status", 0}, {"totalRows", n}, {"response", std::move(list)}};
}

// What the services answer, by path; anything else is an empty table.
std::string replyFor(const std::string& url) {
    const auto has = [&](const char* part) { return url.find(part) != std::string::npos; };
    if (has("/mantisbug/app_url")) return rows({{{"url_proyecto", kProjectUrl}}}).dump();
    if (has("/mantisbug/estado")) return rows({{{"estado", true}}}).dump();
    if (has("/pacf1a/srccolorapp/fetch")) return rows({{{"pri_col_app", "#3A7BD5"}}}).dump();
    if (has("/basf00/login/fetch/"))
        return Json{{"status", -8}, {"idTercero", 65}, {"identification", "1020304050"}, {"empPerfil", 1},
                    {"idEmpresa", 1}, {"codPeriodo", "2025-1"}}
            .dump();
    if (has("/basf00/login/add")) return Json{{"status", 0}, {"totalRows", 0}}.dump();
    if (has("/images/dynamic/foto/")) return "\xFF\xD8photo\xFF\xD9";
    if (has("/basf00/profile/fetch"))
        return rows({{{"cod_perfil", "1"}, {"ind_defecto", true}, {"nom_perfil", "Estudiante"}}}).dump();
    return rows(Json::array()).dump();
}

bool carriesSecret(const platform::HttpRequest& r) {
    std::string text;
    if (!core::util::base64Decode(r.body, text)) text = r.body;
    return text.find(kPassword) != std::string::npos || text.find(kNewPassword) != std::string::npos;
}

class SecretsTest : public sim::SimFixture {
protected:
    // Answers whatever is under way, lets time pass, and types the sign-in
    // once the login screen shows; until `done` holds.
    void drive(const std::function<bool()>& done) {
        for (int step = 0; step < 400 && !done(); ++step) {
            while (sim.http.pendingCount() > 0) {
                const auto url = sim.http.pending().front().url;
                sim.http.answer("", 200, replyFor(url));
            }
            if (!typed_ && sim.current() == "ScreenLogin" && !sim.screens().transitioning()) {
                typed_ = true;
                sim.field("Usuario").type("ana.perez");
                sim.field("Contraseña").type(kPassword).submit();
            }
            sim.advance(100);
        }
    }
    [[nodiscard]] std::vector<std::string> secretBodies() const {
        std::vector<std::string> out;
        for (const auto& r : sim.http.requests()) {
            if (carriesSecret(r)) out.push_back(r.body);
        }
        return out;
    }

    std::optional<core::App> app;
    bool typed_ = false;
};

TEST_F(SecretsTest, NoPasswordBodyOrTokenInAnyLogLine) {
    app.emplace(sim.services(), sim.registry(), core::Settings{kStatusUrl, kProjectUrl, kBearer});
    app->registerScreens = screens::registerAllScreens;
    app->start();
    drive([&] { return sim.current() == "ScreenMenu" && sim.http.pendingCount() == 0; });
    ASSERT_EQ(sim.current(), "ScreenMenu") << "the sign-in went through";

    sim.finishTransition();
    ASSERT_TRUE(sim.openScreen("ScreenChangePass"));
    sim.field("Usuario").type("ana.perez");
    sim.field("Clave actual").type(kPassword);
    sim.field("Clave nueva").type(kNewPassword);
    sim.field("Confirmar clave").type(kNewPassword);
    ASSERT_TRUE(sim.tapImage("images/buttonA.png"));
    drive([&] { return sim.http.pendingCount() == 0; });

    // The secrets really went out, so their absence from the log means something.
    const auto bodies = secretBodies();
    ASSERT_GE(bodies.size(), 2u) << "sign-in and password change sent";
    bool bearerSent = false;
    for (const auto& r : sim.http.requests())
        for (const auto& h : r.headers) bearerSent = bearerSent || h.value.find(kBearer) != std::string::npos;
    ASSERT_TRUE(bearerSent);

    ASSERT_FALSE(sim.log.lines().empty());
    for (const auto& line : sim.log.lines()) {
        SCOPED_TRACE(line);
        EXPECT_EQ(line.find(kPassword), std::string::npos);
        EXPECT_EQ(line.find(kNewPassword), std::string::npos);
        EXPECT_EQ(line.find(kBearer), std::string::npos);
        for (const auto& body : bodies) EXPECT_EQ(line.find(body), std::string::npos) << "a body carrying a password";
    }
    for (const auto& a : sim.alerts.shown()) EXPECT_EQ(a.text.find(kPassword), std::string::npos);
    // Nor is a password kept in the configuration record.
    std::ifstream file(sim.dirs.documentsDir() + "/data.db", std::ios::binary);
    const std::string stored{std::istreambuf_iterator<char>(file), {}};
    EXPECT_EQ(stored.find(kPassword), std::string::npos);
    EXPECT_EQ(stored.find(kNewPassword), std::string::npos);
}

}  // namespace
}  // namespace faults_test
