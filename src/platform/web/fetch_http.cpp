/*
 * Both kinds of request go through start(), which files the callback under a new id and passes
 * that id to the page. finished() later finds the callback by the id and runs it once.
 */
#include "platform/web/fetch_http.h"

#include <utility>

#include "platform/web/browser.h"
#include "platform/web/web_clock.h"

namespace platform::web {

RequestHandle FetchHttp::send(HttpRequest request, std::function<void(HttpReply)> done) {
    return start(request, std::string(), std::move(done));
}

RequestHandle FetchHttp::download(HttpRequest request, std::string targetPath, std::function<void(HttpReply)> done) {
    return start(request, targetPath, std::move(done));
}

RequestHandle FetchHttp::start(const HttpRequest& request, const std::string& targetPath,
                               std::function<void(HttpReply)> done) {
    const int id = nextId_++;
    pending_.emplace(id, std::move(done));
    std::string headers;
    for (const auto& header : request.headers) headers += header.name + ":" + header.value + "\n";
    // A time-out of zero or less means none was set, so 30000 ms applies.
    const Millis timeout = request.timeout.count() > 0 ? request.timeout : kDefaultTimeout;
    telva_http_send(id, request.method.data(), int(request.method.size()), request.url.data(), int(request.url.size()),
                    headers.data(), int(headers.size()), request.body.data(), int(request.body.size()),
                    double(timeout.count()), targetPath.data(), int(targetPath.size()), double(maxReplyBytes_));
    return RequestHandle{std::uint64_t(id)};
}

void FetchHttp::finished(int id, HttpReply reply) {
    const auto it = pending_.find(id);
    // An id already answered, or cleared by dropPending(), is ignored.
    if (it == pending_.end()) return;
    auto done = std::exchange(it->second, nullptr);
    // Erased before the clock moves or the callback runs, since either may start or drop requests
    // and change the map.
    pending_.erase(it);
    clock_.sync();
    if (done) done(std::move(reply));
}

}  // namespace platform::web
