/*
 * Lets a screen class such as Matricula stay private to its source file behind a registration
 * function; forward declarations suffice because both parameters are references.
 */
#pragma once

// Registration of the enrollment and payment screens, one function per identifier.

namespace core {
struct Context;
}
namespace platform {
class ScreenRegistry;
}

namespace screens {

void registerMatricula(platform::ScreenRegistry& registry, core::Context& context);
// Adds "matricula2", the course list, which a successful closing opens anew with the reported
// flag.
void registerMatricula2(platform::ScreenRegistry& registry, core::Context& context);
void registerMatricula3(platform::ScreenRegistry& registry, core::Context& context);
void registerMatriculaInfo(platform::ScreenRegistry& registry, core::Context& context);
void registerPagos(platform::ScreenRegistry& registry, core::Context& context);
void registerPagos2(platform::ScreenRegistry& registry, core::Context& context);
void registerPagos3(platform::ScreenRegistry& registry, core::Context& context);

}  // namespace screens
