#pragma once

#include <functional>
#include <utility>

namespace platform {

// Move-only guard returned by anything that stores a callback of ours; the
// callback is disconnected when the guard dies, so a callback never outlives
// the object that registered it.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> disconnect) : disconnect_(std::move(disconnect)) {}
    Subscription(Subscription&& other) noexcept : disconnect_(std::exchange(other.disconnect_, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            reset();
            disconnect_ = std::exchange(other.disconnect_, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }

    void reset() {
        if (auto d = std::exchange(disconnect_, nullptr)) d();
    }
    [[nodiscard]] bool active() const { return bool(disconnect_); }

private:
    std::function<void()> disconnect_;
};

}  // namespace platform
