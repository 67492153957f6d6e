// A colour reply of thousands of rows: the last row decides, so one write of
// data.db stores it, however many rows came (one write per row froze the
// start-up 13 s for 10,000 rows). Writes are counted by SQLite's own file
// change counter, which every write transaction of the file moves on.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "core/app_main.h"
#include "screens/faults/fault_fixture.h"
#include "screens/register.h"

namespace faults_test {
namespace {

// The change counter in the header of the database file (bytes 24–27, big-endian).
std::uint32_t changeCounter(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char header[28] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    return std::uint32_t(header[24]) << 24 | std::uint32_t(header[25]) << 16 | std::uint32_t(header[26]) << 8 |
           std::uint32_t(header[27]);
}

// `count` colour rows, the last of them "#123456".
Json colourRows(std::size_t count) {
    Json rows = Json::array();
    for (std::size_t i = 1; i < count; ++i) rows.push_back({{"pri_col_app", i % 2 ? "#0A0B0C" : "#DDEEFF"}});
    rows.push_back({{"pri_col_app", "#123456"}});
    return {{"status", 0}, {"totalRows", count}, {"response", std::move(rows)}};
}

class ColourRowsTest : public screen_test::ScreenFixture {};

TEST_F(ColourRowsTest, TheIntroStoresTheLastColourInOneWrite) {
    screens::registerAccessScreens(sim.registry(), context);
    standIn("ScreenLogin");
    ASSERT_TRUE(sim.openScreen("intro"));
    const auto before = changeCounter(store.path());
    answer("/pacf1a/srccolorapp/fetch", colourRows(5000));
    EXPECT_EQ(changeCounter(store.path()) - before, 1u);
    EXPECT_EQ(store.appColor(), platform::Color::rgb(0x12, 0x34, 0x56));
    EXPECT_EQ(sim.log.count("COLOR REGISTRADO EN MARVEK: "), 5000u) << "every colour received is still logged";
}

TEST_F(ColourRowsTest, TheStartUpStoresTheLastColourInOneWrite) {
    core::App app(sim.services(), sim.registry(), settings);
    app.registerScreens = [this](platform::ScreenRegistry&, core::Context&) { standIn("intro"); };
    app.start();
    const Json none = {{"status", 0}, {"totalRows", 0}};
    sim.http.answerJson("/mantisbug/app_url", none);
    sim.advance(1);
    sim.http.answerJson("/mantisbug/estado", none);
    const auto before = changeCounter(store.path());
    sim.http.answerJson("/pacf1a/srccolorapp/fetch", colourRows(5000));
    sim.advance(1);
    EXPECT_EQ(changeCounter(store.path()) - before, 1u);
    EXPECT_EQ(store.appColor(), platform::Color::rgb(0x12, 0x34, 0x56));
    EXPECT_EQ(sim.current(), "intro");
}

}  // namespace
}  // namespace faults_test
