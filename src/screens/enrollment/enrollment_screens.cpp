/*
 * Passes one registry and one context through the enrollment and payment registrations, so that
 * names such as "matricula2" exist before a screen opens them.
 */
#include "screens/register.h"

#include "screens/enrollment/enrollment_screens.h"

namespace screens {

void registerEnrollmentScreens(platform::ScreenRegistry& registry, core::Context& context) {
    registerMatricula(registry, context);
    registerMatricula2(registry, context);
    registerMatricula3(registry, context);
    registerMatriculaInfo(registry, context);
    registerPagos(registry, context);
    registerPagos2(registry, context);
    registerPagos3(registry, context);
}

}  // namespace screens
