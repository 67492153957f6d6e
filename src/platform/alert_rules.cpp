#include "platform/alert_rules.h"

#include <array>
#include <string_view>

namespace platform {

std::optional<std::size_t> escapeButton(const std::vector<std::string>& buttons) {
    static constexpr std::array<std::string_view, 3> kClosesOnly = {"Continuar", "OK", "No"};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        for (const auto closes : kClosesOnly) {
            if (buttons[i] == closes) return i;
        }
    }
    return std::nullopt;
}

std::string alertIdentity(const std::string& title, const std::string& text, const std::vector<std::string>& buttons) {
    // Lengths first, so no choice of texts can make two different alerts read the same.
    std::string out = std::to_string(title.size()) + ':' + title + std::to_string(text.size()) + ':' + text;
    for (const auto& b : buttons) out += std::to_string(b.size()) + ':' + b;
    return out;
}

}  // namespace platform
