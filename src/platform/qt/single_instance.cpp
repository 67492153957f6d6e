#include "platform/qt/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

namespace platform::qt {
namespace {

constexpr int kAnswerMs = 5000;  // how long a later launch waits for the running one
constexpr int kRetryMs = 100;
constexpr int kLockAttempts = 3;  // each lost only to a holder that removed its file meanwhile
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

SingleInstance::SingleInstance(const std::string& documentsDir) : base_(baseFor(documentsDir)) {}

SingleInstance::~SingleInstance() {
    // The socket and the file go while the lock is still held: a launch that
    // takes the lock next can never have its own removed by this one.
    server_.reset();
    if (lockFd_ < 0) return;
    ::unlink(QFile::encodeName(lockPath()).constData());
    ::close(lockFd_);
}

SingleInstance::Launch SingleInstance::claim(std::function<void()> raise) {
    raise_ = std::move(raise);
    return lock() ? Launch::Run : handOver();
}

QString SingleInstance::lockPath() const { return base_ + ".lock"; }

// The kernel holds the lock for this process and drops it when the process
// ends, however it ends: a holder that died leaves nothing to detect, and
// taking it writes nothing and waits for no disk. A holder that ends
// normally removes the file; a launch that locked it just before that holds
// a file no one else can find, so it takes the lock of the file under the
// name again.
bool SingleInstance::lock() {
    const QByteArray path = QFile::encodeName(lockPath());
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return false;
        }
        struct stat held {}, named {};
        if (::fstat(fd, &held) == 0 && ::stat(path.constData(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino) {
            lockFd_ = fd;
            return true;
        }
        ::close(fd);
    }
    return false;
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
    if (lockFd_ < 0 || server_) return;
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
