#include "platform/qt/single_instance.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>

namespace platform::qt {
namespace {

constexpr int kAnswerMs = 5000;  // how long a later launch waits for the running one
constexpr int kRetryMs = 100;
const QByteArray kRaise = "raise\n", kDone = "ok\n";

QString runtimeDir() {
    const QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return dir.isEmpty() ? QDir::tempPath() : dir;
}

// The same directory reached through another spelling or a link gets the same name.
QString baseFor(const std::string& documentsDir) {
    const QString path = QString::fromStdString(documentsDir);
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const QByteArray hash = QCryptographicHash::hash((canonical.isEmpty() ? path : canonical).toUtf8(),
                                                     QCryptographicHash::Sha256)
                                .toHex()
                                .left(16);
    return runtimeDir() + "/telva-" + QString::number(::getuid()) + "-" + QString::fromLatin1(hash);
}

}  // namespace

SingleInstance::SingleInstance(const std::string& documentsDir)
    : base_(baseFor(documentsDir)), lock_(std::make_unique<QLockFile>(base_ + ".lock")) {
    // The app runs for hours: only a dead holder makes the lock stale, never its age.
    lock_->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

SingleInstance::Launch SingleInstance::claim(std::function<void()> raise) {
    raise_ = std::move(raise);
    if (!lock_->tryLock(0)) return handOver();
    listen();
    return Launch::Run;
}

// The holder may be starting and not listen yet: try until it answers.
SingleInstance::Launch SingleInstance::handOver() const {
    const QDeadlineTimer deadline(kAnswerMs);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(base_ + ".sock");
        if (socket.waitForConnected(kRetryMs)) {
            socket.write(kRaise);
            socket.waitForBytesWritten(int(deadline.remainingTime()));
            while (!socket.canReadLine() && socket.waitForReadyRead(int(deadline.remainingTime()))) {
            }
            if (socket.readLine() == kDone) return Launch::HandedOver;
        }
        QThread::msleep(kRetryMs);
    }
    return Launch::NoAnswer;
}

void SingleInstance::listen() {
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(base_ + ".sock");  // left by a holder that died; the lock is ours now
    if (!server_->listen(base_ + ".sock")) return;  // still the only instance; later launches find no answer
    QObject::connect(server_.get(), &QLocalServer::newConnection, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                if (!socket->canReadLine()) {
                    if (socket->bytesAvailable() > kRaise.size()) socket->abort();  // not ours: hold nothing
                    return;
                }
                if (socket->readLine() != kRaise) return socket->disconnectFromServer();
                if (raise_) raise_();
                socket->write(kDone);
                socket->disconnectFromServer();
            });
        }
    });
}

}  // namespace platform::qt
