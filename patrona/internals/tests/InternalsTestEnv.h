#pragma once
// The shared start of the internal-element tests: a fresh state and three sizes with the
// middle one as the base.

#include "patrona/canvas/ViewTransform.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/ui.h"

class ThreeSizeTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        Design().SizeCount = 3;
        Design().BaseSizeIndex = 1;
    }
};

// A board of 200 x 200 pixels showing world 0 .. 20 (10 pixels per cm) for as long as it
// lives.
class ScopedBoard {
public:
    ScopedBoard()
    {
        BoardWindow = &window;
        ViewTransform.SetDeviceRect(0, 0, 200, 200);
        ViewTransform.SetWorldWindow(0, 0, 20, 20, 1);
        InstallBoardHooks();
    }
    ~ScopedBoard() { BoardWindow = nullptr; }
    ScopedBoard(const ScopedBoard&) = delete;
    ScopedBoard& operator=(const ScopedBoard&) = delete;

private:
    platform::Window window;
};
