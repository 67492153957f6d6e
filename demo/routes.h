#pragma once

#include <string>
#include <vector>

#include "call.h"

namespace demo {

// What the dispatcher must decode before a handler runs. A route that needs something the request
// lacks (or carries malformed) is answered with a status -1 refusal without reaching its handler.
enum class Needs { Nothing, Token, Body, TokenAndBody };

using Handler = Reply (*)(Call&);

// One endpoint. `path` is matched exactly, or as a prefix when it ends in "/*" (the rest of the path,
// split at "/", lands in Call::captures).
struct Route {
    std::string method;
    std::string path;
    Needs needs;
    Handler handler;
};
using Routes = std::vector<Route>;

// The academic service lives under this path, so the project URL is http://127.0.0.1:<port>/demo/services.
inline constexpr std::string_view kAcademicBase = "/demo/services";
inline constexpr std::string_view kPhotoBase = "/demo/images/dynamic/foto/1";

// Route groups, one per area of the app.
[[nodiscard]] Routes accessRoutes();      // status service, sign-in, passwords, profiles, person, periods, photo
[[nodiscard]] Routes studentRoutes();     // grades, averages, summary, traffic light, schedule, payments
[[nodiscard]] Routes enrollmentRoutes();  // programs, temporary enrollment, offer, registration, closing
[[nodiscard]] Routes teachingRoutes();    // groups, schedules, today's classes, attendance, own classes
[[nodiscard]] Routes gradeRoutes();       // grade entry and valid-value lists

[[nodiscard]] Routes allRoutes();

// Builds an academic path: academic("/basf00/profile/fetch").
[[nodiscard]] std::string academic(std::string_view path);

}  // namespace demo
