#pragma once

// A spinner of spokes around its position (anchor in the middle). It asks for
// frames only while running, so an idle indicator costs nothing.

#include "platform/node.h"
#include "platform/subscription.h"

namespace platform {

class Runtime;

class ActivityIndicator : public Group {
public:
    explicit ActivityIndicator(Runtime& runtime, double radius = 30, Color color = Color::rgb(90, 90, 90));

    void start();  // shows the spinner and turns it
    void stop();   // hides it
    [[nodiscard]] bool running() const { return frames_.active(); }

private:
    void turn(Millis now);

    Runtime& runtime_;
    Group* spokes_;
    Subscription frames_;
};

}  // namespace platform
