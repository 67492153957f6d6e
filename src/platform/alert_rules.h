#pragma once

// Rules every backend's alerts follow, kept here so they agree:
//  - Enter presses the first button.
//  - Escape presses the button that only closes the alert ("Continuar", "OK",
//    "No") and does nothing where every button acts: "Salir" (which ends the
//    app) and "Si" are never pressed by Escape.
//  - Alerts that would be open at the same time with the same title, text and
//    buttons are shown once; when it is answered, every caller's answer runs.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The index of the button Escape presses, if any.
[[nodiscard]] std::optional<std::size_t> escapeButton(const std::vector<std::string>& buttons);

// What makes two alerts the same one for the user.
[[nodiscard]] std::string alertIdentity(const std::string& title, const std::string& text,
                                        const std::vector<std::string>& buttons);

}  // namespace platform
