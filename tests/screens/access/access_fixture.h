#pragma once

// (Header-only: the test glob compiles *_test.cpp files alone.)
//
// The start-up's record with nobody signed in, the access screens registered,
// and stand-ins for the three menus so the routing after sign-in is observable.

#include <string>
#include <string_view>
#include <vector>

#include "core/util/bodies.h"
#include "platform/screen.h"
#include "screens/register.h"
#include "screens/screen_fixture.h"

namespace access_test {

using screen_test::Came;
using screen_test::Json;
using screen_test::kProjectUrl;
using screen_test::table;

inline constexpr const char* kPhotoBase = "https://academico.vostra.test/zozedidiv";
inline constexpr const char* kBearer = sim::kBearerToken;

class AccessTest : public screen_test::ScreenFixture {
protected:
    AccessTest() {
        screens::registerAccessScreens(sim.registry(), context);
        for (const char* menu : {"ScreenMenu", "ScreenMenuDocente", "ScreenMenuOtro"}) standIn(menu);
    }

    // ---- what was sent
    [[nodiscard]] static Json decoded(const std::string& base64) { return decodedJson(base64); }
    [[nodiscard]] static std::vector<platform::HttpHeader> standardHeaders() {
        return {{"Content-Type", "application/json;charset=UTF-8"}, {"Accept-Language", "es-CO"}};
    }
    [[nodiscard]] static std::string encodedText(const Json& body) { return core::util::encoded(body); }

    // ---- replies
    [[nodiscard]] static std::string text(const Json& body) { return body.dump(); }

    [[nodiscard]] bool logHas(std::string_view exact) const { return sim.log.hasLine(exact); }
};

}  // namespace access_test
