/*
 * Declares eleven registration functions that share one signature, so that registerStudentScreens
 * can call them in a row with the same registry and context. The header names no screen class, and
 * its one include is core/context.h.
 */
#pragma once

// Registration of each screen of the student records, one per identifier.

#include "core/context.h"

namespace screens {

// A new screen needs both a declaration here and a call in registerStudentScreens, since the
// declaration alone registers nothing.
void registerNotas(platform::ScreenRegistry& registry, core::Context& context);
void registerNotas2(platform::ScreenRegistry& registry, core::Context& context);
void registerNotas3(platform::ScreenRegistry& registry, core::Context& context);
void registerPromedio(platform::ScreenRegistry& registry, core::Context& context);
void registerPromedio2(platform::ScreenRegistry& registry, core::Context& context);
void registerResumen(platform::ScreenRegistry& registry, core::Context& context);
void registerResumen2(platform::ScreenRegistry& registry, core::Context& context);
void registerSemaforo(platform::ScreenRegistry& registry, core::Context& context);
void registerSemaforo2(platform::ScreenRegistry& registry, core::Context& context);
void registerHorario(platform::ScreenRegistry& registry, core::Context& context);
void registerHorario2(platform::ScreenRegistry& registry, core::Context& context);

}  // namespace screens
