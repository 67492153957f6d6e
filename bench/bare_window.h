#pragma once

// The floor of the start-up measures: a bare Qt Widgets window that paints a
// header band and a caption, as little as a window can show.

#include <functional>

#include <QWidget>

namespace bench {

class BareWindow final : public QWidget {
public:
    bool painted = false;
    std::function<void()> onFirstPaint;  // after the first paint event returns

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace bench
