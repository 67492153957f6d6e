/*
 * Runs one test journey against its own demo service and checks that no typed password leaks. The
 * constructor starts the service, launch() replaces the app, and signIn() records each password
 * before typing it. TearDown() stops the app and the service before it searches their output for
 * those passwords, so text printed while stopping is covered too.
 */
#include "journey_fixture.h"

#include <QByteArray>

namespace e2e {

Journey::Journey() : service_(TELVA_DEMO_BINARY, scratch_.filePath("service").toStdString()) {
    if (!service_.start()) ADD_FAILURE() << "the demo service did not start:\n" << service_.log();
}

Journey::~Journey() = default;

void Journey::TearDown() {
    quit();
    service_.stop();
    expectNoSecretIn(capture_.text(), "the app's output");
    expectNoSecretIn(service_.log(), "the demo service's log");
    if (HasFailure()) {
        scratch_.setAutoRemove(false);
        std::cout << "scratch folder kept: " << scratch_.path().toStdString() << '\n';
    }
}

AppDriver& Journey::launch() {
    quit();
    // Taken after quit(), so appLog() leaves out what the old app printed while closing.
    launchedAt_ = capture_.text().size();
    app_ = std::make_unique<AppDriver>(service_, scratch_.filePath("app").toStdString());
    app_->onProblem = [](const std::string& what) { ADD_FAILURE() << what; };
    return *app_;
}

void Journey::quit() { app_.reset(); }

void Journey::throughIntro() {
    ASSERT_TRUE(app().waitUntil([&] { return app().screen() == "intro"; }, "the intro"));
    ASSERT_TRUE(app().waitForScreen("ScreenLogin"));
}

void Journey::signIn(const std::string& user, const std::string& password) {
    typed(password);
    ASSERT_TRUE(app().type("Usuario", user));
    ASSERT_TRUE(app().type("Contraseña", password));
    ASSERT_TRUE(app().tapImage("images/buttonE.png"));
}

void Journey::firstLaunchInto(const Account& account, const std::string& menu) {
    launch();
    ASSERT_NO_FATAL_FAILURE(throughIntro());
    ASSERT_NO_FATAL_FAILURE(signIn(account));
    ASSERT_TRUE(app().waitForScreen(menu));
}

void Journey::expectNoSecretIn(const std::string& log, const char* whose) {
    for (const auto& secret : secrets_) {
        // The secret itself stays out of the failure message.
        EXPECT_EQ(log.find(secret), std::string::npos) << whose << " shows a typed password in clear";
        for (const auto& trace : base64Traces(secret)) {
            EXPECT_EQ(log.find(trace), std::string::npos) << whose << " shows a body carrying a typed password";
        }
    }
}

std::vector<std::string> base64Traces(const std::string& secret) {
    std::vector<std::string> out;
    // The secret can begin at three offsets within a group of three bytes. For "abcd", lead 0
    // gives YWJj with the padded end cut off, lead 1 leaves no group made wholly of the secret and
    // adds nothing, and lead 2 gives YmNk, which is "bcd".
    for (std::size_t lead = 0; lead < 3; ++lead) {
        const QByteArray bytes = QByteArray(qsizetype(lead), 'x') + QByteArray::fromStdString(secret);
        std::string encoded = bytes.toBase64().toStdString();
        // Groups that hold a byte from outside the secret depend on its neighbours.
        const std::size_t head = lead > 0 ? 4 : 0;
        const std::size_t tail = bytes.size() % 3 != 0 ? 4 : 0;
        if (encoded.size() >= head + tail + 4) out.push_back(encoded.substr(head, encoded.size() - head - tail));
    }
    return out;
}

}  // namespace e2e
