/*
 * Collects the screen registrations of all the subsystems behind one call, passing the same
 * registry and context to each in turn.
 */
#include "screens/register.h"

namespace screens {

void registerAllScreens(platform::ScreenRegistry& registry, core::Context& context) {
    registerAccessScreens(registry, context);
    registerMenuScreens(registry, context);
    registerStudentScreens(registry, context);
    registerEnrollmentScreens(registry, context);
    registerTeachingScreens(registry, context);
    registerGradeEntryScreens(registry, context);
}

}  // namespace screens
