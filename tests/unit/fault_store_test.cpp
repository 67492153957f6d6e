// The configuration record on real files that misbehave: an unwritable
// documents directory, a read-only or damaged data.db, a database locked by
// another connection or process, a full disk, and a write that fails halfway
// through an identity change. Each must give one clear fault message, never
// crash, never leave a half-written record, and keep every stored value.
//
// File modes do not bind root, so the cases that rely on them run in a child
// process that gives up root first; where that is impossible they are skipped.

#include "core/util/store.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/util/bodies.h"
#include "unit/fault_child.h"

namespace {

namespace fs = std::filesystem;
using fault_child::ChildRun, fault_child::inChild, fault_child::kNobody, fault_child::modesBindAChild;
using core::util::Database;
using core::util::Store;
using platform::Json;

constexpr const char* kStatusUrl = "https://estado.vostra.test";
constexpr const char* kFoundUrl = "https://encontrada.vostra.test";
constexpr const char* kProjectUrl = "https://academico.vostra.test/zozedidiv/services";
class FaultStoreTest : public ::testing::Test {
protected:
    FaultStoreTest() {
        std::string pattern = (fs::temp_directory_path() / "telva-faults-XXXXXX").string();
        dir_ = mkdtemp(pattern.data());
        chmod(dir_.c_str(), 0755);
    }
    ~FaultStoreTest() override {
        chmod(dir_.c_str(), 0755);
        fs::remove_all(dir_);
    }

    // A record as a signed-in student leaves it.
    void writeRecord() {
        Store s(dir_, kStatusUrl);
        Database db = s.openDatabase();
        ASSERT_TRUE(s.createTableConfiguration(db, 1, "VOSTRAPRIMA", "backlogin.png"));
        ASSERT_TRUE(s.updateTableConfigurationUrl(db, kProjectUrl));
        db.close();
        s.setCodUsuario("aperez");
        s.setIdTercero("65");
        s.setCodPeriodo("2024-2");
        s.setCodPerfil("1");
        s.setJsonBody("eyJkYXRhIjp7fX0=");
    }
    // Hands the directory and its files to "nobody" (a no-op without root).
    void giveAway() {
        if (geteuid() != 0) return;
        for (const auto& entry : fs::recursive_directory_iterator(dir_)) (void)chown(entry.path().c_str(), kNobody, kNobody);
        (void)chown(dir_.c_str(), kNobody, kNobody);
    }
    [[nodiscard]] std::string path() const { return dir_ + "/data.db"; }
    [[nodiscard]] std::string bytes() const {
        std::ifstream in(path(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The stored values that must survive, and whether the token agrees with them.
    [[nodiscard]] std::string survivors() const {
        Store s(dir_, kStatusUrl);
        const auto token = s.getJsonUsuario().value_or("");
        std::string text;
        const Json fields = core::util::base64Decode(token, text) ? Json::parse(text, nullptr, false) : Json();
        const auto perfil = s.getCodPerfil().value_or("(none)");
        const bool agrees = fields.is_object() && fields.value("codPerfil", "") == perfil &&
                            fields.value("codPeriodo", "") == s.getCodPeriodo().value_or("");
        return "url=" + s.getURL() + " usuario=" + s.getCodUsuario().value_or("(none)") + " perfil=" + perfil +
               " periodo=" + s.getCodPeriodo().value_or("(none)") + " body=" + s.getJsonBodyUsuario().value_or("(none)") +
               (agrees ? " token=agrees" : " token=differs");
    }
    static std::string expectedSurvivors() {
        return std::string("url=") + kProjectUrl +
               " usuario=aperez perfil=1 periodo=2024-2 body=eyJkYXRhIjp7fX0= token=agrees";
    }
    [[nodiscard]] std::string integrity() const {
        Database db = Database::open(path());
        const auto q = db.query("PRAGMA integrity_check");
        return q.result && !q.rows.empty() && q.rows[0][0] ? *q.rows[0][0] : q.result.message;
    }

    // Tries a write and the reads that follow it; reports the faults raised.
    static std::string writeAndRead(const std::string& dir) {
        Store s(dir, kStatusUrl);
        s.setUrlApp(kFoundUrl);  // what the start-up's lookup found this run
        std::vector<std::string> faults;
        s.onFault = [&](const std::string& m) { faults.push_back(m); };
        s.setCodPerfil("3");
        s.setCodPeriodo("2025-1");
        const std::string seen = " perfil=" + s.getCodPerfil().value_or("(none)") + " url=" + s.getURL();
        std::string out = "faults=" + std::to_string(faults.size());
        for (const auto& f : faults) out += " [" + f.substr(0, f.find('\n')) + "]";
        return out + seen;
    }

    std::string dir_;
};

TEST_F(FaultStoreTest, ModesTheStoreCannotWriteThroughAlertOnceAndKeepTheRecord) {
    if (!modesBindAChild(dir_)) GTEST_SKIP() << "file modes do not bind a child process here";
    const struct {
        const char* name;
        bool withRecord;
        mode_t dirMode, fileMode;
        const char* seen;  // what the child sees after a failed write and a read
    } cases[] = {
        // Without the file nothing can be read either: one fault for writing, one for reading; the
        // project URL is the one found this run, never the status service's.
        {"unwritable documents directory, no data.db yet", false, 0555, 0644,
         "faults=2 [Error inesperado:] [Error inesperado:] perfil=(none) url=https://encontrada.vostra.test"},
        {"unwritable documents directory, data.db there", true, 0555, 0644,
         "faults=1 [Error inesperado:] perfil=1 url=https://academico.vostra.test/zozedidiv/services"},
        {"read-only data.db", true, 0755, 0444,
         "faults=1 [Error inesperado:] perfil=1 url=https://academico.vostra.test/zozedidiv/services"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(path());
        if (c.withRecord) writeRecord();
        const std::string before = bytes();
        if (c.withRecord) chmod(path().c_str(), c.fileMode);
        giveAway();
        chmod(dir_.c_str(), c.dirMode);
        const auto run = inChild([&] { return writeAndRead(dir_); }, true);
        chmod(dir_.c_str(), 0755);
        ASSERT_TRUE(run.ran);
        EXPECT_EQ(run.output, c.seen);
        EXPECT_EQ(bytes(), before) << "the file is left exactly as it was";
        if (c.withRecord) {
            EXPECT_EQ(survivors(), expectedSurvivors());
        }
        chmod(path().c_str(), 0644);
    }
}

TEST_F(FaultStoreTest, DamagedFileIsReportedAndNeverOverwritten) {
    writeRecord();
    const std::string good = bytes();
    const struct {
        const char* name;
        std::string content;
    } cases[] = {
        {"not a database at all", std::string(4096, 'Z')},
        {"header kept, every page after it scrambled", good.substr(0, 100) + std::string(good.size() - 100, '\x5a')},
        {"cut off after the first page", good.substr(0, 4096)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(path(), std::ios::binary | std::ios::trunc) << c.content;
        Store s(dir_, kStatusUrl);
        std::vector<std::string> faults;
        s.onFault = [&](const std::string& m) { faults.push_back(m); };
        s.setCodPerfil("3");
        (void)s.getCodPerfil();
        (void)s.getJsonUsuario();
        EXPECT_EQ(s.getURL(), "") << "no project URL found this run: none, and never the status service's";
        s.setUrlApp(kFoundUrl);
        EXPECT_EQ(s.getURL(), kFoundUrl) << "a damaged record gives the run's project URL, not garbage";
        ASSERT_FALSE(faults.empty());
        EXPECT_LE(faults.size(), 2u) << "one per fault streak, not one per call";
        for (const auto& f : faults) EXPECT_EQ(f.rfind("Error inesperado:\n", 0), 0u) << f;
        EXPECT_EQ(bytes(), c.content) << "a damaged file is kept as it is for whoever inspects it";
    }
}

TEST_F(FaultStoreTest, LockedDatabaseFailsTheWriteWholeAndRecoversOnceReleased) {
    writeRecord();
    const struct {
        const char* name;
        bool otherProcess;
    } cases[] = {{"another connection of this process", false}, {"another process", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Database holder;
        pid_t child = -1;
        int release[2] = {-1, -1};
        int ready[2] = {-1, -1};
        if (c.otherProcess && !fault_child::childProcesses())
            GTEST_SKIP() << "no child processes here (WebAssembly); the same-process case ran";
        if (c.otherProcess) {
            ASSERT_EQ(pipe(release), 0);
            ASSERT_EQ(pipe(ready), 0);
            child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                close(release[1]);
                close(ready[0]);
                Database db = Database::open(path());
                const bool locked = bool(db.exec("BEGIN EXCLUSIVE"));
                char flag = locked ? '1' : '0';
                (void)!write(ready[1], &flag, 1);
                (void)!read(release[0], &flag, 1);  // until the parent closes its end
                _exit(0);
            }
            close(release[0]);
            close(ready[1]);
            char flag = '0';
            ASSERT_EQ(read(ready[0], &flag, 1), 1);
            ASSERT_EQ(flag, '1');
        } else {
            holder = Database::open(path());
            ASSERT_TRUE(holder.exec("BEGIN EXCLUSIVE"));
        }

        Store s(dir_, kStatusUrl);
        std::vector<std::string> faults;
        s.onFault = [&](const std::string& m) { faults.push_back(m); };
        s.setCodPerfil("3");
        ASSERT_EQ(faults.size(), 1u);
        EXPECT_EQ(faults[0], "Error inesperado:\ndatabase is locked");

        if (c.otherProcess) {
            close(release[1]);
            close(ready[0]);
            waitpid(child, nullptr, 0);
        } else {
            ASSERT_TRUE(holder.exec("ROLLBACK"));
            holder.close();
        }
        EXPECT_EQ(survivors(), expectedSurvivors()) << "the refused write left no trace";
        s.setCodPerfil("3");
        EXPECT_EQ(s.getCodPerfil(), "3") << "released, the store works again";
        EXPECT_EQ(faults.size(), 1u);
        s.setCodPerfil("1");
    }
}

TEST_F(FaultStoreTest, FullDiskLeavesTheRecordWhole) {
    // The full disk is a child's file size limit.
    if (!fault_child::childProcesses()) GTEST_SKIP() << "no child processes here (WebAssembly)";
    writeRecord();
    const auto limit = rlim_t(fs::file_size(path()) + 2048);
    const std::string huge(2 * 1024 * 1024, 'A');
    // The child may only grow files to a little past today's size, as on a full disk.
    const auto run = inChild(
        [&] {
            Store s(dir_, kStatusUrl);
            std::vector<std::string> faults;
            s.onFault = [&](const std::string& m) { faults.push_back(m); };
            s.setJsonBody(huge);
            s.setCodPerfil("3");  // small: may fit, and must then be whole
            return "faults=" + std::to_string(faults.size());
        },
        false,
        [&] {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit cap{limit, limit};
            setrlimit(RLIMIT_FSIZE, &cap);
        });
    ASSERT_TRUE(run.ran);
    EXPECT_EQ(run.output.rfind("faults=1", 0), 0u) << run.output;
    EXPECT_EQ(integrity(), "ok");
    Store s(dir_, kStatusUrl);
    EXPECT_EQ(s.getJsonBodyUsuario(), "eyJkYXRhIjp7fX0=") << "the body that did not fit was not half stored";
    EXPECT_EQ(s.getCodUsuario(), "aperez");
    EXPECT_EQ(s.getURL(), kProjectUrl);
}

TEST_F(FaultStoreTest, IdentityChangeWhoseTokenCannotBeStoredIsUndoneWhole) {
    writeRecord();
    {
        // Stands in for any failure of the second statement (disk full, I/O error).
        Database db = Database::open(path());
        ASSERT_TRUE(db.exec("CREATE TRIGGER refuse_token BEFORE UPDATE OF json_usuario ON configuration "
                            "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"));
    }
    Store s(dir_, kStatusUrl);
    std::vector<std::string> faults;
    s.onFault = [&](const std::string& m) { faults.push_back(m); };
    s.setCodPerfil("3");
    s.setCodPeriodo("2025-1");
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0], "Error inesperado:\ndisk I/O error");
    {
        Database db = Database::open(path());
        ASSERT_TRUE(db.exec("DROP TRIGGER refuse_token"));
    }
    EXPECT_EQ(survivors(), expectedSurvivors()) << "profile and period still match the token sent with them";
}

}  // namespace
