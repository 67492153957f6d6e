#pragma once

// (Header-only: the test glob compiles *_test.cpp files alone.)
//
// The signed-in student of the record tests with the enrollment and payment
// screens registered as well, and the few helpers these screens need beyond
// reading rows: how the screen just opened came in, the parameters it got,
// the requests sent to one path, the switches and buttons inside a row.

#include <string>
#include <string_view>
#include <vector>

#include "platform/widgets/checkbox.h"
#include "platform/widgets/image_button.h"
#include "screens/student/student_fixture.h"

namespace enrollment_test {

using Json = platform::Json;
using student_test::kEmpty;
using student_test::kProjectUrl;

enum class Came { Instantly, FromRight, FromLeft, Fading };

class EnrollmentTest : public student_test::StudentTest {
protected:
    EnrollmentTest() { screens::registerEnrollmentScreens(sim.registry(), context); }
    ~EnrollmentTest() override {
        // Pending callbacks hold screens that point into this fixture.
        sim.http.dropPending();
        sim.alerts.dropPending();
    }

    // `row` with each key of `changes` set, or removed where the change is null.
    [[nodiscard]] static Json with(Json row, const Json& changes) {
        for (const auto& [key, value] : changes.items()) {
            if (value.is_null()) row.erase(key);
            else row[key] = value;
        }
        return row;
    }

    // ---- navigation
    [[nodiscard]] Came came() {
        auto* screen = sim.screens().current();
        if (!screen || !sim.screens().transitioning()) return Came::Instantly;
        const double x = screen->root().x();
        return x > 0 ? Came::FromRight : x < 0 ? Came::FromLeft : Came::Fading;
    }
    [[nodiscard]] const Json& currentParams() { return sim.screens().current()->params(); }
    // How the screen just opened came in, then where it went with which table.
    void expectOpens(std::string_view identifier, Came how, const Json& params) {
        EXPECT_EQ(came(), how);
        sim.finishTransition();
        ASSERT_EQ(sim.current(), identifier);
        EXPECT_EQ(currentParams(), params);
    }

    // ---- what was sent
    [[nodiscard]] std::vector<platform::HttpRequest> sentTo(std::string_view path) const {
        std::vector<platform::HttpRequest> out;
        const auto prefix = std::string(kProjectUrl) + std::string(path) + "?";
        for (const auto& r : sim.http.requests())
            if (r.url.rfind(prefix, 0) == 0) out.push_back(r);
        return out;
    }
    // Answers the oldest pending request to `path`.
    void answer(std::string_view path, const Json& reply) {
        sim.http.answer(std::string(path) + "?", 200, reply.dump());
        sim.settle();
    }
    void answerText(std::string_view path, std::string body) {
        sim.http.answer(std::string(path) + "?", 200, std::move(body));
        sim.settle();
    }

    // ---- inside rows
    template <class T>
    [[nodiscard]] std::vector<T*> inRow(std::size_t index) {
        std::vector<T*> out;
        collect(const_cast<platform::Node&>(row(index)), out);
        return out;
    }
    // Scrolls row `index` to the top and taps `node` as a finger would.
    void tapInRow(std::size_t index, const platform::Node& node) {
        list()->scrollTo(list()->rowFrame(index).y + list()->contentOffset());
        sim.settle();
        ASSERT_TRUE(sim.tapNode(node));
        sim.settle();
    }

private:
    template <class T>
    static void collect(platform::Node& n, std::vector<T*>& out) {
        if (auto* t = dynamic_cast<T*>(&n)) out.push_back(t);
        for (const auto& child : n.children()) collect(*child, out);
    }
};

}  // namespace enrollment_test
