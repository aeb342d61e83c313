/*
 * Scripts the construction tools through a real board: a test adds a piece, sends presses in world
 * coordinates and reads the outline back as plain pairs. Set-up routes three things through the
 * fixture: the clock, the saving of pieces for undo, and the tools' questions. Each press goes
 * through the board's view transform to device coordinates and into its mouse handler, so the
 * world window has to be set before the first one. Questions asked on the way are logged in
 * m_questions and answered from m_answers, which a test fills before the press that asks.
 */
#pragma once
// A board of 240 x 240 pixels over the world square 0..100 with the construction tools
// installed, pieces built from corner lists, presses scripted as mouse events, and the
// tools' questions answered from a queue.

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/ToolCommands.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/edittools/EditTools.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/clock.h"
#include "patrona/testing/PieceBuilder.h"

class ConstructionToolTest : public PatronaTest {
protected:
    using P = std::pair<double, double>;

    void SetUp() override
    {
        PatronaTest::SetUp();
        InstallBoardHooks();
        InstallEditTools();
        // Each reading is a second later than the one before, starting at 1000, so two scripted
        // presses never look close together in time.
        platform::SetMillisecondsOfDaySource([this] { return m_now += 1000; });
        // As the program does: pieces added to the design are recorded for undo.
        ModelHooks().SavePieceForUndo = [](int index, int kind, Celement* piece) {
            GetUndoManager()->SavePiece(index, kind, piece);
        };
        ToolHandlers().question = [this](int id) {
            m_questions.push_back(id);
            // With the queue empty the answer is 6, so a test queues answers just for the
            // questions it wants answered otherwise. The id is logged first, in either case.
            if (m_answers.empty())
                return 6;
            const int answer = m_answers.front();
            m_answers.pop_front();
            return answer;
        };
        m_board = std::make_unique<CBoard>();
        ASSERT_TRUE(m_board->Create({0, 0, 240, 240}, nullptr));
        BoardViewState().ViewTransform.SetWorldWindow(0, 0, 100, 100, 1);
    }
    void TearDown() override
    {
        // The board goes before the base class tears down what lies beneath it.
        m_board.reset();
        PatronaTest::TearDown();
    }
    // A closed piece on the board through the corners, made current.
    Celement* AddPiece(const std::vector<P>& corners)
    {
        return PieceBuilder(corners).SyncSizes().OnBoard().Current().Add();
    }
    void Mouse(platform::MouseEvent::Kind kind, double x, double y, unsigned flags)
    {
        platform::MouseEvent e;
        e.kind = kind;
        e.pt = {BoardViewState().ViewTransform.WorldToDeviceX(x),
                BoardViewState().ViewTransform.WorldToDeviceY(y)};
        e.flags = flags;
        m_board->OnMouse(e);
    }
    void Press(double x, double y, unsigned flags = 0)
    {
        // The button flag is set for the press and absent from the release, as in Windows mouse
        // messages, while the caller's extra flags go with both.
        Mouse(platform::MouseEvent::LDown, x, y, flags | platform::MK_LBUTTON);
        Mouse(platform::MouseEvent::LUp, x, y, flags);
    }
    static std::vector<P> Points(const Ccont& contour, int size = -1)
    {
        std::vector<P> out;
        for (int i = 0; i < contour.GetPointCount(); ++i) {
            double x = 0, y = 0;
            // A negative size reads the design's base size; 0 and up pick a size by its index.
            contour.GetPointAt(i)->GetXYAtSize(size < 0 ? Design().BaseSizeIndex : size, &x, &y);
            out.emplace_back(x, y);
        }
        return out;
    }
    static int Steps() { return GetUndoManager()->GetStepCount(); }

    std::unique_ptr<CBoard> m_board;
    int m_now = 0;
    std::deque<int> m_answers;
    std::vector<int> m_questions;
};

// Points compared within a micrometre.
#define EXPECT_POINTS_NEAR(actual, expected)                                   \
    do {                                                                       \
        const auto& a_ = (actual);                                             \
        const auto& e_ = (expected);                                           \
        ASSERT_EQ(a_.size(), e_.size());                                       \
        for (size_t i_ = 0; i_ < a_.size(); ++i_) {                            \
            EXPECT_NEAR(a_[i_].first, e_[i_].first, 1e-4) << "point " << i_;   \
            EXPECT_NEAR(a_[i_].second, e_[i_].second, 1e-4) << "point " << i_; \
        }                                                                      \
    } while (0)
