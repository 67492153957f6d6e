#pragma once

#include <filesystem>

namespace e2e {

// Visits every screen identifier with the demo accounts and writes one PNG
// per identifier into `out`; returns the process exit code.
int runTour(const std::filesystem::path& out, const std::filesystem::path& demoBinary);

}  // namespace e2e
