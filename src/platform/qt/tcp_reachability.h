#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <QObject>

#include "platform/interfaces.h"

class QTcpSocket;
class QTimer;

namespace platform::qt {

class EventClock;

// "Can the service host be reached": a TCP connection to the URL's host and
// port (80 or 443 by scheme when none is given) that succeeds within the
// time-out. No ICMP, so no privileges needed. The answer always comes later
// as an event, never inside test().
class TcpReachability final : public Reachability {
public:
    static constexpr Millis kTimeout{3000};

    explicit TcpReachability(EventClock& clock);
    ~TcpReachability() override;
    TcpReachability(const TcpReachability&) = delete;
    TcpReachability& operator=(const TcpReachability&) = delete;

    void test(std::string url, std::function<void(bool reachable)> answered) override;

private:
    struct Probe;
    void answer(std::uint64_t id, bool reachable);

    EventClock& clock_;
    QObject context_;
    std::uint64_t nextId_ = 1;
    std::map<std::uint64_t, std::unique_ptr<Probe>> probes_;
};

}  // namespace platform::qt
