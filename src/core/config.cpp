#include "core/config.h"

#include <algorithm>
#include <cstdlib>

#include "core/util/files.h"

namespace core {

namespace {

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool known(std::string_view name) {
    for (const auto& setting : kSettings)
        if (setting.name == name) return true;
    return false;
}

std::string nonEmpty(const Lookup& lookup, std::string_view name, std::string fallback) {
    const auto value = lookup(name);
    return value && !value->empty() ? *value : fallback;
}

}  // namespace

Lookup environmentLookup() {
    return [](std::string_view name) -> std::optional<std::string> {
        const char* value = std::getenv(std::string(name).c_str());
        if (!value) return std::nullopt;
        return std::string(value);
    };
}

ConfFile parseConf(std::string_view text, const std::string& path) {
    ConfFile conf;
    int number = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++number;
        if (line.empty() || line.front() == '#') continue;
        const auto where = path + ":" + std::to_string(number) + ": ";
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) {
            conf.problems.push_back(where + "falta el signo = (se esperaba NOMBRE=valor)");
            continue;
        }
        const std::string name(trimmed(line.substr(0, equals)));
        if (!known(name)) {
            conf.problems.push_back(where + "configuración desconocida " + name);
            continue;
        }
        conf.values[name] = std::string(trimmed(line.substr(equals + 1)));
    }
    return conf;
}

std::vector<std::filesystem::path> confPaths(const Lookup& environment) {
    const std::filesystem::path file = std::filesystem::path("telva") / "telva.conf";
    std::vector<std::filesystem::path> system;
    const std::string dirs = nonEmpty(environment, "XDG_CONFIG_DIRS", "/etc/xdg");
    for (std::size_t start = 0; start <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        if (end > start) system.push_back(std::filesystem::path(dirs.substr(start, end - start)) / file);
        start = end + 1;
    }
    std::vector<std::filesystem::path> paths(system.rbegin(), system.rend());
    const std::string home = nonEmpty(environment, "HOME", "");
    const std::string user = nonEmpty(environment, "XDG_CONFIG_HOME", home.empty() ? "" : home + "/.config");
    if (!user.empty()) paths.push_back(std::filesystem::path(user) / file);
    return paths;
}

SettingSources SettingSources::load(Lookup environment) {
    SettingSources sources;
    sources.paths_ = confPaths(environment);
    sources.environment_ = std::move(environment);
    for (const auto& path : sources.paths_) {
        const auto text = util::readFile(path.string());
        if (!text) continue;  // a missing file is the usual case
        auto conf = parseConf(*text, path.string());
        // Later files are stronger: they overwrite what an earlier one set.
        for (auto& [name, value] : conf.values) sources.fromFiles_[name] = std::move(value);
        for (auto& problem : conf.problems) sources.problems_.push_back(std::move(problem));
    }
    return sources;
}

std::optional<std::string> SettingSources::get(std::string_view name) const {
    if (auto value = environment_(name); value && !value->empty()) return value;
    const auto it = fromFiles_.find(name);
    if (it == fromFiles_.end()) return std::nullopt;
    return it->second;
}

Lookup SettingSources::lookup() const {
    return [sources = *this](std::string_view name) { return sources.get(name); };
}

std::string versionText() { return "telva " + std::string(build::kAppVersion); }

std::string helpText(const std::vector<std::filesystem::path>& confPaths) {
    std::string text = "Uso: telva [--help] [--version]\n\n" + std::string(build::kAppName) + " " +
                       std::string(build::kAppVersion) + ", cliente del sistema de información académica.\n\n" +
                       "Configuración de la instalación (variables de entorno o líneas NOMBRE=valor en telva.conf):\n";
    for (const auto& setting : kSettings) {
        text += "  " + std::string(setting.name) + (setting.required ? " (obligatoria)" : " (opcional)") + "\n      " +
                std::string(setting.meaning) + "\n";
    }
    text += "\nArchivos telva.conf, del más débil al más fuerte (el entorno gana sobre todos):\n";
    for (const auto& path : confPaths) text += "  " + path.string() + "\n";
    return text;
}

Settings Settings::fromLookup(const std::function<std::optional<std::string>(std::string_view)>& lookup) {
    const auto get = [&](std::string_view name) { return lookup(name).value_or(std::string()); };
    return {.statusUrl = get(kEnvStatusUrl), .projectUrl = get(kEnvProjectUrl), .bearerToken = get(kEnvBearerToken)};
}

Settings Settings::fromEnvironment() { return fromLookup(environmentLookup()); }

std::vector<std::string> Settings::missing() const {
    std::vector<std::string> names;
    if (statusUrl.empty()) names.emplace_back(kEnvStatusUrl);
    if (projectUrl.empty()) names.emplace_back(kEnvProjectUrl);
    if (bearerToken.empty()) names.emplace_back(kEnvBearerToken);
    return names;
}

std::string Settings::missingText() const {
    std::string text;
    for (const auto& name : missing()) {
        if (!text.empty()) text += "\n";
        text += "Falta la configuración " + name + ".";
    }
    return text;
}

}  // namespace core
