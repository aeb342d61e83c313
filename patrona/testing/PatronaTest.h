#pragma once
// The base of every Patrona test fixture: settings and files in a fresh temporary
// folder, the headless backend, and the whole program state reset before and after
// each case, so that no case sees what another left behind.

#include <gtest/gtest.h>

#include "patrona/shell/PatronaState.h"
#include "platform/testing/TestEnv.h"

class PatronaTest : public ::testing::Test {
protected:
    void SetUp() override { ResetPatronaState(); }
    void TearDown() override { ResetPatronaState(); }

    platform::testing::TestEnv env{"velmora-patrona"};
};
