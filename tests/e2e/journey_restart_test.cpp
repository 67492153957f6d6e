// The configuration record survives the app: a user who signed in once is
// taken straight to the menu of the default profile at the next launch,
// without the intro or the login.

#include "journey_fixture.h"

#include <QByteArray>

namespace e2e {
namespace {

class RestartJourney : public Journey {};

TEST_F(RestartJourney, SignedInTeacherStartsStraightInTheMenu) {
    ASSERT_NO_FATAL_FAILURE(firstLaunchInto(kTeacher, "ScreenMenuDocente"));

    launch();
    ASSERT_TRUE(app().waitForScreen("ScreenMenuDocente"));
    EXPECT_TRUE(app().shows("cperez")) << app().describe();
    const std::string log = appLog();
    EXPECT_EQ(log.find("FILE: intro"), std::string::npos);
    EXPECT_EQ(log.find("FILE: ScreenLogin"), std::string::npos);
    // The photo of the stored person is fetched again for the drawer.
    EXPECT_NE(service().log().rfind("GET /demo/images/dynamic/foto/1/"), std::string::npos) << service().log();
}

// The helper the journeys use to look for passwords sent inside Base64 bodies.
TEST(Base64TracesTest, EveryAlignmentOfTheSecretLeavesATrace) {
    const std::string secret = "Estudiante1*";
    for (const std::string lead : {"", "a", "ab", "abc{\"password\":\""}) {
        SCOPED_TRACE(lead.size());
        const std::string encoded = QByteArray::fromStdString(lead + secret + "\",\"x\":1}").toBase64().toStdString();
        bool found = false;
        for (const auto& trace : base64Traces(secret)) found = found || encoded.find(trace) != std::string::npos;
        EXPECT_TRUE(found);
    }
    const std::string other = QByteArray("{\"userName\":\"lmartinez\"}").toBase64().toStdString();
    for (const auto& trace : base64Traces(secret)) EXPECT_EQ(other.find(trace), std::string::npos);
}

}  // namespace
}  // namespace e2e
