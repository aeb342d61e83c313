#pragma once
// Fixture of the output tests that draw the board's world: 60 by 40 cm on 600 by 400 pixels
// from (20, 20), the board's world window the same.

#include "patrona/canvas/ViewTransform.h"
#include "patrona/testing/PatronaTest.h"

class BoardWorldTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        BoardViewState().ViewTransform.SetDeviceRect(20, 20, 620, 420);
        BoardViewState().ViewTransform.SetWorldWindow(0, 0, 60, 40, 1);
        double* window = BoardViewState().BoardWorldWindow;
        window[0] = 0;
        window[1] = 0;
        window[2] = 60;
        window[3] = 40;
    }
};
