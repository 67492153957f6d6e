#pragma once

#include "platform/interfaces.h"

namespace platform::qt {

// One plain line per call on stdout, flushed at once so a crash or a kill
// loses nothing already logged.
class ConsoleLog final : public Log {
public:
    void line(std::string_view text) override;
};

}  // namespace platform::qt
