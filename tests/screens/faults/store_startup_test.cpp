// The start-up with a configuration record it cannot use as usual: locked by
// another connection while the table is prepared, or read-only. One clear
// alert, the stored user still signed back in, and the record intact.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>
#include <string>

#include "core/app_main.h"
#include "core/util/database.h"
#include "screens/faults/fault_fixture.h"
#include "unit/fault_child.h"

namespace faults_test {
namespace {

class StandIn final : public platform::Screen {
public:
    using Screen::Screen;
    void build() override {}
};

void registerStandIns(platform::ScreenRegistry& registry, core::Context&) {
    for (const char* id : {"intro", "ScreenMenu", "ScreenMenuDocente", "ScreenMenuOtro"}) {
        registry.add(id, [](Json params) -> std::shared_ptr<platform::Screen> {
            return std::make_shared<StandIn>(std::move(params));
        });
    }
}

// A student who signed in on an earlier run.
void writeRecord(const std::string& documents) {
    core::util::Store s(documents, kStatusUrl);
    auto db = s.openDatabase();
    (void)s.createTableConfiguration(db, 1, "VOSTRAPRIMA", "backlogin.png");
    (void)s.updateTableConfigurationUrl(db, kProjectUrl);
    db.close();
    s.setCodUsuario("aperez");
    s.setNumIdentificacion("1020");
    s.setCodPerfil("1");
}

Json rows(Json list) {
    const auto n = list.size();
    return {{"status", 0}, {"totalRows", n}, {"response", std::move(list)}};
}

// Runs the start-up to its end, answering each step as the services would.
void answerTheChain(sim::Sim& sim) {
    for (int step = 0; step < 50; ++step) {
        while (sim.http.pendingCount() > 0) {
            const auto url = sim.http.pending().front().url;
            const bool profiles = url.find("/basf00/profile/fetch") != std::string::npos;
            const bool photo = url.find("/images/dynamic/foto/") != std::string::npos;
            const Json body = profiles ? rows({{{"cod_perfil", "1"}, {"ind_defecto", true}}}) : rows(Json::array());
            sim.http.answer("", 200, photo ? std::string("\xFF\xD8\xFF\xD9") : body.dump());
        }
        sim.advance(10);
    }
}

// "title: first line" of every alert, then the screen shown.
std::string outcome(sim::Sim& sim) {
    std::string out;
    for (const auto& a : sim.alerts.shown()) out += a.title + ": " + a.text.substr(0, a.text.find('\n')) + " | ";
    return out + "shown: " + sim.current();
}

std::string storedUser(const std::string& documents) {
    core::util::Store s(documents, kStatusUrl);
    return s.getCodUsuario().value_or("(none)") + " " + s.getCodPerfil().value_or("(none)") + " " + s.getURL();
}

const core::Settings kSettings{kStatusUrl, kProjectUrl, "0123456789abcdef0123456789abcdef"};

TEST(StoreStartupTest, LockedWhileThePreparationRunsAlertsOnceAndStillSignsTheUserBackIn) {
    sim::Sim sim;
    const std::string documents = sim.dirs.documentsDir();
    writeRecord(documents);
    auto holder = core::util::Database::open(documents + "/data.db");
    ASSERT_TRUE(holder.exec("BEGIN EXCLUSIVE"));
    core::App app(sim.services(), sim.registry(), kSettings);
    app.registerScreens = registerStandIns;
    app.start();
    ASSERT_TRUE(holder.exec("ROLLBACK"));  // the other connection lets go
    holder.close();
    answerTheChain(sim);
    EXPECT_EQ(outcome(sim), "Mensaje: Error inesperado: | shown: ScreenMenu");
    ASSERT_FALSE(sim.alerts.shown().empty());
    EXPECT_EQ(sim.alerts.shown()[0].text, "Error inesperado:\ndatabase is locked");
    EXPECT_EQ(sim.alerts.shown()[0].buttons, (std::vector<std::string>{"Continuar", "Salir"}));
    EXPECT_EQ(storedUser(documents), std::string("aperez 1 ") + kProjectUrl);
    sim.http.dropPending();
    sim.alerts.dropPending();
}

TEST(StoreStartupTest, ReadOnlyRecordAlertsOnceAndStillSignsTheUserBackIn) {
    sim::Sim probe;
    if (!fault_child::modesBindAChild(probe.dirs.root())) GTEST_SKIP() << "file modes do not bind a child process here";
    // The whole launch runs in a child without root, so the file mode binds it.
    const auto run = fault_child::inChild(
        [] {
            sim::Sim sim;
            const std::string documents = sim.dirs.documentsDir();
            writeRecord(documents);
            chmod((documents + "/data.db").c_str(), 0444);
            std::string out;
            {
                core::App app(sim.services(), sim.registry(), kSettings);
                app.registerScreens = registerStandIns;
                app.start();
                answerTheChain(sim);
                out = outcome(sim) + " | kept: " + storedUser(documents);
                sim.http.dropPending();
                sim.alerts.dropPending();
            }
            return out;
        },
        true);
    ASSERT_TRUE(run.ran);
    EXPECT_EQ(run.output, std::string("Mensaje: Error inesperado: | shown: ScreenMenu | kept: aperez 1 ") + kProjectUrl);
}

// With data.db locked for the whole launch, every read of the project URL
// fails: the intro's colour fetch, which carries the bearer token, must not
// fall back to the status service.
TEST(StoreStartupTest, LockedRecordNeverSendsTheBearerTokenToTheStatusService) {
    sim::Sim sim;
    const std::string documents = sim.dirs.documentsDir();
    writeRecord(documents);
    auto holder = core::util::Database::open(documents + "/data.db");
    ASSERT_TRUE(holder.exec("BEGIN EXCLUSIVE"));
    {
        core::App app(sim.services(), sim.registry(), kSettings);
        app.registerScreens = [](platform::ScreenRegistry& registry, core::Context& context) {
            registerStandIns(registry, context);
            screens::registerAccessScreens(registry, context);  // the real intro
        };
        app.start();
        answerTheChain(sim);
        sim.advance(3000);  // the intro's wait after its colour reply
        answerTheChain(sim);
        EXPECT_EQ(sim.current(), "ScreenLogin");
        ASSERT_FALSE(sim.alerts.shown().empty());
        EXPECT_EQ(sim.alerts.shown()[0].text, "Error inesperado:\ndatabase is locked");
        std::size_t bearing = 0;
        for (const auto& request : sim.http.requests()) {
            const bool toStatus = request.url.starts_with(kStatusUrl);
            EXPECT_TRUE(!toStatus || request.url.find("/mantisbug/") != std::string::npos) << request.url;
            for (const auto& header : request.headers) {
                if (header.name != "Authorization") continue;
                ++bearing;
                EXPECT_TRUE(request.url.starts_with(kProjectUrl)) << "the token went to " << request.url;
            }
        }
        EXPECT_EQ(bearing, 1u) << "the intro's colour fetch went out once, to the project";
        sim.http.dropPending();
        sim.alerts.dropPending();
    }
    ASSERT_TRUE(holder.exec("ROLLBACK"));
}

}  // namespace
}  // namespace faults_test
