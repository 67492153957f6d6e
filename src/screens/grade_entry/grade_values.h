#pragma once

// What the grade-entry screens hand each other and the checks they share:
// the keys of their parameter tables, the tables themselves, the number
// grammar of absences and thresholds, the absence threshold of a group, the
// item flags and the exact match against a list of valid grade values.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "core/util/store.h"
#include "platform/json.h"

namespace screens::grade_entry {

using Json = platform::Json;

// ---- keys of the parameter tables (the service's field names)
inline constexpr std::string_view kIdGrupo = "id_grupo", kCodUnidad = "cod_unidad", kFalPierde = "fal_pierde",
                                  kValPosibles = "val_posibles", kNumNota = "num_nota", kNotPeso = "not_peso",
                                  kIndEntregado = "ind_entregado", kEstFecNota = "est_fec_nota",
                                  kIndDigDocente = "ind_dig_docente", kIdTercero = "id_tercero",
                                  kNomLargo = "nom_largo", kIdAlumPrograma = "id_alum_programa",
                                  kCodAlumno = "cod_alumno", kValNota = "val_nota", kNumFallas = "num_fallas",
                                  kObsNota = "obs_nota";

// A table of `keys` taken from `from`, each through clearNil (missing → "").
[[nodiscard]] Json pick(const Json& from, std::initializer_list<std::string_view> keys);
// The table of the student list (ing_notas4), from whichever screen holds it.
[[nodiscard]] Json studentListTable(const Json& from);
// The table of the grade items (ing_notas3) when the student list goes back.
[[nodiscard]] Json itemListTable(const Json& from);

// A stored text as a body argument: null (key left out) when nothing is stored.
[[nodiscard]] Json stored(const core::util::Text& value);

// ---- numbers
// The number a text reads as: a decimal with optional sign, fraction and
// exponent, spaces around it allowed ("3", " 3.5 ", "-2", "1e1", "5.", ".5").
// Not "inf", "nan", hexadecimal forms or anything with trailing characters.
// Beyond the double range the value saturates to ±infinity or 0.
[[nodiscard]] std::optional<double> readNumber(std::string_view text);
// A JSON number, or a text that reads as one; nullopt otherwise.
[[nodiscard]] std::optional<double> numberOf(const Json& value);

// Absence threshold of a group row: num_horas × por_fal_pierde / 100, not
// rounded; the empty text when either is missing or not a number (no
// threshold: nobody loses by absences).
[[nodiscard]] Json absenceThreshold(const Json& group);

// ---- item flags: only JSON booleans count; a missing flag is neither.
[[nodiscard]] bool isTrue(const Json& flag);
[[nodiscard]] bool isFalse(const Json& flag);

// ---- valid grade values
// True when `grade` is exactly (same bytes) one of the first totalRows texts
// of the list's `atributos`, bounded by the entries actually received. The
// empty grade is never valid, even if the service listed a blank value.
[[nodiscard]] bool isListed(const Json& validValues, std::string_view grade);

}  // namespace screens::grade_entry
