#pragma once

// What the enrollment screens hand each other. The status flag travels as
// the text "1" (closed) or "0" (open); the course list is rebuilt, never
// returned to, so every way back to it carries the flag, the period and the
// offer message it was given.

#include <string>
#include <string_view>

#include "platform/json.h"

namespace screens::enrollment {

using Json = platform::Json;

inline constexpr std::string_view kCourseList = "matricula2";
inline constexpr std::string_view kTitle = "matricula";  // "images/titulo_matricula.png"
inline constexpr std::string_view kTitleMatricula = "Matrícula";  // refusals of closing and registration

inline constexpr std::string_view kIndProRealizado = "ind_pro_realizado", kCodPeriodo = "cod_periodo",
                                  kMsgOferta = "msg_oferta";

inline constexpr std::string_view kClosed = "1", kOpen = "0";

// The course list's reading of its parameter: the boolean true or the text
// "1" is closed, anything else (absent included) open.
[[nodiscard]] std::string flagOf(const Json& value);
// The status the service reports after closing: true, 1 or "1" is closed,
// anything else open.
[[nodiscard]] std::string reportedFlag(const Json& value);

// The offer message is "present" whenever the service sent a value for it.
[[nodiscard]] bool hasOffer(const Json& msgOferta);

// The table the course list is opened with: flag, period and (when present)
// the offer message.
[[nodiscard]] Json courseListTable(std::string_view flag, const Json& codPeriodo, const Json& msgOferta);
// The same, taken from a screen's own parameters as they were received.
[[nodiscard]] Json courseListTable(const Json& params);

}  // namespace screens::enrollment
