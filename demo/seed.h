#pragma once

#include "dates.h"

namespace demo {

class Db;

// Fills an empty database with the demo institution: people and accounts, programs, courses, groups,
// schedules, grades, enrollment, payments. Dates are laid out around `today` so the current period,
// today's classes and the open grade items are always current on a fresh database.
void seedDatabase(Db& db, Days today);

}  // namespace demo
