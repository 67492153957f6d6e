/*
 * Gathers the registration of the grade entry screens in one call, handing the same registry and
 * context to each screen's own function.
 */
#include "screens/register.h"

#include "screens/grade_entry/grade_entry_screens.h"

namespace screens {

void registerGradeEntryScreens(platform::ScreenRegistry& registry, core::Context& context) {
    registerIngNotas(registry, context);
    registerIngNotas2(registry, context);
    registerIngNotas3(registry, context);
    registerIngNotas4(registry, context);
    registerIngNotas5(registry, context);
    registerIngNotasInfo(registry, context);
}

}  // namespace screens
