#pragma once

// (Header-only: the test glob compiles *_test.cpp files alone.)
//
// A signed-in teacher of unit ISIS with the teaching screens registered and a
// stand-in for the teacher menu, plus the few readers only these screens need:
// empty and failed list replies, weekday headers, the checkboxes in a row.

#include <string>

#include "platform/widgets/checkbox.h"
#include "screens/register.h"
#include "screens/screen_fixture.h"

namespace teaching_test {

using screen_test::Came;
using screen_test::Json;
using screen_test::kEmpty;
using screen_test::kProjectUrl;
using screen_test::refusal;
using screen_test::table;
using screen_test::with;

// The checkbox labels byte for byte: a plain "o" followed by the combining
// acute accent U+0301 (UTF-8 CC 81), not the precomposed "ó" (C3 B3).
inline const std::string kAsistio = "Asistio\xCC\x81?: ";
inline const std::string kLlegoTarde = "Llego\xCC\x81 tarde?: ";

class TeachingTest : public screen_test::ScreenFixture {
protected:
    TeachingTest() {
        store.setColorApp(std::string("#2A5DB4"));
        signIn(sim::kTeacher);
        store.setCodUnidad("ISIS");
        screens::registerTeachingScreens(sim.registry(), context);
        standIn("ScreenMenuDocente");
    }

    // A reply that gives a list no rows: the empty-state text, an alert titled `alert`, or neither.
    struct RowlessReply {
        const char* name;
        std::string body;
        bool empty;
        const char* alert;  // null: no alert
    };
    // Opens `screen`, answers its request with the reply's body and checks what shows.
    void expectRowless(const std::string& screen, const Json& params, const RowlessReply& c) {
        SCOPED_TRACE(screen + ": " + c.name);
        const auto alertsBefore = sim.alerts.shown().size();
        open(screen, params);
        sim.http.answer(sim.http.requests().size() - 1, 200, c.body);
        sim.settle();
        EXPECT_EQ(rowCount(), 0u);
        EXPECT_EQ(sim.showsText(kEmpty), c.empty);
        EXPECT_FALSE(sim.alerts.busy());
        ASSERT_EQ(sim.alerts.shown().size(), alertsBefore + (c.alert ? 1 : 0));
        if (c.alert) {
            EXPECT_EQ(sim.alerts.shown().back().title, c.alert);
        }
    }

    // A weekday header: one white text on a dark band.
    [[nodiscard]] bool isDayHeader(std::size_t index) {
        const auto texts = rowTextNodes(index);
        return texts.size() == 1 && texts[0]->color() == platform::Color::rgb(255, 255, 255);
    }
    [[nodiscard]] std::vector<platform::Checkbox*> checkboxes(std::size_t index) {
        return inRow<platform::Checkbox>(index);
    }
};

}  // namespace teaching_test
