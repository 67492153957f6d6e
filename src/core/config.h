#pragma once

// Values fixed by the build, and the deployment settings that each
// installation supplies through its environment. The status-service URL, the
// default project URL and the bearer token are never built in: a missing one
// stops the start-up with a clear message instead of talking to a guessed host.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// ---- fixed by the build
namespace build {
inline constexpr std::string_view kAppName = "TELVA";
inline constexpr std::string_view kAppVersion = "3.1.31";
inline constexpr std::string_view kClientCode = "VOSTRAPRIMA";
inline constexpr std::string_view kLoginLogo = "backlogin.png";
inline constexpr std::string_view kDefaultColour = "#B42A2A";  // the app colour when the service names none
}  // namespace build

// ---- names of the environment variables
inline constexpr std::string_view kEnvStatusUrl = "TELVA_STATUS_URL";
inline constexpr std::string_view kEnvProjectUrl = "TELVA_PROJECT_URL";
inline constexpr std::string_view kEnvBearerToken = "TELVA_BEARER_TOKEN";

// The deployment settings. An empty text means "not set".
struct Settings {
    std::string statusUrl{};  // status-service base URL (stored in column url_bug)
    std::string projectUrl{}; // default project URL, used when the status service names none
    std::string bearerToken{};  // 32 lowercase hex digits, sent by the intro's colour fetch

    // Reads the three variables through `lookup` (getenv in the app, a table in tests).
    [[nodiscard]] static Settings fromLookup(const std::function<std::optional<std::string>(std::string_view)>& lookup);
    [[nodiscard]] static Settings fromEnvironment();

    // Names of the required variables that are missing, in the order above.
    [[nodiscard]] std::vector<std::string> missing() const;
    // "Falta la configuración TELVA_STATUS_URL." (one sentence per missing name); empty when complete.
    [[nodiscard]] std::string missingText() const;

    bool operator==(const Settings&) const = default;
};

}  // namespace core
