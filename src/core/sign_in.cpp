#include "core/sign_in.h"

#include <filesystem>

#include "core/context.h"
#include "core/util/values.h"
#include "platform/runtime.h"

namespace core {

namespace {
constexpr std::string_view kCodPerfil = "cod_perfil", kIndDefecto = "ind_defecto";
constexpr platform::Millis kNextStep{1};
}  // namespace

std::string photoUrl(const Context& context) {
    std::string base = context.store.getProjectUrl().value_or(std::string());
    static constexpr std::string_view kServices = "/services";
    for (auto pos = base.find(kServices); pos != std::string::npos; pos = base.find(kServices, pos)) {
        base.erase(pos, kServices.size());
    }
    const std::string n = util::pathSegment(context.store.getNumIdentificacion().value_or("0"));
    return base + "/images/dynamic/foto/1/" + n + "/" + n + ".jpg?width=150";
}

std::string photoPath(const Context& context) { return context.services.dirs.tempDir() + "/" + kPhotoFile; }

void fetchImagePhoto(Context& context, std::function<void()> done, std::function<void()> failed) {
    context.client.setBusy(true);
    const platform::HttpRequest request{.method = "GET", .url = photoUrl(context), .headers = {}, .body = {}};
    const std::string path = photoPath(context);
    (void)context.services.http.download(
        request, path, [&context, path, done = std::move(done), failed = std::move(failed)](platform::HttpReply reply) {
            context.client.setBusy(false);
            if (!reply.reached()) return context.client.validateInternet(failed);
            if (!reply.success() || reply.saveFailed) {
                // No photo for this person (or none we could keep): an older
                // file must not show another user's face. The photo is only
                // shown in the drawer, so signing in goes on without it.
                std::error_code ec;
                std::filesystem::remove(path, ec);
            }
            context.services.runtime.post(kNextStep, done);
        });
}

std::string menuFor(const std::string& codPerfil) {
    if (codPerfil == "1") return "ScreenMenu";
    if (codPerfil == "3") return "ScreenMenuDocente";
    return "ScreenMenuOtro";
}

bool routeProfiles(Context& context, const platform::Json& reply) {
    for (const auto& row : util::responseRows(reply)) {
        if (!util::truthy(row, kIndDefecto)) continue;
        // The first default row decides both the menu and the stored code, so
        // the menu shown and the profile its requests carry always agree.
        const std::string code = util::text(row, kCodPerfil);
        context.services.screens.open(menuFor(code), platform::Transition::Back);
        context.store.setCodPerfil(code);
        return true;
    }
    return false;
}

}  // namespace core
