#pragma once

// The first screen of each student record (grades, averages, summary, traffic
// light, schedule): the student's programs. A touch stores the chosen program
// enrolment and person in the configuration record — the person setter
// rebuilds the user token the next screen sends — and opens the record's
// second screen, which reads the program back from the record.

#include <optional>
#include <string>
#include <vector>

#include "core/list_screen.h"

namespace screens {

struct ProgramListLook {
    std::string title;   // "notas" → "images/titulo_notas.png"
    std::string banner;  // "backnotas.jpg" (banner lookup)
    std::string next;    // the record's second screen
};

class ProgramList : public core::ListScreen {
protected:
    ProgramList(core::Context& context, core::Json params, ProgramListLook look);

    // The lines under the program name (the name is always the bold first line):
    // "Programa " + unit + " / Pensum " + curriculum, "Estado: " + status.
    [[nodiscard]] virtual std::vector<std::string> details(const core::Json& r) const;
    // What the touch stores before opening the next screen.
    virtual void remember(const core::Json& r);

    // The program list of the grades record: the stored person body, sent as stored.
    std::optional<core::util::Call> request() override;

private:
    core::Frame frame() override;
    void row(const core::Json& r) override;
    void tapped(const core::Json& r) override;

    ProgramListLook look_;
};

}  // namespace screens
