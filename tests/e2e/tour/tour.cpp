/*
 * Plays four sessions of the app against one demo service and saves a PNG of each screen they
 * reach. Each session replaces the running AppDriver, then chains waits, taps and typing with &&,
 * so a failed step ends the rest of its chain. Identifiers whose picture was written collect in a
 * set, which is finally compared with the screens the app registered; a gap turns the exit code to
 * 1. The service has to start before the first session and outlives the last app.
 */
#include "tour/tour.h"

#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <QImage>
#include <QTemporaryDir>

#include "lib/app_driver.h"
#include "lib/demo_service.h"
#include "platform/node.h"
#include "platform/screen_manager.h"
#include "platform/services.h"

namespace e2e {

namespace {

class Tour {
public:
    Tour(std::filesystem::path out, const std::filesystem::path& demo)
        : out_(std::move(out)), service_(demo, scratch_.filePath("service").toStdString()) {}

    // The legs return nothing: a chain that broke off shows up here as identifiers without a
    // picture. Pictures made by state() are not counted.
    int run() {
        std::filesystem::create_directories(out_);
        if (!service_.start()) {
            std::cerr << "the demo service did not start:\n" << service_.log();
            return 1;
        }
        access();
        student();
        teacher();
        otherProfiles();
        // Read while an app still runs, since app() dereferences app_; then the app goes before
        // the service it talks to.
        const auto registered = app().registeredScreens();
        app_.reset();
        service_.stop();
        std::vector<std::string> missing;
        for (const auto& identifier : registered) {
            if (!taken_.contains(identifier)) missing.push_back(identifier);
        }
        std::cout << "tour: " << taken_.size() << " of " << registered.size() << " screens in " << out_.string() << '\n';
        for (const auto& identifier : missing) std::cerr << "tour: no picture of " << identifier << '\n';
        return missing.empty() ? 0 : 1;
    }

private:
    // ---- legs: each starts the app afresh (no stored user) and stops at its first problem
    void access() {
        // The order follows the app: the intro is caught before it gives way to the login, and the
        // empty form is submitted before anything is typed. shotNow() serves the intro because
        // shot() would first go through waitForScreen().
        fresh();
        (void)(app().waitUntil([&] { return introLogoShown(); }, "the intro's new logo") && shotNow("intro") &&
               shot("ScreenLogin") && app().tapImage("images/buttonE.png") &&
               app().waitForText("Los campos son obligatorios") && state("ScreenLogin", "campos-obligatorios") &&
               app().type("Usuario", "dhernandez") && app().type("Contraseña", "Bloqueo1*") &&
               app().tapImage("images/buttonE.png") && app().waitForScreen("ScreenLogin") &&
               state("ScreenLogin", "usuario-bloqueado") && app().tapImage("images/buttonOC.png") &&
               shot("ScreenOlvidoClave") &&
               app().tapImage("images/volver.png") && app().waitForScreen("ScreenLogin") &&
               app().tapImage("images/buttonCP.png") && shot("ScreenChangePass"));
    }

    void student() {
        // Without the menu no later chain could start, so the leg ends here. Each chain that opens
        // a screen finishes with backTo("ScreenMenu"), because the next one begins by tapping an
        // image on that menu.
        if (!(signedIn("lmartinez", "Estudiante1*") && shot("ScreenMenu"))) return;
        (void)(app().tapImage("images/botonMenuControl.png") && app().waitForText("Estudiante") &&
               state("ScreenMenu", "cajon") && app().tap("Estudiante") && app().waitSettled() &&
               state("ScreenMenu", "perfil") && app().tapImage("images/botonMenuControl.png") && app().waitSettled());
        // Tapped by its text in each list, so it has to match the demo data. In the last chain
        // matricula3 is pictured for two subjects: the first row's as the screen's own picture,
        // the other as a state, so it does not overwrite the first.
        const std::string program = "Ingeniería de Sistemas";
        (void)(open("images/notas.png", "notas") && app().tap(program) && shot("notas2") && firstRow() &&
               shot("notas3") && backTo("ScreenMenu"));
        (void)(open("images/promedio.png", "promedio") && app().tap(program) && shot("promedio2") &&
               backTo("ScreenMenu"));
        (void)(open("images/resumen.png", "resumen") && app().tap(program) && shot("resumen2") &&
               backTo("ScreenMenu"));
        (void)(open("images/semaforo.png", "semaforo") && app().tap(program) && shot("semaforo2") &&
               backTo("ScreenMenu"));
        (void)(open("images/horario.png", "horario") && app().tap(program) && shot("horario2") &&
               backTo("ScreenMenu"));
        (void)(open("images/pagos.png", "pagos") && app().tap(program) && shot("pagos2") && firstRow() &&
               shot("pagos3") && backTo("ScreenMenu"));
        (void)(open("images/actualizacion.png", "act_datos") && backTo("ScreenMenu"));
        (void)(open("images/matricula.png", "matricula") && app().tap(program) && shot("matricula2") && firstRow() &&
               shot("matricula3") && backTo("matricula2") && open("images/info.png", "matricula_info") &&
               backTo("matricula2") && app().tap("Inteligencia Artificial*") && app().waitForScreen("matricula3") &&
               state("matricula3", "cruce-sin-cupo") && backTo("ScreenMenu"));
    }

    void teacher() {
        if (!(signedIn("cperez", "Docente1*") && shot("ScreenMenuDocente"))) return;
        (void)(app().tapImage("images/botonMenuControl.png") && app().waitForText("Periodos") &&
               state("ScreenMenuDocente", "cajon") && app().tap("Periodos") && app().waitSettled() &&
               state("ScreenMenuDocente", "periodos") && app().tapImage("images/botonMenuControl.png") &&
               app().waitSettled());
        (void)(open("images/hor_docente.png", "hor_docente") && backTo("ScreenMenuDocente"));
        (void)(open("images/hoy.png", "hoy_docente") && backTo("ScreenMenuDocente"));
        (void)(open("images/list_estudiantes.png", "gru_docente") && firstRow() && shot("gru_docente2") &&
               firstRow() && shot("gru_docente3") && backTo("ScreenMenuDocente"));
        (void)(open("images/asi_docente.png", "asi_docente") && firstRow() && shot("asi_docente2") &&
               backTo("ScreenMenuDocente"));
        (void)(open("images/asis_docente.png", "asis_docente") && firstRow() && shot("asis_docente2") &&
               backTo("ScreenMenuDocente"));
        (void)(open("images/not_docente.png", "ing_notas") && firstRow() && shot("ing_notas2") && firstRow() &&
               shot("ing_notas3") && firstRow() && shot("ing_notas4") && firstRow() && shot("ing_notas5") &&
               app().type("Nota", "9") && app().type("Fallas", "0") && app().waitForText("Nota inválida") &&
               state("ing_notas5", "nota-invalida") && open("images/info.png", "ing_notas_info") &&
               backTo("ScreenMenuDocente"));
    }

    void otherProfiles() { (void)(signedIn("jrodriguez", "Otro1*") && shot("ScreenMenuOtro")); }

    // ---- steps
    // The intro never settles (its old logo turns on every frame): it is
    // taken once it has faded in and its new logo is half-way in.
    bool introLogoShown() {
        if (app().screen() != "intro" || app().services().screens.transitioning()) return false;
        const auto nodes = app().shown();
        const Shown* logo = shownImage(nodes, "images/logonuevo.png");
        return logo && logo->node->alpha() >= 0.5;
    }

    void fresh() {
        // The old app is destroyed first; the assignment below alone would build the new one while
        // the old still runs.
        app_.reset();
        // Launches count up to app/1, app/2 and so on, so a leg finds no user stored by the one
        // before.
        const auto folder = std::filesystem::path(scratch_.filePath("app").toStdString()) / std::to_string(++launches_);
        app_ = std::make_unique<AppDriver>(service_, folder, AppDriver::kFullWindow);
        app_->onProblem = [](const std::string& what) { std::cerr << "tour: " << what << '\n'; };
    }

    // True once the login button is tapped, not once the login succeeded; callers find that out by
    // waiting for their menu.
    bool signedIn(const std::string& user, const std::string& password) {
        fresh();
        return app().waitForScreen("ScreenLogin") && app().type("Usuario", user) &&
               app().type("Contraseña", password) && app().tapImage("images/buttonE.png");
    }

    // A menu option (or any image button) and the screen it opens.
    bool open(const std::string& image, const std::string& identifier) {
        return app().tapImage(image) && shot(identifier);
    }

    bool firstRow() { return app().tapImage("images/rowArrow.png", AppDriver::Pick::First); }

    // Back buttons until the screen shows.
    bool backTo(const std::string& identifier) {
        // Six taps are what the deepest way back takes: from ing_notas_info over ing_notas5, 4, 3,
        // 2 and ing_notas to the menu, one screen per tap. The loop ends after the sixth tap
        // without looking at the screen, so the last line waits for it. A deeper chain needs a
        // higher limit.
        for (int step = 0; step < 6; ++step) {
            if (!app().waitSettled()) return false;
            if (app().screen() == identifier) return true;
            if (!app().tapImage("images/volver.png")) return false;
        }
        return app().waitForScreen(identifier);
    }

    bool shot(const std::string& identifier) { return app().waitForScreen(identifier) && shotNow(identifier); }

    // The identifier is taken as given, without asking the app which screen shows. It joins taken_
    // after the file is written, so a failed save counts as a missing screen.
    bool shotNow(const std::string& identifier) {
        if (!save(out_ / (identifier + ".png"))) return false;
        std::cout << "tour: " << identifier << ": " << app().describe() << '\n';
        taken_.insert(identifier);
        return true;
    }

    // A screen in one of its further states (drawer open, a message shown),
    // kept apart from the one picture per identifier.
    bool state(const std::string& identifier, const std::string& name) {
        // Leaves taken_ alone, so a state never stands in for the screen's own picture. ScreenMenu
        // in state cajon becomes states/ScreenMenu-cajon.png.
        if (!app().waitSettled()) return false;
        std::filesystem::create_directories(out_ / "states");
        if (!save(out_ / "states" / (identifier + "-" + name + ".png"))) return false;
        std::cout << "tour: " << identifier << " (" << name << "): " << app().describe() << '\n';
        return true;
    }

    bool save(const std::filesystem::path& file) {
        if (app().grab().save(QString::fromStdString(file.string()))) return true;
        std::cerr << "tour: cannot write " << file << '\n';
        return false;
    }

    // Valid from the first fresh() until run() resets app_; outside of that the pointer is null.
    [[nodiscard]] AppDriver& app() { return *app_; }

    std::filesystem::path out_;
    // Members are built in this order and destroyed in reverse. The temporary folder must stand
    // before service_, whose constructor is given a path in it, and it is deleted after the app
    // and the service that use it are gone.
    QTemporaryDir scratch_;
    DemoService service_;
    std::unique_ptr<AppDriver> app_;
    int launches_ = 0;
    std::set<std::string> taken_;
};

}  // namespace

int runTour(const std::filesystem::path& out, const std::filesystem::path& demoBinary) {
    return Tour(out, demoBinary).run();
}

}  // namespace e2e
