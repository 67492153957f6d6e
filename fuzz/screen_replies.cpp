// Every registered screen's reply handling fed arbitrary bytes, and what a
// user does next. The first byte picks the screen (in the registry's sorted
// order; one value past the last runs the start-up instead); the rest is the
// body of every reply. How the user goes on (which node is tapped, how
// replies and downloads arrive) follows from the first byte's high values and
// the input's length, so the seeds (real replies) stay whole.
//
// A screen is opened for a signed-in person (with the parameter table its
// parent would give, for the screens that need one), and then, a few rounds
// over: every text field is filled, every pending request answered (updates
// and sign-in, password and recovery replies included, a download with its
// status), the clock runs on, open alerts are answered with their first
// button, and one visible row, button or checkbox is tapped — so the
// requests a tap sends meet the same bytes. The start-up runs the whole
// chain (lookup, status, colour, photo, profiles) with every step answered
// so. Nothing may crash, throw, leak or hang, whatever the replies hold.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/app_main.h"
#include "fuzz_support.h"
#include "platform/node.h"
#include "platform/widgets/checkbox.h"
#include "platform/widgets/image_button.h"
#include "platform/widgets/table_view.h"
#include "screens/register.h"

namespace {

using platform::Json;

// The tables the parent screens give, for the screens that read one (an
// update screen opened without it sends nothing to update).
const std::map<std::string, Json>& parameterTables() {
    static const std::map<std::string, Json> tables = {
        {"ing_notas5",
         {{"id_tercero", 7781}, {"nom_largo", "ACOSTA RUIZ LAURA"}, {"id_alum_programa", 9931},
          {"cod_alumno", "Código: 20191034"}, {"id_grupo", 3107}, {"num_nota", 2}, {"not_peso", "Parcial 2"},
          {"cod_unidad", "ISIS"}, {"val_nota", 4.5}, {"num_fallas", 2}, {"obs_nota", "Buen trabajo"},
          {"fal_pierde", 12.8}, {"ind_entregado", false}, {"est_fec_nota", true}, {"ind_dig_docente", true},
          {"val_posibles", "VALNUM"}}},
        {"asi_docente2", {{"id_grupo", 3107}, {"id_horario", 88}}},
        {"asis_docente2", {{"cod_unidad", "ISIS"}, {"cod_pensum", 2019}, {"cod_periodo", "2025-1"}, {"id_tercero", 412}}},
        {"matricula3",
         {{"ind_pro_realizado", "0"}, {"cod_periodo", "2025-1"}, {"cod_unidad", "ISIS"}, {"cod_pensum", 2019},
          {"cod_materia", "ISIS-2304"}, {"id_alum_programa", 902}, {"id_tem_matricula", 7001}}},
        {"ScreenChangePass", {{"nom_usuario", "aperez"}, {"pas_usuario", "clave"}}},
    };
    return tables;
}

// Everything a finger can act on, in tree order: list rows, image buttons, checkboxes.
void actionable(platform::Node& node, std::vector<platform::Node*>& out) {
    if (auto* table = dynamic_cast<platform::TableView*>(&node)) {
        for (std::size_t i = 0; i < table->rowCount(); ++i) out.push_back(&table->rowContent(i));
        return;
    }
    if (dynamic_cast<platform::ImageButton*>(&node) || dynamic_cast<platform::Checkbox*>(&node)) {
        out.push_back(&node);
        return;
    }
    for (const auto& child : node.children()) actionable(*child, out);
}

// Taps the `pick`-th visible actionable node of the current screen, if any.
void tapSomething(sim::Sim& sim, std::uint8_t pick) {
    auto* screen = sim.screens().current();
    if (!screen) return;
    std::vector<platform::Node*> nodes;
    actionable(screen->root(), nodes);
    std::vector<platform::RectF> visible;
    for (auto* node : nodes) {
        if (const auto rect = sim.visibleRect(*node)) visible.push_back(*rect);
    }
    if (visible.empty()) return;
    const auto& rect = visible[pick % visible.size()];
    sim.tapAt({rect.x + rect.width / 2, rect.y + rect.height / 2});
}

// Answers every request that is pending now (those its handlers send wait
// for the next round): replies with `status`, downloads as the plan says.
void answerPending(sim::Sim& sim, const std::string& body, std::uint8_t plan) {
    const int status = (plan & 1) ? 500 : 200;
    for (std::size_t i = 0, n = sim.http.pendingCount(); i < n && sim.http.pendingCount() > 0; ++i) {
        const bool download = sim.http.pending().front().method == "GET";
        platform::HttpReply reply{.status = status, .body = body};
        if (download && (plan & 2)) reply.saveFailed = true;  // a photo we could not keep
        if ((plan & 4) && i == 0) reply = {.error = platform::NetError::TimedOut, .errorText = "timed out"};
        sim.http.reply("", std::move(reply));
    }
}

void closeAlerts(sim::Sim& sim) {
    for (int i = 0; i < 4 && !sim.alerts.open().empty(); ++i) {
        const auto open = sim.alerts.open().back();
        // "Salir" ends the app: the first button lets the flow go on.
        sim.alerts.press(open.buttons.empty() ? "OK" : open.buttons.front());
    }
}

// Types the start of the input into every field shown, as a user would.
void fillFields(sim::Sim& sim, const std::string& body) {
    const std::string typed = body.empty() ? std::string("1") : body.substr(0, 16);
    // By index: an edit may change what is shown.
    for (std::size_t i = 0; i < sim.fields().size(); ++i) {
        sim.fields()[i]->userEdited(typed);
        sim.settle();
    }
}

void userRounds(fuzz::SignedIn& run, const std::string& body, std::uint8_t plan) {
    for (int round = 0; round < 4; ++round) {
        fillFields(run.sim, body);
        answerPending(run.sim, body, std::uint8_t(plan >> 3));
        run.sim.advance(3000);
        closeAlerts(run.sim);
        run.sim.advance(600);
        tapSomething(run.sim, std::uint8_t(plan + round * 7));
        run.sim.advance(600);
    }
    answerPending(run.sim, body, plan);
    run.sim.advance(3000);
}

// The start-up over the signed-in record (or a signed-out one), every step
// answered with the input.
void startUp(const std::string& body, std::uint8_t plan) {
    fuzz::SignedIn run;
    if (plan & 1) run.store.setJsonUsuario("-1");
    core::App app(run.sim.services(), run.sim.registry(), run.settings);
    app.registerScreens = screens::registerAllScreens;
    app.start();
    for (int step = 0; step < 8; ++step) {
        answerPending(run.sim, body, std::uint8_t(plan >> 1));
        run.sim.advance(3000);
        closeAlerts(run.sim);
    }
    run.sim.http.dropPending();
    run.sim.alerts.dropPending();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto& ids = fuzz::screenIdentifiers();
    const std::size_t pick = data[0] % (ids.size() + 1);
    const auto plan = std::uint8_t(data[0] / (ids.size() + 1) + 5 * (size % 51));
    const std::string body(fuzz::asText({data + 1, size - 1}));
    if (pick == ids.size()) {
        startUp(body, plan);
        return 0;
    }
    const std::string& identifier = ids[pick];
    fuzz::SignedIn run;
    const auto params = parameterTables().find(identifier);
    if (!run.sim.openScreen(identifier, params == parameterTables().end() ? Json() : params->second)) return 0;
    userRounds(run, body, plan);
    return 0;
}
