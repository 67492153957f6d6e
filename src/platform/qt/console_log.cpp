/*
 * Writes text by its length, so it needs no terminating null, then flushes.
 */
#include "platform/qt/console_log.h"

#include <cstdio>

namespace platform::qt {

void ConsoleLog::line(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace platform::qt
