/*
 * Turns the command line into Options in one pass from left to right, stopping with a message at
 * the first argument it cannot use; a repeated flag keeps its last value.
 */
#include "options.h"

#include <charconv>

namespace demo {

ParsedOptions parseOptions(const std::vector<std::string>& args) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const auto& arg = args[i];
        // A flag that needs a value but comes last matches no branch and ends in the error below.
        const bool hasValue = i + 1 < args.size();
        if (arg == "--reset") {
            options.reset = true;
        } else if (arg == "--web" && hasValue) {
            options.web = args[++i];
        } else if (arg == "--host" && hasValue) {
            options.host = args[++i];
        } else if (arg == "--db" && hasValue) {
            options.db = args[++i];
        } else if (arg == "--port" && hasValue) {
            const auto& text = args[++i];
            int port = -1;
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
            // from_chars stops at the first character that is no digit, so "80x" is caught by the
            // end test. Port 0 is allowed.
            if (ec != std::errc() || end != text.data() + text.size() || port < 0 || port > 65535)
                return {.options = std::nullopt, .error = "invalid port: " + text};
            options.port = port;
        } else {
            return {.options = std::nullopt, .error = "unknown or incomplete option: " + arg};
        }
    }
    return {.options = options, .error = {}};
}

}  // namespace demo
