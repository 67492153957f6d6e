#pragma once

// Values fixed by the build, and the deployment settings that each
// installation supplies through its environment or its telva.conf files. The
// status-service URL, the default project URL and the bearer token are never
// built in: a missing one stops the start-up with a clear message instead of
// talking to a guessed host.

#include <array>
#include <filesystem>
#include <functional>
#include <map>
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

// ---- names of the settings (environment variables and telva.conf keys alike)
inline constexpr std::string_view kEnvStatusUrl = "TELVA_STATUS_URL";
inline constexpr std::string_view kEnvProjectUrl = "TELVA_PROJECT_URL";
inline constexpr std::string_view kEnvBearerToken = "TELVA_BEARER_TOKEN";

struct SettingInfo {
    std::string_view name;
    bool required;
    std::string_view meaning;  // one line, for --help
};
// Every setting the app reads; the directories and the reply limit are read by the window backend.
inline constexpr std::array<SettingInfo, 7> kSettings = {{
    {kEnvStatusUrl, true, "URL base del servicio de estado (consulta de la URL del proyecto y de su estado)"},
    {kEnvProjectUrl, true, "URL del proyecto por defecto (servicio académico, termina en /services)"},
    {kEnvBearerToken, true, "token que la introducción envía al pedir el color"},
    {"TELVA_DATA_DIR", false, "directorio de documentos con data.db (por defecto, el de datos de la aplicación)"},
    {"TELVA_TEMP_DIR", false, "directorio temporal de la foto (por defecto, uno privado para cada ejecución)"},
    {"TELVA_RESOURCE_DIR", false, "directorio de las imágenes (por defecto, el instalado junto al programa)"},
    {"TELVA_MAX_REPLY_MB", false, "tamaño máximo de una respuesta del servicio, en MiB (por defecto, 16)"},
}};

// Reads one setting by name; nullopt when it is not set.
using Lookup = std::function<std::optional<std::string>(std::string_view)>;
[[nodiscard]] Lookup environmentLookup();

// ---- telva.conf: one NAME=value a line; blank lines and lines beginning
// with "#" are skipped, spaces around the name and the value are dropped.
struct ConfFile {
    std::map<std::string, std::string, std::less<>> values;
    std::vector<std::string> problems;  // "PATH:LINE: ..." for each line that was not used
};
[[nodiscard]] ConfFile parseConf(std::string_view text, const std::string& path);

// The telva.conf files that may apply, weakest first: each directory of
// XDG_CONFIG_DIRS (default /etc/xdg) from its last entry to its first, then
// XDG_CONFIG_HOME (default ~/.config), each + "/telva/telva.conf".
[[nodiscard]] std::vector<std::filesystem::path> confPaths(const Lookup& environment);

// The settings as the app sees them: a non-empty environment variable wins,
// then the strongest file that names the setting.
class SettingSources {
public:
    [[nodiscard]] static SettingSources load(Lookup environment);
    [[nodiscard]] std::optional<std::string> get(std::string_view name) const;
    [[nodiscard]] Lookup lookup() const;
    [[nodiscard]] const std::vector<std::filesystem::path>& paths() const { return paths_; }
    [[nodiscard]] const std::vector<std::string>& problems() const { return problems_; }

private:
    Lookup environment_;
    std::vector<std::filesystem::path> paths_;  // the files looked for, weakest first
    std::map<std::string, std::string, std::less<>> fromFiles_;
    std::vector<std::string> problems_;
};

// ---- the command line
[[nodiscard]] std::string versionText();  // "telva 3.1.31"
[[nodiscard]] std::string helpText(const std::vector<std::filesystem::path>& confPaths);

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
