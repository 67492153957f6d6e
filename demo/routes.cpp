/*
 * Joins the route groups of all areas into one table, in the order listed, and builds the full
 * paths of the academic ones.
 */
#include "routes.h"

namespace demo {

std::string academic(std::string_view path) { return std::string(kAcademicBase) + std::string(path); }

Routes allRoutes() {
    Routes all;
    // The loop variable is a copy because initializer list elements are const; the routes can then
    // be moved out of it.
    for (auto group : {accessRoutes(), studentRoutes(), enrollmentRoutes(), teachingRoutes(), gradeRoutes()})
        all.insert(all.end(), std::make_move_iterator(group.begin()), std::make_move_iterator(group.end()));
    return all;
}

}  // namespace demo
