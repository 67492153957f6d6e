#pragma once

// Helpers for the fault tests of the real Qt backend: a loopback server that
// misbehaves on purpose at the socket level, and the app's screens on the
// real backend for a signed-in student, with the alerts read off the window.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QDir>
#include <QSslConfiguration>
#include <QTemporaryDir>

#include "core/config.h"
#include "core/context.h"
#include "core/util/client.h"
#include "core/util/store.h"
#include "qt_e2e.h"

namespace e2e {

// What the raw server does with one request, after reading all of it.
enum class Misbehaviour {
    Answer,       // the whole reply as given
    Hold,         // answers nothing until the server stops
    ResetMidBody, // headers and half the body, then a TCP reset
    Trickle,      // the reply one byte every 100 ms
};

// A plain TCP server on 127.0.0.1 and a free port, one thread, one
// connection at a time; ready once constructed, stopped and joined when
// destroyed. Every request line it reads is recorded.
class RawServer {
public:
    RawServer();

    void set(Misbehaviour how, int status, std::string contentType, std::string body);
    [[nodiscard]] int port() const { return port_; }
    [[nodiscard]] std::string url(const std::string& target) const;
    [[nodiscard]] std::vector<std::string> requestLines();  // "POST /path?query HTTP/1.1"

private:
    void handle(int connection);

    int port_ = 0;
    std::mutex mutex_;
    Misbehaviour how_ = Misbehaviour::Answer;
    int status_ = 200;
    std::string contentType_, body_;
    std::vector<std::string> lines_;
    AcceptLoop loop_;
};

// An alert as the user sees it on the window.
struct SeenAlert {
    std::string title, text;
    std::vector<std::string> buttons;
    bool operator==(const SeenAlert&) const = default;
};
std::ostream& operator<<(std::ostream& os, const SeenAlert& a);

// The real backend with every screen registered and a signed-in student
// whose project URL points where a test says.
class AppOnBackend : public BackendFixture {
public:
    AppOnBackend();
    ~AppOnBackend();

    void setProjectUrl(const std::string& url);
    void open(const std::string& identifier);
    [[nodiscard]] std::vector<SeenAlert> alerts();  // open message boxes, oldest first
    bool press(const std::string& button);          // on the newest open box that has it
    [[nodiscard]] std::vector<std::string> texts(); // texts of the current screen
    [[nodiscard]] bool shows(const std::string& text);
    [[nodiscard]] std::string current();

    QTemporaryDir scratch;
    core::Settings settings;
    std::unique_ptr<core::util::Store> store;
    std::unique_ptr<core::util::Client> client;
    core::Session session;
    std::unique_ptr<core::Context> context;
};

// Makes a self-signed certificate for `name` (127.0.0.1 unless told) with
// the openssl tool; nullopt when the tool is missing.
struct CertFiles {
    std::string cert, key;
};
[[nodiscard]] std::optional<CertFiles> selfSignedCertificate(const QString& dir, const std::string& name = "127.0.0.1");

// The system's authorities plus one more, while it lives.
class ExtraAuthority {
public:
    explicit ExtraAuthority(const std::string& certFile);
    ~ExtraAuthority();
    ExtraAuthority(const ExtraAuthority&) = delete;
    ExtraAuthority& operator=(const ExtraAuthority&) = delete;

private:
    QSslConfiguration saved_;
};

}  // namespace e2e
