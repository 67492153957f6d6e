#pragma once

// The two routines that the start-up and the login screen share: the photo
// download and the profile routing.

#include <functional>
#include <string>

#include "platform/json.h"

namespace core {

struct Context;

inline constexpr const char* kPhotoFile = "imaTercero.jpg";  // in the temporary directory

// Project URL with every "/services" removed + "/images/dynamic/foto/1/" + N +
// "/" + N + ".jpg?width=150"; N is the stored identity number (percent-encoded
// as a path segment), "0" when none is stored.
[[nodiscard]] std::string photoUrl(const Context& context);
[[nodiscard]] std::string photoPath(const Context& context);  // tempDir + "/imaTercero.jpg"

// Downloads the photo with the activity indicator on. A completed download
// calls `done` 1 ms later; a non-2xx reply also removes an older photo file
// (so another user's photo never shows) and still counts as completed. A
// network error runs the connectivity check and calls `failed` (may be empty)
// once the user has closed its alert with "Continuar".
void fetchImagePhoto(Context& context, std::function<void()> done, std::function<void()> failed = nullptr);

// "1" → "ScreenMenu", "3" → "ScreenMenuDocente", anything else → "ScreenMenuOtro".
[[nodiscard]] std::string menuFor(const std::string& codPerfil);

// Profile routing over the decoded profile reply: every row of `response`
// (whatever totalRows says); the first row with ind_defecto true opens its
// menu with the back transition and then stores its cod_perfil. Later
// default rows are ignored. Returns false when no row is marked default.
bool routeProfiles(Context& context, const platform::Json& reply);

}  // namespace core
