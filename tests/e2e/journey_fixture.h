#pragma once

// One journey: a scratch folder, a demo service of its own on a free port
// with a fresh database, the app started (and started again) on it, and the
// capture of everything the app printed. At the end every password typed
// must be absent from the app's output and the service's log, in clear and
// as part of a Base64 body.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include "lib/app_driver.h"
#include "lib/demo_service.h"
#include "lib/output_capture.h"

namespace e2e {

// Demo service accounts. Call sites name them, so a failure message (which
// quotes the statement) never carries a password.
struct Account {
    std::string user, password;
};
inline const Account kStudent{"lmartinez", "Estudiante1*"};
inline const Account kTeacher{"cperez", "Docente1*"};
inline const Account kMixed{"agarcia", "Mixto1*"};
inline const Account kMustChangePassword{"mlopez", "Cambio1*"};

class Journey : public ::testing::Test {
protected:
    Journey();
    ~Journey() override;
    void TearDown() override;

    // Starts the app, or starts it again after quit(): same documents, same service.
    AppDriver& launch();
    void quit();
    [[nodiscard]] AppDriver& app() { return *app_; }
    [[nodiscard]] DemoService& service() { return service_; }

    // From a fresh launch: the intro, then the login screen.
    void throughIntro();
    // Types both fields of the login screen and presses the sign-in button.
    void signIn(const std::string& user, const std::string& password);
    void signIn(const Account& account) { signIn(account.user, account.password); }
    // A first launch through the intro and the sign-in into `menu`.
    void firstLaunchInto(const Account& account, const std::string& menu);
    // A password the journey types, to look for in the logs at the end.
    void typed(const std::string& password) { secrets_.push_back(password); }

    // What the app printed since its latest launch.
    [[nodiscard]] std::string appLog() { return capture_.since(launchedAt_); }

private:
    void expectNoSecretIn(const std::string& log, const char* whose);

    QTemporaryDir scratch_;
    OutputCapture capture_;
    DemoService service_;
    std::unique_ptr<AppDriver> app_;
    std::size_t launchedAt_ = 0;
    std::vector<std::string> secrets_;
};

// The Base64 texts that any Base64 encoding of a text containing `secret`
// must contain, one per alignment of the secret within the encoded bytes.
[[nodiscard]] std::vector<std::string> base64Traces(const std::string& secret);

}  // namespace e2e
