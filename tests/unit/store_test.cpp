#include "core/util/store.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/util/bodies.h"

namespace {

using core::util::Database;
using core::util::Store;
using platform::Json;

constexpr const char* kStatusUrl = "https://status.example.test/base";

// A fresh documents directory per test, removed afterwards.
class StoreTest : public ::testing::Test {
protected:
    static std::string makeDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "telva-store-XXXXXX").string();
        return mkdtemp(pattern.data());
    }
    ~StoreTest() override { std::filesystem::remove_all(dir_); }

    void prepare(Store& s) {
        Database db = s.openDatabase();
        ASSERT_TRUE(s.createTableConfiguration(db, 1, "VOSTRAPRIMA", "backlogin.png"));
    }
    [[nodiscard]] std::vector<core::util::Row> rows(std::string_view sql) {
        Database db = store.openDatabase();
        auto q = db.query(sql);
        EXPECT_TRUE(q.result) << q.result.message;
        return q.rows;
    }
    [[nodiscard]] core::util::Cell cell(std::string_view column) {
        const auto r = rows("SELECT " + std::string(column) + " FROM configuration");
        return r.empty() ? core::util::Cell{} : r.back().front();
    }
    [[nodiscard]] static Json decodedToken(const std::string& token) {
        std::string text;
        EXPECT_TRUE(core::util::base64Decode(token, text)) << token;
        return Json::parse(text, nullptr, false);
    }

    std::string dir_ = makeDir();
    Store store{dir_, kStatusUrl};
};

TEST_F(StoreTest, FreshInstallCreatesTheTableWithUrlBugLastAndUntypedColumns) {
    prepare(store);
    const auto info = rows("SELECT name, type, pk FROM pragma_table_info('configuration')");
    const std::vector<std::string> expected = {
        "id",          "url",        "json_usuario", "json_body",  "id_alum_programa", "id_tercero", "cod_periodo",
        "num_identificacion", "cod_perfil", "estado", "cod_usuario", "cod_unidad", "color", "nom_usuario",
        "emp_perfil",  "id_empresa", "cod_cliente",  "logo_cliente", "url_bug"};
    ASSERT_EQ(info.size(), expected.size());
    for (std::size_t i = 0; i < info.size(); ++i) {
        SCOPED_TRACE(expected[i]);
        EXPECT_EQ(info[i][0], expected[i]);
        EXPECT_EQ(info[i][1], i == 0 ? "INTEGER" : "");
        EXPECT_EQ(info[i][2], i == 0 ? "1" : "0");
    }
    EXPECT_EQ(rows("SELECT id FROM configuration").size(), 1u);
    EXPECT_EQ(store.getCodCliente(), "VOSTRAPRIMA");
    EXPECT_EQ(store.getLogoCliente(), "backlogin.png");
    EXPECT_EQ(store.getURLBug(), kStatusUrl);
    EXPECT_EQ(store.getJsonUsuario(), std::nullopt);
    EXPECT_EQ(cell("json_usuario"), std::nullopt);  // NULL, not the empty text
}

TEST_F(StoreTest, GetUrlFallsBackToTheStatusUrlUntilTheProjectUrlIsStored) {
    prepare(store);
    EXPECT_EQ(store.getURL(), kStatusUrl);
    EXPECT_EQ(store.getProjectUrl(), std::nullopt);
    Database db = store.openDatabase();
    ASSERT_TRUE(store.updateTableConfigurationUrl(db, "https://project.example.test/zozedidiv/services"));
    EXPECT_EQ(store.getURL(), "https://project.example.test/zozedidiv/services");
}

TEST_F(StoreTest, SecondLaunchRefreshesTheConstantsAndKeepsTheUserRow) {
    prepare(store);
    store.setCodUsuario("ana");
    {
        Database db = store.openDatabase();
        ASSERT_TRUE(db.run("UPDATE configuration SET cod_cliente = 'OLD', logo_cliente = 'old.png', url_bug = 'x'"));
    }
    Store relaunched(dir_, "https://status2.example.test");
    prepare(relaunched);
    EXPECT_EQ(rows("SELECT id FROM configuration").size(), 1u);
    EXPECT_EQ(relaunched.getCodCliente(), "VOSTRAPRIMA");
    EXPECT_EQ(relaunched.getLogoCliente(), "backlogin.png");
    EXPECT_EQ(relaunched.getURLBug(), "https://status2.example.test");
    EXPECT_EQ(relaunched.getCodUsuario(), "ana");
}

TEST_F(StoreTest, MigrationAddsMissingColumnsAtTheEndKeepsTheRowAndDropsTheOldTable) {
    {
        Database db = store.openDatabase();
        ASSERT_TRUE(db.exec("CREATE TABLE configuration (id INTEGER PRIMARY KEY, url, json_usuario, json_body, "
                            "id_alum_programa, id_tercero, cod_periodo, num_identificacion, cod_perfil, estado, "
                            "cod_usuario, cod_unidad, color, extra_old);"
                            "INSERT INTO configuration (id, url, json_usuario, cod_usuario, extra_old) "
                            "VALUES (1, 'https://old.example.test', 'tok', 'ana', 'kept');"
                            "CREATE TABLE config (x);"));
    }
    prepare(store);
    const auto info = rows("SELECT name FROM pragma_table_info('configuration')");
    std::vector<std::string> names;
    for (const auto& r : info) names.push_back(*r[0]);
    const std::vector<std::string> tail(names.end() - 6, names.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"url_bug", "nom_usuario", "emp_perfil", "id_empresa", "cod_cliente",
                                              "logo_cliente"}));
    EXPECT_EQ(names[13], "extra_old");
    EXPECT_EQ(rows("SELECT id FROM configuration").size(), 1u);
    EXPECT_EQ(store.getURL(), "https://old.example.test");
    EXPECT_EQ(store.getJsonUsuario(), "tok");
    EXPECT_EQ(store.getCodUsuario(), "ana");
    EXPECT_EQ(cell("extra_old"), "kept");
    EXPECT_EQ(store.getCodCliente(), "VOSTRAPRIMA");
    EXPECT_TRUE(rows("SELECT name FROM sqlite_master WHERE name = 'config'").empty());
}

TEST_F(StoreTest, SettersStoreTheEmptyTextAndIdentitySettersRebuildTheToken) {
    struct Case {
        const char* column;
        void (Store::*set)(std::string_view);
        bool rebuilds;
    };
    const Case cases[] = {
        {"json_body", &Store::setJsonBody, false},
        {"id_alum_programa", &Store::setIdAlumPrograma, false},
        {"cod_unidad", &Store::setCodUnidad, false},
        {"cod_usuario", &Store::setCodUsuario, true},
        {"nom_usuario", &Store::setNomUsuario, true},
        {"num_identificacion", &Store::setNumIdentificacion, true},
        {"id_tercero", &Store::setIdTercero, true},
        {"cod_perfil", &Store::setCodPerfil, true},
        {"emp_perfil", &Store::setEmpPerfil, true},
        {"id_empresa", &Store::setIdEmpresa, true},
        {"cod_periodo", &Store::setCodPeriodo, true},
    };
    prepare(store);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        store.setJsonUsuario("-1");
        (store.*c.set)("");
        EXPECT_EQ(cell(c.column), "");
        const auto token = store.getJsonUsuario();
        ASSERT_TRUE(token);
        if (c.rebuilds) {
            EXPECT_NE(*token, "-1");
            EXPECT_TRUE(decodedToken(*token).is_object());
        } else {
            EXPECT_EQ(*token, "-1");
        }
    }
}

TEST_F(StoreTest, TokenCarriesTheStoredIdentityAsTextsAndLeavesNullColumnsOut) {
    prepare(store);
    store.setCodPerfil("1");
    EXPECT_EQ(decodedToken(*store.getJsonUsuario()),
              (Json{{"estado", true}, {"tiempoAgotado", false}, {"reiniciar", false}, {"prueba", true},
                    {"codPerfil", "1"}, {"mobile", true}, {"inscripciones", false}}));

    store.setCodUsuario("ana");
    store.setNomUsuario("ana");
    store.setNumIdentificacion("1020");
    store.setIdTercero("65");
    store.setEmpPerfil("1");
    store.setIdEmpresa("2");
    store.setCodPeriodo("");
    EXPECT_EQ(decodedToken(*store.getJsonUsuario()),
              (Json{{"codUsuario", "ana"}, {"nomUsuario", "ana"}, {"numIdentificacion", "1020"},
                    {"idTercero", "65"}, {"estado", true}, {"tiempoAgotado", false}, {"reiniciar", false},
                    {"prueba", true}, {"codPerfil", "1"}, {"empPerfil", "1"}, {"codPeriodo", ""},
                    {"idEmpresa", "2"}, {"mobile", true}, {"inscripciones", false}}));
}

TEST_F(StoreTest, ValuesAreBoundNeverSplicedIntoSql) {
    prepare(store);
    const std::string hostile = "x'); DROP TABLE configuration; --\"";
    store.setCodUsuario(hostile);
    EXPECT_EQ(store.getCodUsuario(), hostile);
    EXPECT_EQ(rows("SELECT id FROM configuration").size(), 1u);
    EXPECT_EQ(decodedToken(*store.getJsonUsuario())["codUsuario"], hostile);
}

TEST_F(StoreTest, SettersUpdateEveryRowAndGettersReadTheLast) {
    prepare(store);
    {
        Database db = store.openDatabase();
        ASSERT_TRUE(db.run("INSERT INTO configuration (id, cod_unidad) VALUES (2, 'second')"));
    }
    EXPECT_EQ(store.getCodUnidad(), "second");
    store.setCodUnidad("u7");
    EXPECT_EQ(rows("SELECT cod_unidad FROM configuration WHERE cod_unidad = 'u7'").size(), 2u);
}

TEST_F(StoreTest, GettersOnAnEmptyTableHaveNoValue) {
    {
        Database db = store.openDatabase();
        ASSERT_TRUE(store.createTableConfiguration(db, 0, "VOSTRAPRIMA", "backlogin.png"));
    }
    EXPECT_EQ(store.getCodPerfil(), std::nullopt);
    EXPECT_EQ(store.getURLBug(), "");
    EXPECT_EQ(store.getURL(), kStatusUrl);
    EXPECT_EQ(store.appColor(), platform::Color::rgb(0x59, 0xA6, 0x54));  // the initial default colour
}

TEST_F(StoreTest, ColourSplitFallsBackToTheDefaultColour) {
    const struct {
        const char* name;
        std::optional<std::string> stored;
        platform::Color expected;
    } cases[] = {
        {"with #", "#B42A2A", platform::Color::rgb(180, 42, 42)},
        {"without #", "B42A2A", platform::Color::rgb(180, 42, 42)},
        {"lower case", "#1e90ff", platform::Color::rgb(30, 144, 255)},
        {"every # removed", "#B4#2A#2A", platform::Color::rgb(180, 42, 42)},
        {"longer text keeps the first six", "#B42A2AFF", platform::Color::rgb(180, 42, 42)},
        {"too short", "#B42A", platform::Color::rgb(0x11, 0x22, 0x33)},
        {"not hex", "#ZZ2A2A", platform::Color::rgb(0x11, 0x22, 0x33)},
        {"empty", "", platform::Color::rgb(0x11, 0x22, 0x33)},
    };
    prepare(store);
    store.setColorDef("#112233");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store.setColorApp(c.stored);
        EXPECT_EQ(store.appColor(), c.expected);
        EXPECT_EQ(store.getRcolor(), c.expected.r);
        EXPECT_EQ(store.getGcolor(), c.expected.g);
        EXPECT_EQ(store.getBcolor(), c.expected.b);
    }
}

TEST_F(StoreTest, SetColorAppWithoutValueStoresTheCurrentDefault) {
    prepare(store);
    store.setColorDef("#B42A2A");
    store.setColorApp(std::nullopt);
    EXPECT_EQ(cell("color"), "#B42A2A");
}

TEST_F(StoreTest, InMemoryValuesStartWithTheirInitialValues) {
    EXPECT_EQ(store.getColorDef(), "#59A654");
    EXPECT_EQ(store.getAppVersion(), "1.3.20");
    EXPECT_EQ(store.getUrlApp(), "");
}

TEST_F(StoreTest, AnUnopenableFileReportsOneFaultAndNeverThrows) {
    const std::string blocker = dir_ + "/not-a-dir";
    std::ofstream(blocker) << "x";
    Store broken(blocker, kStatusUrl);
    std::vector<std::string> faults;
    broken.onFault = [&](const std::string& m) { faults.push_back(m); };
    broken.setCodPerfil("1");
    broken.setCodPeriodo("2");
    EXPECT_EQ(broken.getCodPerfil(), std::nullopt);
    EXPECT_EQ(broken.getURL(), "") << "an unreadable record is no empty column: never the status URL";
    EXPECT_EQ(broken.appColor(), platform::Color::rgb(0x59, 0xA6, 0x54));
    ASSERT_EQ(faults.size(), 2u);  // one for writing, one for reading
    EXPECT_EQ(faults[0].rfind("Error inesperado:\n", 0), 0u) << faults[0];
}

TEST_F(StoreTest, SetAsideRenamesTheFileToTheFirstFreeName) {
    prepare(store);
    std::ofstream(store.path() + ".damaged-1") << "older";
    const std::string aside = store.setAside();
    EXPECT_EQ(aside, store.path() + ".damaged-2");
    EXPECT_TRUE(std::filesystem::exists(aside));
    EXPECT_FALSE(std::filesystem::exists(store.path()));
}

}  // namespace
