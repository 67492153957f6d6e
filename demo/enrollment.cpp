#include "routes.h"

namespace demo {

Routes enrollmentRoutes() { return {}; }

}  // namespace demo
