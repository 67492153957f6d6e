#pragma once

#include <optional>
#include <string>
#include <vector>

namespace demo {

struct Options {
    int port = 0;                      // 0: any free port
    std::string db = "telva-demo.db";  // created and seeded when missing
    bool reset = false;                // recreate the database from the seed
    std::string web;                   // the web app's directory, served at "/"; empty: none
    std::string host = "127.0.0.1";    // address to bind; another only when asked for
};

// Either the options or a message for the user (unknown flag, bad port).
struct ParsedOptions {
    std::optional<Options> options;
    std::string error;
};

[[nodiscard]] ParsedOptions parseOptions(const std::vector<std::string>& args);

}  // namespace demo
