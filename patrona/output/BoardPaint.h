#pragma once
// The board's piece pass draws each piece that needs redrawing through a drawer that
// gathers the device box of what it draws (the output layer's bounds), from which the
// piece's world bounds are set afterwards; long drawings let the board show its
// off-screen picture now and then.

#include "patrona/output/DCDrawTarget.h"

class CBoundsRecordingDC : public CDCDrawTarget {
public:
    explicit CBoundsRecordingDC(platform::DC* dc);
    void LineToWorld(double x, double y, int splineVertex) override;
    void LineTo(int x, int y) override;
    void MoveToWorld(double x, double y) override;
    void MoveTo(int x, int y) override;
    int ShowProgress() override;
};

// A fill mode has nothing to fill with: the first material has no picture loaded, nor
// the current material, and the design holds at most one material. The paint then falls
// back to outlines.
bool NoFabricPicture();
