#include "platform/qt/app_control.h"

#include <QCoreApplication>

namespace platform::qt {

AppControl::AppControl()
    : aboutToQuit_(QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                                    [this] { fireExit(); })) {}

AppControl::~AppControl() { QObject::disconnect(aboutToQuit_); }

void AppControl::requestExit() {
    // exit(), not quit(): Qt lets any window refuse a quit, and an open alert
    // without an escape button does, but the app must end at once.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

Subscription AppControl::onExit(std::function<void()> handler) {
    return handlers_.add(std::move(handler));
}

void AppControl::fireExit() {
    if (fired_) return;
    fired_ = true;
    handlers_.visitNewestFirst([](const auto& handler) {
        handler();
        return true;
    });
}

}  // namespace platform::qt
