#pragma once
// The fixture of the path mark tests: a contour on the board.

#include "patrona/canvas/ViewTransform.h"
#include "patrona/piece/Contour.h"
#include "patrona/piece/tests/PieceTestEnv.h"

// A contour of its own on a board of 10 pixels a unit over 20 by 20 cm.
class BoardContourFixture : public PieceModelFixture {
protected:
    void SetUp() override
    {
        PieceModelFixture::SetUp();
        BoardViewState().ViewTransform.SetDeviceRect(0, 0, 200, 200);
        BoardViewState().ViewTransform.SetWorldWindow(0, 0, 20, 20, 1);
    }
    void TearDown() override
    {
        for (int i = 0; i < contour.GetPointCount(); ++i)
            contour.GetPointAt(i)->DeleteAttached();
        contour.DeleteAll();
        PieceModelFixture::TearDown();
    }
    // n corner points along a zigzag, point i at x = i.
    void Zigzag(int n)
    {
        for (int i = 0; i < n; ++i)
            contour.AppendNewPoint(1.0 + i, i % 2 ? 3.0 : 1.0);
    }
    Ccont contour;
};
