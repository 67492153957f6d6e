#include "routes.h"

namespace demo {

Routes teachingRoutes() { return {}; }

}  // namespace demo
