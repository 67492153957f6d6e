#pragma once

// What the start-up builds over the platform, built over one Sim instead: the
// deployment settings, the configuration store in the Sim's documents
// directory, the service client, the session and the context every screen is
// given. Screen, client and memory tests and the fuzz targets start from it;
// it registers no screen and writes nothing until asked.
//
//   sim::AppHarness app;
//   app.writeRecord();
//   app.signIn(sim::kStudent);
//   screens::registerStudentScreens(app.sim.registry(), app.context);

#include <string>

#include "core/config.h"
#include "core/context.h"
#include "core/util/client.h"
#include "core/util/store.h"
#include "sim/sim.h"

namespace sim {

// Invented hosts (nothing is ever sent to them: the HTTP is scripted) and a
// dummy bearer token.
inline constexpr const char* kProjectUrl = "https://academico.vostra.test/zozedidiv/services";
inline constexpr const char* kStatusUrl = "https://estado.vostra.test";
inline constexpr const char* kBearerToken = "0123456789abcdef0123456789abcdef";

// The identity a sign-in stores, each value of which goes into the user token.
// The profile's company values (empPerfil, idEmpresa) are "1" for everyone.
struct Person {
    std::string numIdentificacion, codUsuario, idTercero, codPerfil;
    std::string codPeriodo = "2024-2";
};
inline const Person kStudent{.numIdentificacion = "1032456789", .codUsuario = "aperez", .idTercero = "65",
                             .codPerfil = "1"};
inline const Person kTeacher{.numIdentificacion = "79845123", .codUsuario = "mrojas", .idTercero = "412",
                             .codPerfil = "3"};

class AppHarness {
public:
    AppHarness();
    // Pending replies and alerts hold screens that point into this harness:
    // they go before it does.
    ~AppHarness();
    AppHarness(const AppHarness&) = delete;
    AppHarness& operator=(const AppHarness&) = delete;

    // The record as the start-up leaves it: table created for the build's
    // client, the project URL stored, nobody signed in.
    void writeRecord();
    // Stores what a successful sign-in of `who` stores (the user name is the
    // user code); each setter rebuilds the token.
    void signIn(const Person& who);
    // Drops pending replies and open alerts (their callbacks hold screens).
    void dropPending();

    Sim sim;  // first: it outlives everything below, which refers to it
    core::Settings settings{.statusUrl = kStatusUrl, .projectUrl = kProjectUrl, .bearerToken = kBearerToken};
    core::util::Store store{sim.dirs.documentsDir(), kStatusUrl};
    core::util::Client client{sim.services(), store};
    core::Session session;
    core::Context context{sim.services(), store, client, settings, session};
};

}  // namespace sim
