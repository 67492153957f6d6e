#pragma once

#include <nlohmann/json.hpp>

namespace platform {

// Service rows and parameter tables are plain JSON values throughout the app.
using Json = nlohmann::json;

}  // namespace platform
