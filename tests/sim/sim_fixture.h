#pragma once

// The fixture screen tests share: one fresh simulated platform per test.

#include <gtest/gtest.h>

#include "sim/sim.h"

namespace sim {

class SimFixture : public ::testing::Test {
protected:
    Sim sim;
};

}  // namespace sim
