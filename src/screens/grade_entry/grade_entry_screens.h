#pragma once

// Registration of each screen of grade entry, one per identifier.

#include "core/context.h"

namespace screens {

void registerIngNotas(platform::ScreenRegistry& registry, core::Context& context);
void registerIngNotas2(platform::ScreenRegistry& registry, core::Context& context);
void registerIngNotas3(platform::ScreenRegistry& registry, core::Context& context);
void registerIngNotas4(platform::ScreenRegistry& registry, core::Context& context);
void registerIngNotas5(platform::ScreenRegistry& registry, core::Context& context);
void registerIngNotasInfo(platform::ScreenRegistry& registry, core::Context& context);

}  // namespace screens
