/*
 * Registers the eleven student screens in one call, passing the same registry and context to each
 * function from student_screens.h. A screen whose call is left out here is not registered by this
 * function.
 */
#include "screens/register.h"

#include "screens/student/student_screens.h"

namespace screens {

void registerStudentScreens(platform::ScreenRegistry& registry, core::Context& context) {
    registerNotas(registry, context);
    registerNotas2(registry, context);
    registerNotas3(registry, context);
    registerPromedio(registry, context);
    registerPromedio2(registry, context);
    registerResumen(registry, context);
    registerResumen2(registry, context);
    registerSemaforo(registry, context);
    registerSemaforo2(registry, context);
    registerHorario(registry, context);
    registerHorario2(registry, context);
}

}  // namespace screens
