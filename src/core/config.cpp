#include "core/config.h"

#include <cstdlib>

namespace core {

Settings Settings::fromLookup(const std::function<std::optional<std::string>(std::string_view)>& lookup) {
    const auto get = [&](std::string_view name) { return lookup(name).value_or(std::string()); };
    return {.statusUrl = get(kEnvStatusUrl), .projectUrl = get(kEnvProjectUrl), .bearerToken = get(kEnvBearerToken)};
}

Settings Settings::fromEnvironment() {
    return fromLookup([](std::string_view name) -> std::optional<std::string> {
        const char* value = std::getenv(std::string(name).c_str());
        if (!value) return std::nullopt;
        return std::string(value);
    });
}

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
