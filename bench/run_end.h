#pragma once

// Work that must run when the benchmarks are done but before static
// destruction (the Qt application must go while Qt's own globals live).

#include <functional>

namespace bench {

void atRunEnd(std::function<void()> work);
void runEndWork();  // newest first; main calls it once

}  // namespace bench
