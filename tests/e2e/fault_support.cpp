/*
 * Serves canned replies over a raw loopback socket, broken in a chosen way, and drives the app's
 * screens on the real Qt backend to read what they show. set() stores the behaviour and the reply
 * under a mutex; handle(), called for a connection by the accept loop, records the request line
 * and works from a copy taken under the same lock. The loop is the server's last member, so it
 * starts after the state handle() uses and is destroyed before it. On the app side open() and
 * press() act and then settle, and alerts() and texts() read the result.
 */
#include "fault_support.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ostream>

#include <QAbstractButton>
#include <QFile>
#include <QMessageBox>

#include "platform/node.h"
#include "platform/qt/content_window.h"
#include "platform/qt/network_http.h"
#include "platform/screen_manager.h"
#include "platform/services.h"
#include "platform/stage.h"
#include "screens/register.h"

namespace e2e {

namespace {

// Reads one request (headers and a Content-Length body); returns its first line.
std::string readRequest(int fd) {
    std::string data;
    char buffer[8192];
    std::size_t headerEnd = std::string::npos, length = 0;
    while (true) {
        // Once found, headerEnd stays put and the length is read a single time. With headers
        // ending at 120 and a length of 30, reading goes on until 154 bytes are in; without that
        // header the length stays 0 and the request ends at the blank line.
        if (headerEnd == std::string::npos && (headerEnd = data.find("\r\n\r\n")) != std::string::npos) {
            const auto at = data.find("Content-Length:");
            if (at != std::string::npos && at < headerEnd) length = std::stoul(data.substr(at + 15));
        }
        if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + length) break;
        pollfd p{fd, POLLIN, 0};
        // The five seconds are for each wait, not for the whole request. Silence, a closed
        // connection or an error ends the reading with what has arrived, possibly nothing.
        if (poll(&p, 1, 5000) <= 0) break;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        data.append(buffer, std::size_t(n));
    }
    return data.substr(0, data.find("\r\n"));
}

}  // namespace

// ---- raw server

RawServer::RawServer() : loop_(listenOnLoopback(port_), [this](int connection) { handle(connection); }) {}

void RawServer::set(Misbehaviour how, int status, std::string contentType, std::string body) {
    const std::lock_guard lock(mutex_);
    how_ = how;
    status_ = status;
    contentType_ = std::move(contentType);
    body_ = std::move(body);
}

std::string RawServer::url(const std::string& target) const {
    return "http://127.0.0.1:" + std::to_string(port_) + target;
}

std::vector<std::string> RawServer::requestLines() {
    const std::lock_guard lock(mutex_);
    return lines_;
}

void RawServer::handle(int connection) {
    const std::string line = readRequest(connection);
    Misbehaviour how;
    std::string reply;
    {
        const std::lock_guard lock(mutex_);
        if (!line.empty()) lines_.push_back(line);
        // Copied and built under one lock, so behaviour, status, type and body come from the same
        // set() call; the sending happens later, without the lock.
        how = how_;
        reply = "HTTP/1.1 " + std::to_string(status_) + " X\r\nContent-Type: " + contentType_ +
                "\r\nContent-Length: " + std::to_string(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_;
    }
    const auto headers = reply.find("\r\n\r\n") + 4;
    switch (how) {
        case Misbehaviour::Answer: sendAll(connection, reply); break;
        case Misbehaviour::Hold:
            // Until the test asks for something else (or the server stops).
            while (!loop_.stopping()) {
                {
                    // Locked just for the look, so set() can get in between two sleeps. The held
                    // client gets no bytes even then: the new behaviour applies from the next
                    // connection.
                    const std::lock_guard lock(mutex_);
                    if (how_ != Misbehaviour::Hold) break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            break;
        case Misbehaviour::ResetMidBody: {
            // Content-Length announces the full body, so a 10-byte body stops after 5 and the
            // client can tell it is short.
            sendAll(connection, std::string_view(reply).substr(0, headers + (reply.size() - headers) / 2));
            // A reset can discard data the peer has not read yet; the pause gives the first half
            // time to be read.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const linger hard{1, 0};  // close with RST, not FIN
            setsockopt(connection, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
            break;
        }
        case Misbehaviour::Trickle:
            // A 100-byte reply takes about ten seconds, so stopping is looked at before each byte
            // to let the server shut down midway.
            for (std::size_t i = 0; i < reply.size() && !loop_.stopping(); ++i) {
                if (!sendAll(connection, std::string_view(reply).substr(i, 1))) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            break;
    }
}

// ---- alerts

std::ostream& operator<<(std::ostream& os, const SeenAlert& a) {
    os << '"' << a.title << "\" / \"" << a.text << "\" [";
    for (std::size_t i = 0; i < a.buttons.size(); ++i) os << (i ? ", " : "") << a.buttons[i];
    return os << ']';
}

// ---- the app on the backend

AppOnBackend::AppOnBackend()
    : settings{.statusUrl = "http://127.0.0.1:9/status", .projectUrl = "http://127.0.0.1:9/demo/services",
               .bearerToken = "0123456789abcdef0123456789abcdef"} {
    const std::string documents = (scratch.path() + "/documents").toStdString();
    QDir().mkpath(QString::fromStdString(documents));
    store = std::make_unique<core::util::Store>(documents, settings.statusUrl);
    client = std::make_unique<core::util::Client>(services(), *store);
    context = std::make_unique<core::Context>(core::Context{services(), *store, *client, settings, session});
    auto db = store->openDatabase();
    (void)store->createTableConfiguration(db, 1, "VOSTRAPRIMA", "backlogin.png");
    db.close();
    store->setJsonBody("eyJkYXRhIjp7ImlkX3RlcmNlcm8iOjY1fX0=");
    store->setNumIdentificacion("1032456789");
    store->setCodUsuario("aperez");
    store->setIdTercero("65");
    store->setCodPeriodo("2024-2");
    store->setIdAlumPrograma("901");
    store->setCodPerfil("1");
    screens::registerAllScreens(registry, *context);
}

AppOnBackend::~AppOnBackend() {
    // Open boxes are closed and the app settled while the store, client and context still exist;
    // those members go after this body.
    for (auto* box : backend().window().findChildren<QMessageBox*>()) box->close();
    settle();
}

void AppOnBackend::setProjectUrl(const std::string& url) {
    auto db = store->openDatabase();
    (void)store->updateTableConfigurationUrl(db, url);
}

void AppOnBackend::open(const std::string& identifier) {
    waitUntil([&] { return !services().screens.transitioning(); });
    services().screens.open(identifier, platform::Transition::None);
    settle();
}

std::vector<SeenAlert> AppOnBackend::alerts() {
    settle();
    std::vector<SeenAlert> out;
    for (auto* box : backend().window().findChildren<QMessageBox*>()) {
        if (!box->isVisible()) continue;
        SeenAlert a{box->windowTitle().toStdString(), box->text().toStdString(), {}};
        for (auto* b : box->buttons()) a.buttons.push_back(b->text().toStdString());
        // Sorted by text, so a test's expected list does not depend on the order in which the box
        // gives its buttons.
        std::sort(a.buttons.begin(), a.buttons.end());
        out.push_back(std::move(a));
    }
    return out;
}

bool AppOnBackend::press(const std::string& button) {
    const auto boxes = backend().window().findChildren<QMessageBox*>();
    for (auto it = boxes.rbegin(); it != boxes.rend(); ++it) {
        if (!(*it)->isVisible()) continue;
        for (auto* b : (*it)->buttons()) {
            if (b->text().toStdString() != button) continue;
            b->click();
            settle();
            // Returning at once matters: the click may have led to the deletion of boxes this list
            // still points to.
            return true;
        }
    }
    return false;
}

std::vector<std::string> AppOnBackend::texts() {
    std::vector<std::string> out;
    auto* screen = services().screens.current();
    if (!screen) return out;
    // A std::function, because the lambda calls itself. A parent comes before its children, so the
    // texts are in tree order.
    const std::function<void(const platform::Node&)> walk = [&](const platform::Node& n) {
        if (n.kind() == platform::NodeKind::Text) out.push_back(static_cast<const platform::Text&>(n).text());
        for (const auto& child : n.children()) walk(*child);
    };
    walk(screen->root());
    return out;
}

bool AppOnBackend::shows(const std::string& text) {
    // The whole text must match; a part of a longer one does not count.
    const auto all = texts();
    return std::find(all.begin(), all.end(), text) != all.end();
}

std::string AppOnBackend::current() { return services().screens.currentIdentifier(); }

std::optional<CertFiles> selfSignedCertificate(const QString& dir, const std::string& name) {
    const QString stem = dir + "/" + QString::fromStdString(name);
    const CertFiles files{(stem + "-cert.pem").toStdString(), (stem + "-key.pem").toStdString()};
    const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=" + name + " -keyout '" +
                                files.key + "' -out '" + files.cert + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0 || !QFile::exists(QString::fromStdString(files.cert))) return std::nullopt;
    return files;
}

// The default configuration is shared by the whole process, so it is saved here and put back by
// the destructor. Nested instances must end in reverse order, or the wrong configuration would be
// left in place.
ExtraAuthority::ExtraAuthority(const std::string& certFile) : saved_(QSslConfiguration::defaultConfiguration()) {
    auto configuration = saved_;
    configuration.addCaCertificates(QString::fromStdString(certFile));
    QSslConfiguration::setDefaultConfiguration(configuration);
}

ExtraAuthority::~ExtraAuthority() { QSslConfiguration::setDefaultConfiguration(saved_); }

}  // namespace e2e
