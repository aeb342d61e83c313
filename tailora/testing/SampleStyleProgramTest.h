// The sample style open in the program, with the properties bar whose pages the scenarios
// fill and apply.
#pragma once

#include <gtest/gtest.h>

#include "tailora/bars/PropertiesBar.h"
#include "tailora/testing/TailoraProgramTest.h"

namespace tailoratest {

class SampleStyleProgramTest : public TailoraProgramTest {
protected:
    void SetUp() override
    {
        TailoraProgramTest::SetUp();
        Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
        bar = dynamic_cast<tailora::CPropertiesBar*>(main->Bar(32843));
        ASSERT_NE(bar, nullptr);
    }

    tailora::CPropertiesBar* bar = nullptr;
};

}  // namespace tailoratest
