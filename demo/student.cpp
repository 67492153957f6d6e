#include "routes.h"

namespace demo {

Routes studentRoutes() { return {}; }

}  // namespace demo
