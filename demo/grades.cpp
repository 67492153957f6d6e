#include "routes.h"

namespace demo {

Routes gradeRoutes() { return {}; }

}  // namespace demo
