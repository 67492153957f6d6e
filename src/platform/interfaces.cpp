/*
 * Writes requests and replies as readable text, leaving out the parts that are empty or unset.
 */
#include "platform/interfaces.h"

namespace platform {

std::ostream& operator<<(std::ostream& os, const HttpRequest& r) {
    os << r.method << ' ' << r.url;
    for (const auto& h : r.headers) os << "\n  " << h.name << ": " << h.value;
    if (!r.body.empty()) os << "\n  body: " << r.body;
    if (r.timeout.count() > 0) os << "\n  timeout: " << r.timeout.count() << " ms";
    return os;
}

// The outcome comes first, then the notes, then the body: a 404 with the body "x" prints as "HTTP
// 404: x". A network error prints no status.
std::ostream& operator<<(std::ostream& os, const HttpReply& r) {
    switch (r.error) {
        case NetError::None: os << "HTTP " << r.status; break;
        case NetError::Network: os << "network error"; break;
        case NetError::TimedOut: os << "timed out"; break;
    }
    if (r.saveFailed) os << " not saved";
    if (!r.errorText.empty()) os << " (" << r.errorText << ')';
    if (!r.body.empty()) os << ": " << r.body;
    return os;
}

}  // namespace platform
