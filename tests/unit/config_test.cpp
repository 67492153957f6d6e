/*
 * Checks how settings are collected and what the program derives from the device. Files found
 * through the XDG variables are parsed from weakest to strongest, the environment is laid over
 * them, and Settings reports which required values are still absent. The environment is handed in
 * as a Lookup function, so tests supply it from a table and do not touch the real one. One test
 * writes real files to a directory of its own. The last tests compute display factors and the size
 * of a scaled text field.
 */
#include "core/config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include <unistd.h>

#include "core/native_ext.h"
#include "sim/sim_fixture.h"

namespace {

namespace fs = std::filesystem;
using Table = std::map<std::string, std::string, std::less<>>;

// The lambda owns the table, so the returned Lookup stays valid after the caller's argument is
// gone. An absent name gives nullopt and a present but empty one gives "", a difference the code
// under test has to handle itself.
core::Lookup lookupOf(Table table) {
    return [table = std::move(table)](std::string_view name) -> std::optional<std::string> {
        // Searching with a string_view works without building a string because Table uses the
        // transparent comparator std::less<>.
        const auto it = table.find(name);
        if (it == table.end()) return std::nullopt;
        return it->second;
    };
}

core::Settings fromTable(Table env) { return core::Settings::fromLookup(lookupOf(std::move(env))); }

TEST(SettingsTest, ReadsTheThreeVariablesAndNamesTheMissingOnes) {
    const auto complete = fromTable({{"TELVA_STATUS_URL", "https://s"}, {"TELVA_PROJECT_URL", "https://p/services"},
                                     {"TELVA_BEARER_TOKEN", "0123456789abcdef0123456789abcdef"}});
    EXPECT_EQ(complete.statusUrl, "https://s");
    EXPECT_EQ(complete.projectUrl, "https://p/services");
    EXPECT_TRUE(complete.missing().empty());
    EXPECT_EQ(complete.missingText(), "");

    // One name is absent and one is set to an empty value; both must count as missing. The names
    // come in the order of the settings, not in the table's sorted order, and the text has no line
    // break at its end.
    const auto partial = fromTable({{"TELVA_PROJECT_URL", "https://p"}, {"TELVA_BEARER_TOKEN", ""}});
    EXPECT_EQ(partial.missing(), (std::vector<std::string>{"TELVA_STATUS_URL", "TELVA_BEARER_TOKEN"}));
    EXPECT_EQ(partial.missingText(),
              "Falta la configuración TELVA_STATUS_URL.\nFalta la configuración TELVA_BEARER_TOKEN.");
}

TEST(SettingsFileTest, ReadsNameValueLinesAndReportsTheRest) {
    // Spaces around the name and the value are trimmed, as is the carriage return of a Windows
    // line ending. The last line has no line break and must still be read.
    const auto conf = core::parseConf("# institución\n"
                                      "\n"
                                      "  TELVA_STATUS_URL = https://estado.example/base  \r\n"
                                      "TELVA_PROJECT_URL=https://a/services?x=1\n"
                                      "TELVA_PROJECT_URL=https://b/services\n"
                                      "TELVA_BEARER_TOKEN=\n"
                                      "TELVA_STATUS_URL https://sin-igual\n"
                                      "TELVA_COLOR=#000000\n"
                                      "   # sangrado, también comentario",
                                      "/etc/xdg/telva/telva.conf");
    EXPECT_EQ(conf.values, (Table{{"TELVA_STATUS_URL", "https://estado.example/base"},
                                  {"TELVA_PROJECT_URL", "https://b/services"},  // the last line wins
                                  {"TELVA_BEARER_TOKEN", ""}}));
    // Line numbers start at 1 and count comments and blank lines, so the line without "=" is
    // number 7. A bad line is reported and skipped, and reading goes on; the path passed in serves
    // as the prefix of the messages.
    EXPECT_EQ(conf.problems, (std::vector<std::string>{
                                 "/etc/xdg/telva/telva.conf:7: falta el signo = (se esperaba NOMBRE=valor)",
                                 "/etc/xdg/telva/telva.conf:8: configuración desconocida TELVA_COLOR"}));
}

TEST(SettingsFileTest, FilesAreLookedForInTheXdgDirectoriesWeakestFirst) {
    // XDG_CONFIG_DIRS lists the strongest directory first, while the result runs the other way so
    // that later files override earlier ones: "/etc/inst:/etc/xdg" yields xdg, then inst, then the
    // user's file. With neither HOME nor XDG_CONFIG_HOME, the user's file is left out.
    const struct { const char* name; Table env; std::vector<std::string> paths; } cases[] = {
        {"defaults", {{"HOME", "/home/ana"}}, {"/etc/xdg/telva/telva.conf", "/home/ana/.config/telva/telva.conf"}},
        {"both set, first system directory strongest",
         {{"HOME", "/home/ana"}, {"XDG_CONFIG_DIRS", "/etc/inst:/etc/xdg"}, {"XDG_CONFIG_HOME", "/cfg"}},
         {"/etc/xdg/telva/telva.conf", "/etc/inst/telva/telva.conf", "/cfg/telva/telva.conf"}},
        {"empty values count as unset", {{"HOME", "/h"}, {"XDG_CONFIG_DIRS", ""}, {"XDG_CONFIG_HOME", ""}},
         {"/etc/xdg/telva/telva.conf", "/h/.config/telva/telva.conf"}},
        {"no home: system files only", {}, {"/etc/xdg/telva/telva.conf"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> paths;
        for (const auto& path : core::confPaths(lookupOf(c.env))) paths.push_back(path.string());
        EXPECT_EQ(paths, c.paths);
    }
}

// Real files: the institution's, a second system directory and the user's; the environment over all.
TEST(SettingsFileTest, UserFileOverridesSystemFilesAndTheEnvironmentOverridesBoth) {
    // The process id keeps test runs at the same time apart; the removal that follows clears what
    // an earlier run with the same id may have left.
    const fs::path root = fs::temp_directory_path() / ("telva-conf-test-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const auto write = [&](const std::string& dir, const std::string& text) {
        fs::create_directories(root / dir / "telva");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before anything loads it.
        std::ofstream(root / dir / "telva" / "telva.conf") << text;
    };
    write("etc", "TELVA_STATUS_URL=https://sistema\nTELVA_PROJECT_URL=https://sistema/services\n"
                 "TELVA_BEARER_TOKEN=00112233445566778899aabbccddeeff\nTELVA_DATA_DIR=/var/sistema\n");
    write("site", "TELVA_DATA_DIR=/var/sitio\nTELVA_TEMP_DIR=/tmp/sitio\n");
    write("home", "TELVA_PROJECT_URL=https://usuario/services\nTELVA_TEMP_DIR=/tmp/usuario\nnada\n");
    // "site" comes before "etc" and so is stronger. The directory "none" does not exist, which
    // must not count as a problem.
    const auto sources = core::SettingSources::load(lookupOf({
        {"XDG_CONFIG_DIRS", (root / "site").string() + ":" + (root / "etc").string() + ":" + (root / "none").string()},
        {"XDG_CONFIG_HOME", (root / "home").string()},
        {"TELVA_STATUS_URL", "https://entorno"},
        {"TELVA_BEARER_TOKEN", ""},  // set but empty: the file's value stays
    }));
    const auto get = [&](std::string_view name) { return sources.get(name).value_or("(sin valor)"); };
    // Each value comes from a different level: the status URL from the environment, the project
    // URL and the temp directory from the user's file, the token from "etc" and the data directory
    // from "site", which beats "etc".
    EXPECT_EQ(get("TELVA_STATUS_URL"), "https://entorno");
    EXPECT_EQ(get("TELVA_PROJECT_URL"), "https://usuario/services");
    EXPECT_EQ(get("TELVA_BEARER_TOKEN"), "00112233445566778899aabbccddeeff");
    EXPECT_EQ(get("TELVA_DATA_DIR"), "/var/sitio");
    EXPECT_EQ(get("TELVA_TEMP_DIR"), "/tmp/usuario");
    EXPECT_EQ(get("TELVA_RESOURCE_DIR"), "(sin valor)");
    EXPECT_TRUE(core::Settings::fromLookup(sources.lookup()).missing().empty());
    // The line "nada" is reported, yet the two good lines before it in the same file still took
    // effect above.
    EXPECT_EQ(sources.problems(),
              std::vector<std::string>{(root / "home" / "telva" / "telva.conf").string() +
                                       ":3: falta el signo = (se esperaba NOMBRE=valor)"});
    fs::remove_all(root);
}

TEST(SettingsFileTest, HelpNamesEverySettingAndTheFilesLookedFor) {
    const auto help = core::helpText({"/etc/xdg/telva/telva.conf", "/home/ana/.config/telva/telva.conf"});
    // Walks the table of settings itself, so a newly added setting has to appear in the help text
    // as well.
    for (const auto& setting : core::kSettings) EXPECT_NE(help.find(setting.name), std::string::npos) << setting.name;
    EXPECT_NE(help.find("TELVA_STATUS_URL (obligatoria)"), std::string::npos);
    EXPECT_NE(help.find("TELVA_TEMP_DIR (opcional)"), std::string::npos);
    EXPECT_NE(help.find("  /home/ana/.config/telva/telva.conf\n"), std::string::npos);
    EXPECT_EQ(core::versionText(), "telva 3.1.31");
}

TEST(NativeExtTest, DeviceFactorByPlatform) {
    // On Android the factor follows the density: 480 / 160 = 3, just as 320 gives 2 in the next
    // test. The two iPad rows have the same density and yet expect 2 and 1, so density alone
    // cannot decide there.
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
    // Platform, density and scale have to be set before the field is created, since its sizes are
    // worked out from them at that point.
    sim.device.setPlatform("Android");
    sim.device.setDensity(320);         // factor 2
    sim.device.setContentScale(0.5, 0.5);
    auto scaled = core::nativeExt::newScaledTextField(sim.services(), 384, 600, 500, 40);
    ASSERT_TRUE(scaled.field);
    // Both sizes come to 40 here because scale times factor is 0.5 * 2 = 1; with other values the
    // returned fontSize and the node's own size differ. The height expected below is 40 * 1.15 =
    // 46 plus 20 * 0.5 * 2 = 20, so 66.
    EXPECT_DOUBLE_EQ(scaled.fontSize, 40 / 0.5 / 2);
    // The node holds the size in content units, so the window scales it like the rest of the content.
    EXPECT_DOUBLE_EQ(scaled.field->fontSize(), 40);
    // h is the line box of "X" at size 40 (ascent + descent: 46 in the simulation), not its cap height.
    EXPECT_EQ(scaled.field->size(), (platform::Size{500, 40 * 1.15 + 20 * 0.5 * 2}));
    // With an anchor of 0.5, the x passed in is the middle of the field and not its left edge.
    EXPECT_DOUBLE_EQ(scaled.field->x(), 384);
    EXPECT_DOUBLE_EQ(scaled.field->anchorX(), 0.5);
}

}  // namespace
