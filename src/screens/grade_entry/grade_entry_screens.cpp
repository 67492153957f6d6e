#include "screens/register.h"

namespace screens {

// Screens of this subsystem register here, one line per identifier.
void registerGradeEntryScreens(platform::ScreenRegistry& /*registry*/, core::Context& /*context*/) {}

}  // namespace screens
