#pragma once
// The base of every Patrona test fixture: settings and files in a fresh temporary
// folder, the headless backend, and the whole program state reset before and after
// each case, so that no case sees what another left behind.

#include <gtest/gtest.h>

#include "patrona/shell/PatronaState.h"
#include "platform/keys.h"
#include "platform/testing/TestEnv.h"

class PatronaTest : public ::testing::Test {
protected:
    // No key stays held from a case that pressed one.
    void SetUp() override
    {
        platform::SetHeldKeyModifiersSource({});
        ResetPatronaState();
    }
    void TearDown() override
    {
        ResetPatronaState();
        platform::SetHeldKeyModifiersSource({});
    }

    platform::testing::TestEnv env{"velmora-patrona"};
};
