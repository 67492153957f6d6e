#pragma once

namespace demo {

class Db;

// Creates every table of the demo database (idempotent) and seeds it on first use. Returns true when
// the seed ran.
bool prepareDatabase(Db& db);

}  // namespace demo
