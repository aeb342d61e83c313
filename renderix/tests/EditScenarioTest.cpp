// A made-to-measure document edited as a person edits it, on Qt off-screen: a window with
// the drawing, the variable grid beside it and the in-place editor over a label. The style
// is opened through the file dialog, a dimension dragged, a value typed in place, a variable
// changed in the grid, three undos and a redo, the style saved and opened again; after each
// step every dimension holds, and the steps undone and redone and the file opened again give
// back the object stream and the pixels they had.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "datrix/Dimension.h"
#include "datrix/Variable.h"
#include "platform/testing/ScreenDriver.h"
#include "platform/testing/SourceTree.h"
#include "platform/testing/TestEnv.h"
#include "renderix/devices/ScreenDraw.h"
#include "renderix/devices/WorldDC.h"
#include "renderix/document/AppData.h"
#include "renderix/document/HitTest.h"
#include "renderix/document/RenderixApp.h"
#include "renderix/drawables/DrawDim.h"
#include "datrix/testing/DimensionsHold.h"
#include "renderix/testing/DocumentStream.h"
#include "renderix/ui/DimGrid.h"
#include "renderix/ui/PleqFileDlg.h"
#include "renderix/ui/QREditCtrl.h"
#include "resources/renderix_res/renderix_res.h"

namespace {

using datrix_testing::DimensionsNotHolding;
using platform::MouseEvent;
using renderix::testing::SameStream;
using renderix::testing::Stream;

constexpr int kGridId = 100, kReturn = 0x0D;

// The drawing as the made-to-measure program's view works it: a press on a dimension's line
// and a move drag its value through the solver as one undo step, a double click on its
// label opens the in-place editor, a press on nothing clears the selection; Ctrl+O opens a
// style through the file dialog, Ctrl+S saves it, Ctrl+Z and Ctrl+Y undo and redo.
class Canvas : public platform::Window {
public:
    explicit Canvas(CAppData& doc) : m_doc(doc) {}

    void Bind(const platform::Rect& view)
    {
        m_world.GetScreen()->SetViewPort(this);
        m_world.SetViewPort(view);
        m_world.SetWorldPort(CDblRect(-10, -10, 80, 75));
        m_doc.SetWorldDC(&m_world);
    }
    CQRWorldDC& World() { return m_world; }
    platform::Point Pixel(const CPointType& p) { return m_world.IConv(&p); }

    void OnPaint(platform::DC& dc) override
    {
        const platform::Rect r = GetClientRect();
        dc.FillRect(r, platform::RGB(0, 0, 0));
        m_world.GetScreen()->SetDC(&dc);
        CDblRect all = m_world.GetActualWorldPort();
        m_world.SetInvalidRect(all);
        m_doc.Draw();
        m_world.GetScreen()->SetDC(nullptr);
    }
    void OnMouse(const platform::MouseEvent& e) override
    {
        const CPointType at = m_world.DConv(e.pt);
        switch (e.kind) {
        case MouseEvent::LDown: {
            CDimension* d = DimensionAt(at, CDrawDim::kHitLine);
            if (d == nullptr) {
                m_doc.ClearSelection();
                Invalidate();
                return;
            }
            m_dragged = d;
            m_last = at;
            m_doc.CreateDCMUndo();
            return;
        }
        case MouseEvent::Move:
            if (m_dragged != nullptr && (e.flags & platform::MK_LBUTTON)) {
                const CPointType delta(at.x - m_last.x, at.y - m_last.y, 0);
                m_doc.GetDCM().DragDimension(m_dragged, delta);
                m_last = at;
                Invalidate();
            }
            return;
        case MouseEvent::LUp:
            if (m_dragged != nullptr) {
                m_dragged = nullptr;
                m_doc.EndUndo();
                m_doc.UpdateDimensionGrid();
                Invalidate();
            }
            return;
        case MouseEvent::LDblClk:
            if (CDimension* d = DimensionAt(at, CDrawDim::kHitLabel))
                m_doc.BeginEditDim(this, d);
            return;
        default: return;
        }
    }
    void OnKey(const platform::KeyEvent& e) override
    {
        if (!e.down || !(e.flags & platform::MK_CONTROL))
            return;
        switch (e.vk) {
        case 'O': {
            CPleqFileDlg open(true, "cus", nullptr, platform::OFN_FILEMUSTEXIST, "Styles (*.cus)|*.cus||",
                              this);
            double version = 0;
            if (open.DoModal() == platform::IDOK)
                m_doc.Load(open.GetPathName().c_str(), version);
            break;
        }
        case 'S': m_doc.Save(static_cast<const char*>(m_doc.GetPath())); break;
        case 'Z': m_doc.GetUndo().Undo(); break;
        case 'Y': m_doc.GetUndo().Redo(); break;
        default: return;
        }
        m_doc.UpdateDimensionGrid();
        Invalidate();
    }

private:
    CDimension* DimensionAt(const CPointType& at, int part)
    {
        CHitTest hit(&m_doc);
        if (static_cast<int>(hit.HitAnyObject(at, nullptr, OBJ_BASE, 0)) != 50 ||
            hit.GetDimHit().part != part)
            return nullptr;
        return m_doc.GetDimensionArray()->GetDimension(hit.GetDimHit().index);
    }

    CAppData& m_doc;
    CQRWorldDC m_world;
    CDimension* m_dragged = nullptr;
    CPointType m_last;
};

// The window of the scenario: the drawing on the left, the grid on the right; the grid
// control's notifications go to the grid.
struct Frame : platform::Dialog {
    CDimGrid* grid = nullptr;
    bool OnCommand(int id, int code) override
    {
        if (id == kGridId && grid != nullptr) {
            grid->OnControlNotify(code);
            return true;
        }
        return platform::Dialog::OnCommand(id, code);
    }
};

class EditScenarioTest : public ::testing::Test, protected platform::testing::ScreenDriver {
protected:
    void SetUp() override
    {
        SetUpScreen();
        UseTestClock();
        LoadRenderixRes();
        ASSERT_TRUE(RenderixApp().InitInstance());
        std::filesystem::copy_file(platform::testing::SourceFolder("samples/styles/skirt.cus"), Style());

        platform::DialogTemplate t;
        t.caption = "Style";
        t.rect = {0, 0, 1000, 600};
        t.controls.push_back({kGridId, platform::ControlKind::Grid, "", {720, 0, 1000, 600}});
        frame.grid = &grid;
        ASSERT_TRUE(frame.CreateIndirect(t, nullptr));
        grid.Attach(frame.GetDlgItem(kGridId));
        grid.CreateEmptyGrid();
        platform::DialogTemplate view;
        view.child = true;
        view.rect = {0, 0, 720, 600};
        ASSERT_TRUE(canvas.CreateWindowFrom(view, &frame));
        canvas.Bind(platform::Rect{0, 0, 720, 600});
        doc.SetGrid(&grid);
        doc.SetEditControl(&editor);
        Pump();
    }
    void TearDown() override
    {
        editor.Terminate();
        canvas.DestroyWindow();
        frame.DestroyWindow();
        CheckScreenAnswers();
        TearDownScreen();
    }
    std::string Style() { return env.Path("skirt.cus"); }

    CDimension* DimOfType(ObjectType type)
    {
        for (int i = 0; i < doc.GetDimensionArray()->GetSize(); ++i)
            if (doc.GetDimensionArray()->GetDimension(i)->GetType() == type)
                return doc.GetDimensionArray()->GetDimension(i);
        return nullptr;
    }
    // A point of a dimension's line a quarter along, away from its label and arrows.
    platform::Point OnLine(CDimension* d)
    {
        CDrawDim* part = DrawPartOf(d);
        const CPointType& a = part->GetStart();
        const CPointType& b = part->GetEnd();
        return canvas.Pixel(CPointType(a.x + (b.x - a.x) / 4, a.y + (b.y - a.y) / 4, 0));
    }
    void Mouse(MouseEvent::Kind kind, platform::Point at, unsigned flags = 0)
    {
        ASSERT_TRUE(platform::qt::SendMouse(canvas, kind, at, flags));
    }
    // A press on the canvas's empty corner: nothing stays selected, so the pictures show the
    // drawing alone.
    platform::Bitmap Shot()
    {
        m_now += 1000;
        Mouse(MouseEvent::LDown, {4, 4}, platform::MK_LBUTTON);
        Mouse(MouseEvent::LUp, {4, 4});
        return GrabWidgetOf(canvas);
    }
    void Key(int vk, unsigned flags = platform::MK_CONTROL) { ASSERT_TRUE(KeyTo(canvas, vk, flags)); }

    platform::testing::TestEnv env{"velmora-renderix-scenario"};
    CAppData doc;
    CDimGrid grid;
    CQREditCtrl editor;
    Frame frame;
    Canvas canvas{doc};
};

}  // namespace

TEST_F(EditScenarioTest, ADragATypedValueAndAGridValueAreUndoneRedoneSavedAndOpenedAgain)
{
    AnswerFileDialog(Style());
    Key('O');
    ASSERT_EQ(doc.IsValid(), 1);
    ASSERT_EQ(doc.GetElements()->GetSize(), 3);
    EXPECT_GT(grid.GetRowCount(), 1);
    EXPECT_EQ(DimensionsNotHolding(doc), "");
    struct State {
        std::string stream;
        platform::Bitmap shot;
        std::vector<std::string> rows;  // the grid's names and values
    };
    auto rows = [this] {
        std::vector<std::string> out;
        for (int r = 1; r <= grid.GetRowCount(); ++r)
            out.push_back(grid.GetValueRowCol(r, CDimGrid::kNameCol) + "=" +
                          grid.GetValueRowCol(r, CDimGrid::kValueCol));
        return out;
    };
    std::vector<State> states;
    auto record = [&](const char* step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(DimensionsNotHolding(doc), "");
        EXPECT_EQ(std::string(doc.GetDCM().GetStatusLine()).find("could not be solved"), std::string::npos)
            << doc.GetDCM().GetStatusLine();
        states.push_back({Stream(doc), Shot(), rows()});
        ShotOf(frame, "edit-scenario-" + std::to_string(states.size()));
        if (states.size() > 1) {
            EXPECT_FALSE(states.back().stream == states[states.size() - 2].stream);
            EXPECT_GT(ChangedPixels(states.back().shot, states[states.size() - 2].shot), 0);
        }
    };
    record("opened");
    const int records = doc.GetUndo().GetStack().GetSize();

    // The waistband's length (the waist's one dimension of the variable alone) dragged 40
    // pixels to the right, in two moves.
    auto band = [this] {
        for (int i = 0; i < doc.GetDimensionArray()->GetSize(); ++i) {
            CDimension* d = doc.GetDimensionArray()->GetDimension(i);
            if (d->GetType() == OBJ_DIMX && d->GetVariable())
                return d;
        }
        return static_cast<CDimension*>(nullptr);
    };
    CDimension* bandDim = band();
    ASSERT_NE(bandDim, nullptr);
    const double bandBefore = bandDim->GetDimLength();
    const platform::Point from = OnLine(bandDim);
    m_now += 1000;
    Mouse(MouseEvent::Move, from);
    Mouse(MouseEvent::LDown, from, platform::MK_LBUTTON);
    Mouse(MouseEvent::Move, {from.x + 20, from.y}, platform::MK_LBUTTON);
    Mouse(MouseEvent::Move, {from.x + 40, from.y}, platform::MK_LBUTTON);
    Mouse(MouseEvent::LUp, {from.x + 40, from.y});
    Pump();
    const CPointType dragged = canvas.World().DConv({from.x + 40, from.y});
    const CPointType pressed = canvas.World().DConv(from);
    bandDim = band();
    EXPECT_NEAR(bandDim->GetDimLength(), bandBefore + (dragged.x - pressed.x), 1e-6);
    ASSERT_NE(bandDim->GetVariable(), nullptr);
    EXPECT_NEAR(bandDim->GetVariable()->GetValue(), bandDim->GetDimLength(), 1e-6);
    EXPECT_EQ(doc.GetUndo().GetStack().GetSize(), records + 1);
    record("the waistband dragged");

    // 58 typed over the back's straight dimension's label.
    CDimension* straight = DimOfType(OBJ_DIMXY);
    ASSERT_NE(straight, nullptr);
    m_now += 1000;
    Mouse(MouseEvent::LDblClk, canvas.Pixel(DrawPartOf(straight)->GetLabelLocation()), platform::MK_LBUTTON);
    Mouse(MouseEvent::LUp, canvas.Pixel(DrawPartOf(straight)->GetLabelLocation()));
    Pump();
    ASSERT_EQ(editor.IsActive(), 1);
    for (int vk : {'5', '8'})
        ASSERT_TRUE(KeyTo(editor, vk));
    ASSERT_TRUE(KeyTo(editor, kReturn));
    EXPECT_EQ(editor.IsActive(), 0);
    EXPECT_NEAR(DimOfType(OBJ_DIMXY)->GetDimLength(), 58, 1e-6);
    record("58 typed in place");

    // The skirt's length set to 62 in the grid.
    CVariable* length = DimOfType(OBJ_DIMY)->GetVariable();
    ASSERT_NE(length, nullptr);
    ASSERT_TRUE(platform::qt::TypeInCell(*frame.GetDlgItem(kGridId), grid.GetVarRowIndex(length),
                                         CDimGrid::kValueCol, "62"));
    Pump();
    EXPECT_NEAR(DimOfType(OBJ_DIMY)->GetDimLength(), 62, 1e-6);
    record("the length set in the grid");
    EXPECT_EQ(doc.GetUndo().GetStack().GetSize(), records + 3);

    // Three undos back to the opened style, step by step; a redo gives the drag back.
    for (int k = 2; k >= 0; --k) {
        SCOPED_TRACE("undo to state " + std::to_string(k));
        Key('Z');
        EXPECT_EQ(DimensionsNotHolding(doc), "");
        EXPECT_TRUE(SameStream(Stream(doc), states[k].stream));
        EXPECT_EQ(ChangedPixels(Shot(), states[k].shot), 0);
        EXPECT_EQ(rows(), states[k].rows);
    }
    EXPECT_EQ(rows(), (std::vector<std::string>{"Waist=68", "Hip=94", "SkirtLength=60"}));
    Key('Y');
    EXPECT_EQ(DimensionsNotHolding(doc), "");
    EXPECT_TRUE(SameStream(Stream(doc), states[1].stream));
    EXPECT_EQ(ChangedPixels(Shot(), states[1].shot), 0);
    EXPECT_EQ(rows(), states[1].rows);
    EXPECT_NEAR(band()->GetDimLength(), bandBefore + (dragged.x - pressed.x), 1e-6);

    // Saved over the opened file and opened again: the same stream and picture.
    Key('S');
    CAppData read;
    double version = 0;
    ASSERT_EQ(read.Load(Style().c_str(), version), 1);
    EXPECT_TRUE(SameStream(Stream(read), states[1].stream));
    AnswerFileDialog(Style());
    Key('O');
    EXPECT_EQ(doc.GetUndo().GetStack().GetSize(), 0);
    EXPECT_EQ(DimensionsNotHolding(doc), "");
    EXPECT_TRUE(SameStream(Stream(doc), states[1].stream));
    EXPECT_EQ(ChangedPixels(Shot(), states[1].shot), 0);
}
