#include "platform/screen.h"

namespace platform {

namespace {
long gLiveScreens = 0;
}

Screen::Screen(Json params) : params_(std::move(params)), owned_(std::make_unique<Group>()), root_(owned_.get()) {
    ++gLiveScreens;
}

Screen::~Screen() {
    // The manager takes the root back before dropping a screen; this covers a
    // screen dropped some other way while its root is still in a tree.
    if (!owned_ && root_->parent()) owned_.reset(static_cast<Group*>(root_->parent()->remove(*root_).release()));
    --gLiveScreens;
}

long Screen::liveScreens() { return gLiveScreens; }

}  // namespace platform
