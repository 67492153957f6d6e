// What a large reply costs in resident memory, measured through the real Qt
// HTTP client: the body is read once into one buffer (no copies on the way),
// decoding it is the only big cost, and once the screen that held the rows
// is gone the memory goes back to the system.

#include <gtest/gtest.h>

#include <malloc.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "core/util/json_reader.h"
#include "platform/qt/event_clock.h"
#include "platform/qt/network_http.h"
#include "platform/runtime.h"
#include "qt_e2e.h"

namespace {

// A course-offer reply of `rows` identical rows, produced piece by piece at
// any offset, so the server holds none of it in memory.
class OfferReply {
public:
    explicit OfferReply(std::size_t rows) : rows_(rows) {}
    [[nodiscard]] std::size_t size() const { return head_.size() + rows_ * row_.size() - 1 + tail_.size(); }
    [[nodiscard]] char at(std::size_t i) const {
        if (i < head_.size()) return head_[i];
        i -= head_.size();
        const std::size_t body = rows_ * row_.size() - 1;  // the last row has no comma
        if (i < body) return row_[i % row_.size()];
        return tail_[i - body];
    }

private:
    std::size_t rows_;
    std::string head_ = R"({"status":0,"totalRows":0,"response":[)";
    std::string row_ = R"({"id_grupo":3107,"num_grupo":"01","nom_materia":"Cálculo diferencial","des_hora":"Lunes 7:00-9:00","nom_docente":"Pérez Gómez Ana","num_cupo":12},)";
    std::string tail_ = "]}";
};

std::size_t statusKb(const char* key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(key, 0) != 0) continue;
        std::istringstream fields(line.substr(std::string(key).size()));
        std::size_t kb = 0;
        fields >> kb;
        return kb;
    }
    return 0;
}
std::size_t residentKb() { return statusKb("VmRSS:"); }
std::size_t peakKb() { return statusKb("VmHWM:"); }
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

TEST(ReplyMemoryTest, LargeReplyCostsItsDecodingOnlyAndItsMemoryGoesBack) {
    const OfferReply offer(90000);  // about 13 MB, within the default bound
    e2e::LoopbackServer server([&](httplib::Server& s, e2e::LoopbackServer&) {
        s.Post(".*", [&](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(offer.size(), "application/json",
                                     [&](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                         std::string piece(std::min<std::size_t>(length, 1 << 16), '\0');
                                         for (std::size_t i = 0; i < piece.size(); ++i) piece[i] = offer.at(offset + i);
                                         sink.write(piece.data(), piece.size());
                                         return true;
                                     });
        });
    });
    platform::Runtime runtime;
    platform::qt::EventClock clock(runtime);
    platform::qt::NetworkHttp http(clock);
    const auto fetch = [&] {
        std::optional<platform::Json> rows;
        (void)http.send({.method = "POST", .url = server.url("/matf32/srcofematricula/fetch"), .headers = {{"Content-Type", "application/json"}}, .body = "e30="},
                        [&](platform::HttpReply reply) {
                            if (!reply.success()) ADD_FAILURE() << reply.errorText << " " << reply.status << " " << reply.body.size();
                            rows = core::util::readJson(reply.body);
                        });
        EXPECT_TRUE(e2e::waitUntil([&] { return rows.has_value(); }, std::chrono::seconds(60)));
        return rows;
    };

    // Where the app stands once a first large reply has come and gone.
    (void)fetch();
    http.releaseFreedMemory();
    e2e::settle();
    const std::size_t before = residentKb();
    resetPeak();

    std::optional<platform::Json> rows = fetch();
    ASSERT_TRUE(rows && rows->is_object());
    EXPECT_EQ((*rows)["response"].size(), 90000u);
    const std::size_t replyKb = offer.size() / 1024;
    const std::size_t peakGrowth = peakKb() > before ? peakKb() - before : 0;
    const std::size_t heldGrowth = residentKb() > before ? residentKb() - before : 0;
    // The decoded rows are what costs; the body itself adds its own size once.
    EXPECT_LE(peakGrowth, 10 * replyKb) << "peak " << peakGrowth << " KiB for a reply of " << replyKb << " KiB";

    rows.reset();  // the screen that held them is gone
    http.releaseFreedMemory();
    const std::size_t after = residentKb();
    EXPECT_LE(after, before + before / 10) << "resident " << before << " KiB before, " << after << " KiB after; "
                                           << heldGrowth << " KiB while the rows were held";
    std::printf("reply %zu KiB: peak growth %zu KiB (%.1fx), held %zu KiB, resident before %zu, after %zu KiB\n",
                replyKb, peakGrowth, double(peakGrowth) / double(replyKb), heldGrowth, before, after);
}

}  // namespace
