#pragma once
// A board of its own with the editing tools installed, driven by scripted mouse and key
// events at world points: the start of the tool and command tests that work the way a
// user's clicks arrive.

#include <memory>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/commands/EditCommands.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/edittools/EditTools.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/clock.h"
#include "platform/ui.h"

class BoardEventTest : public PatronaTest {
protected:
    // The board's client is 240 x 240 pixels; the world window 0..60 maps onto its inner
    // 200 pixels (10 pixels every 3 cm).
    void SetUp() override
    {
        PatronaTest::SetUp();
        InstallBoardHooks();
        InstallEditTools();
        platform::SetMillisecondsOfDaySource([this] { return m_now; });
        m_board = std::make_unique<CBoard>();
        ASSERT_TRUE(m_board->Create({0, 0, 240, 240}, nullptr));
        BoardViewState().ViewTransform.SetWorldWindow(0, 0, 60, 60, 1);
        BoardViewState().ViewTransform.GetWorldWindow(
            BoardViewState().BoardWorldWindow[0], BoardViewState().BoardWorldWindow[1],
            BoardViewState().BoardWorldWindow[2], BoardViewState().BoardWorldWindow[3]);
    }
    void TearDown() override
    {
        m_board.reset();
        PatronaTest::TearDown();
    }
    static int Dx(double x) { return BoardViewState().ViewTransform.WorldToDeviceX(x); }
    static int Dy(double y) { return BoardViewState().ViewTransform.WorldToDeviceY(y); }
    void SendAt(platform::MouseEvent::Kind kind, int x, int y, unsigned flags = 0)
    {
        platform::MouseEvent e;
        e.kind = kind;
        e.pt = {x, y};
        e.flags = flags;
        m_board->OnMouse(e);
    }
    void Send(platform::MouseEvent::Kind kind, double x, double y, unsigned flags = 0)
    {
        SendAt(kind, Dx(x), Dy(y), flags);
    }
    // Move, press and release of the left button at one world point (a second apart
    // from the last, so never a double click).
    void Click(double x, double y, unsigned flags = 0) { Drag(x, y, x, y, flags); }
    // Press at one world point, move to and release at another.
    void Drag(double x0, double y0, double x1, double y1, unsigned flags = 0)
    {
        using platform::MouseEvent;
        m_now += 1000;
        Send(MouseEvent::Move, x0, y0, flags);
        Send(MouseEvent::LDown, x0, y0, flags | platform::MK_LBUTTON);
        Send(MouseEvent::Move, x1, y1, flags | platform::MK_LBUTTON);
        Send(MouseEvent::LUp, x1, y1, flags);
    }
    void RightClick(double x, double y)
    {
        using platform::MouseEvent;
        m_now += 1000;
        Send(MouseEvent::Move, x, y);
        Send(MouseEvent::RDown, x, y, platform::MK_RBUTTON);
        Send(MouseEvent::RUp, x, y);
    }
    // The tools' steps go to the undo manager and their abandoned steps come back through
    // the Edit menu's Undo, as in the program.
    static void RouteUndo()
    {
        ToolHandlers().mainCommand = [](int id) { RunEditCommand(id); };
        ModelHooks().SavePieceForUndo = [](int index, int kind, Celement* piece) {
            GetUndoManager()->SavePiece(index, kind, piece);
        };
    }
    void Key(int vk, unsigned flags = 0)
    {
        platform::KeyEvent e;
        e.vk = vk;
        e.down = true;
        e.flags = flags;
        m_board->OnKey(e);
    }

    std::unique_ptr<CBoard> m_board;
    int m_now = 100000;
};
