// Replies too large for the console: the check still decodes them whole,
// and the log keeps one bounded line instead of the whole body.

#include <gtest/gtest.h>

#include "core/util/client.h"
#include "core/util/store.h"
#include "core/util/values.h"
#include "sim/sim_fixture.h"

namespace {

// Feeds hand-built replies straight to validateResponse, so no request is made, and then reads the
// simulator's log to see what was kept of each body.
class HugeReplyTest : public sim::SimFixture {
protected:
    // Declared before the client, which is built from it: members are initialised in this order.
    core::util::Store store{sim.dirs.documentsDir(), "https://estado.vostra.test"};
    core::util::Client client{sim.services(), store};
};

TEST_F(HugeReplyTest, IsDecodedWholeAndLoggedByItsStartOnly) {
    const struct {
        const char* name;
        std::size_t padding;
        bool cut;
    } cases[] = {{"small reply: logged as it is", 100, false}, {"8 MB reply: logged by its start", 8u << 20, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, front() below would still be the line logged for the previous case.
        sim.log.clear();
        const std::string body =
            R"({"status":0,"totalRows":1,"response":[{"a":1}],"relleno":")" + std::string(c.padding, 'x') + "\"}";
        const auto outcome = client.validateResponse({.status = 200, .body = body});
        ASSERT_TRUE(outcome);
        EXPECT_EQ(core::util::rowsOf(outcome.data).size(), 1u);
        EXPECT_EQ(core::util::text(outcome.data, "relleno").size(), c.padding);
        ASSERT_FALSE(sim.log.lines().empty());
        const std::string& logged = sim.log.lines().front();
        if (!c.cut) {
            EXPECT_EQ(logged, body);
            continue;
        }
        // The bound is 71680 bytes, against a body of more than 8388608.
        EXPECT_LT(logged.size(), 70u * 1024);
        // Searching backwards from position 0 can only match there, so this is a prefix test.
        EXPECT_EQ(logged.rfind(body.substr(0, 1000), 0), 0u);
        EXPECT_NE(logged.find("(" + std::to_string(body.size()) + " bytes)"), std::string::npos);
    }
}

}  // namespace
