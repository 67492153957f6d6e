/*
 * Fills the configuration store directly, standing in for start-up and sign-in, and drops pending
 * replies and alerts when the harness ends.
 */
#include "sim/app_harness.h"

#include <gtest/gtest.h>

namespace sim {

AppHarness::AppHarness() = default;

AppHarness::~AppHarness() { dropPending(); }

void AppHarness::writeRecord() {
    auto db = store.openDatabase();
    const auto created = store.createTableConfiguration(db, 1, core::build::kClientCode, core::build::kLoginLogo);
    // A failure is reported with the store's message but does not stop the function, so the URL
    // update is still tried.
    EXPECT_TRUE(created) << created.message;
    const auto stored = store.updateTableConfigurationUrl(db, kProjectUrl);
    EXPECT_TRUE(stored) << stored.message;
}

void AppHarness::signIn(const Person& who) {
    store.setNumIdentificacion(who.numIdentificacion);
    store.setCodUsuario(who.codUsuario);
    store.setNomUsuario(who.codUsuario);
    store.setIdTercero(who.idTercero);
    store.setEmpPerfil("1");
    store.setIdEmpresa("1");
    store.setCodPeriodo(who.codPeriodo);
    store.setCodPerfil(who.codPerfil);
}

void AppHarness::dropPending() {
    sim.http.dropPending();
    sim.alerts.dropPending();
}

}  // namespace sim
