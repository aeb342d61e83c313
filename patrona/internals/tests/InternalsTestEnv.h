#pragma once
// The shared start of the internal-element tests: a fresh state and three sizes with the
// middle one as the base.

#include "patrona/piece/DesignContext.h"
#include "patrona/testing/PatronaTest.h"

class ThreeSizeTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        Design().SizeCount = 3;
        Design().BaseSizeIndex = 1;
    }
};
