/*
 * Declares the registration functions, which share one signature so that a subsystem can be added
 * with a declaration here and a call in registerAllScreens().
 */
#pragma once

// Each subsystem registers its screen identifiers; main calls registerAllScreens.

namespace core {
// Forward declarations are enough because both types are passed by reference here; code that uses
// their members includes the full headers.
struct Context;
}
namespace platform {
class ScreenRegistry;
}

namespace screens {

void registerAccessScreens(platform::ScreenRegistry& registry, core::Context& context);
void registerMenuScreens(platform::ScreenRegistry& registry, core::Context& context);
void registerStudentScreens(platform::ScreenRegistry& registry, core::Context& context);
void registerEnrollmentScreens(platform::ScreenRegistry& registry, core::Context& context);
void registerTeachingScreens(platform::ScreenRegistry& registry, core::Context& context);
void registerGradeEntryScreens(platform::ScreenRegistry& registry, core::Context& context);

void registerAllScreens(platform::ScreenRegistry& registry, core::Context& context);

}  // namespace screens
