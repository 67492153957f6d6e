#include "core/config.h"

#include <gtest/gtest.h>

#include <map>

#include "core/native_ext.h"
#include "sim/sim_fixture.h"

namespace {

core::Settings fromTable(std::map<std::string, std::string, std::less<>> env) {
    return core::Settings::fromLookup([&](std::string_view name) -> std::optional<std::string> {
        const auto it = env.find(name);
        if (it == env.end()) return std::nullopt;
        return it->second;
    });
}

TEST(SettingsTest, ReadsTheThreeVariablesAndNamesTheMissingOnes) {
    const auto complete = fromTable({{"TELVA_STATUS_URL", "https://s"}, {"TELVA_PROJECT_URL", "https://p/services"},
                                     {"TELVA_BEARER_TOKEN", "0123456789abcdef0123456789abcdef"}});
    EXPECT_EQ(complete.statusUrl, "https://s");
    EXPECT_EQ(complete.projectUrl, "https://p/services");
    EXPECT_TRUE(complete.missing().empty());
    EXPECT_EQ(complete.missingText(), "");

    const auto partial = fromTable({{"TELVA_PROJECT_URL", "https://p"}, {"TELVA_BEARER_TOKEN", ""}});
    EXPECT_EQ(partial.missing(), (std::vector<std::string>{"TELVA_STATUS_URL", "TELVA_BEARER_TOKEN"}));
    EXPECT_EQ(partial.missingText(),
              "Falta la configuración TELVA_STATUS_URL.\nFalta la configuración TELVA_BEARER_TOKEN.");
}

TEST(NativeExtTest, DeviceFactorByPlatform) {
    const struct {
        const char* platform;
        const char* model;
        int pixelWidth;
        double density, factor;
    } cases[] = {
        {"iPhone OS", "iPad", 1536, 132, 2},
        {"iPhone OS", "iPad Simulator", 768, 132, 1},
        {"iPhone OS", "iPhone", 640, 326, 2},
        {"Android", "Pixel", 1080, 480, 3},
        {"Linux", "desktop", 1920, 96, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.platform) + " " + c.model);
        platform::DeviceInfo d;
        d.platformName = c.platform;
        d.model = c.model;
        d.pixelWidth = c.pixelWidth;
        d.density = c.density;
        EXPECT_DOUBLE_EQ(core::nativeExt::deviceFactor(d), c.factor);
    }
}

TEST(NativeExtTest, ScaledFieldHeightAndFontFollowScaleAndDevice) {
    sim::Sim sim;
    sim.device.setPlatform("Android");
    sim.device.setDensity(320);         // factor 2
    sim.device.setContentScale(0.5, 0.5);
    auto scaled = core::nativeExt::newScaledTextField(sim.services(), 384, 600, 500, 40);
    ASSERT_TRUE(scaled.field);
    EXPECT_DOUBLE_EQ(scaled.fontSize, 40 / 0.5 / 2);
    // The node holds the size in content units, so the window scales it like the rest of the content.
    EXPECT_DOUBLE_EQ(scaled.field->fontSize(), 40);
    // h is the line box of "X" at size 40 (ascent + descent: 46 in the simulation), not its cap height.
    EXPECT_EQ(scaled.field->size(), (platform::Size{500, 40 * 1.15 + 20 * 0.5 * 2}));
    EXPECT_DOUBLE_EQ(scaled.field->x(), 384);
    EXPECT_DOUBLE_EQ(scaled.field->anchorX(), 0.5);
}

}  // namespace
