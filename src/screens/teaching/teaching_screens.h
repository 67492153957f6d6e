/*
 * Declares the registration functions that registerTeachingScreens calls in turn, each taking the
 * registry and the context by reference. Both types are only forward declared, which is enough for
 * reference parameters; a source file that uses their members has to include the full definitions
 * itself.
 */
#pragma once

// Registration of the teaching screens, one function per identifier.

namespace core {
struct Context;
}
namespace platform {
class ScreenRegistry;
}

namespace screens {

void registerGruDocente(platform::ScreenRegistry& registry, core::Context& context);
void registerGruDocente2(platform::ScreenRegistry& registry, core::Context& context);
void registerGruDocente3(platform::ScreenRegistry& registry, core::Context& context);
void registerHorDocente(platform::ScreenRegistry& registry, core::Context& context);
void registerHoyDocente(platform::ScreenRegistry& registry, core::Context& context);
void registerAsiDocente(platform::ScreenRegistry& registry, core::Context& context);
void registerAsiDocente2(platform::ScreenRegistry& registry, core::Context& context);
void registerAsisDocente(platform::ScreenRegistry& registry, core::Context& context);
void registerAsisDocente2(platform::ScreenRegistry& registry, core::Context& context);

}  // namespace screens
