// A pattern maker has drawn a pocket as a piece of its own lying on the yoke. The pocket
// goes into the yoke as an internal contour (Pieces > Move piece into enclosing piece),
// comes out again as a piece (the contour clicked with the select tool, Internals >
// Internal contour to piece), and its notch then gets a contour point of its own (Points >
// Notches to points). The board shows each change; the saved designs keep the pocket's
// points and grading through the round trip and the notch on its point in every size.
#include <cmath>
#include <string>
#include <vector>

#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/SampleDesign.h"
#include "patrona/dialogs/PieceScopeDlg.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/testing/PieceBuilder.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/qt/QtBackend.h"

namespace {

class ProgramScenarioPieceConversion : public ProgramScreenTest {
protected:
    // The sample with a yoke beside it and a graded pocket on the yoke: the pocket grows
    // by 0.5 to the right and up per size, and carries a notch half-way up its left side.
    std::string WriteDesign()
    {
        BuildSampleDesign();
        PieceBuilder().Box(200, 0, 240, 40).Name("Yoke").Grade(1).SyncSizes().OnBoard().Add();
        Celement* pocket =
            PieceBuilder().Box(210, 10, 220, 20).Name("Pocket").Grade(1).SyncSizes().OnBoard().Add();
        const int base = Design().BaseSizeIndex;
        for (int s = 0; s < Design().SizeCount; ++s) {
            const double step = 0.5 * (s - base);
            pocket->GetPointAt(1)->SetYAtSize(s, 20 + step);
            pocket->GetPointAt(2)->SetXAtSize(s, 220 + step);
            pocket->GetPointAt(2)->SetYAtSize(s, 20 + step);
            pocket->GetPointAt(3)->SetXAtSize(s, 220 + step);
        }
        NotchSpec spec;
        spec.point = pocket->GetPointAt(0);
        spec.x = 210;
        spec.y = 15;
        spec.fillSizes = Design().SizeCount;
        auto* notch = new Cnotch(spec);
        notch->Length = 0.6;
        pocket->GetPointAt(0)->GetNotches().Add(notch);
        for (int s = 0; s < Design().SizeCount; ++s)
            notch->FirstSetShape.PointDistance.SetAt(s, 5.0 + 0.25 * (s - base));
        pocket->InvalidatePaths();
        UpdateContourNotches(*pocket, 0);
        const std::string path = env.Path("pocket.dsn");
        EXPECT_EQ(SaveDesignFile(path, SaveScopeDesign, 0, 1), 1);
        return path;
    }
    // Every size's place of every point of a contour, in order.
    static std::vector<Cpoint_type> Places(const Ccont& contour)
    {
        std::vector<Cpoint_type> places;
        for (int i = 0; i < contour.GetPointCount(); ++i)
            for (int s = 0; s < Design().SizeCount; ++s)
                places.push_back(PositionAt(*contour.GetPointAt(i), s));
        return places;
    }
    static void ExpectSamePlaces(const std::vector<Cpoint_type>& a, const std::vector<Cpoint_type>& b)
    {
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_NEAR(a[i].x, b[i].x, 1e-6) << i;
            EXPECT_NEAR(a[i].y, b[i].y, 1e-6) << i;
        }
    }
    static CspContour* ContourOf(const Celement& piece)
    {
        for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
            if (auto* c = dynamic_cast<CspContour*>(s))
                return c;
        return nullptr;
    }
    static int GroupOrdinal(const std::string& name)
    {
        const Celement* piece = PieceNamed(name);
        return piece ? GetGroupOrdinal(Design().PieceArray->IndexOfExact(piece)) : -1;
    }
};

TEST_F(ProgramScenarioPieceConversion, APocketGoesIntoTheYokeComesOutAgainAndItsNotchGetsAPoint)
{
    Start(WriteDesign());
    const int pieces = Design().PieceArray->GetCount(1);
    ASSERT_NE(PieceNamed("Pocket"), nullptr);
    const std::vector<Cpoint_type> pocket = Places(*PieceNamed("Pocket"));
    ClickCell(GroupOrdinal("Pocket"));
    ASSERT_EQ(GetCurrentPiece(), PieceNamed("Pocket"));
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));

    // Into the yoke: one piece fewer, the yoke current with the pocket as its contour.
    const platform::Bitmap apart = GrabBoard();
    ASSERT_TRUE(Choose({"Pieces", "Move piece into enclosing piece"}));
    ASSERT_EQ(Design().PieceArray->GetCount(1), pieces - 1);
    EXPECT_EQ(PieceNamed("Pocket"), nullptr);
    ASSERT_EQ(GetCurrentPiece(), PieceNamed("Yoke"));
    CspContour* contour = ContourOf(*PieceNamed("Yoke"));
    ASSERT_NE(contour, nullptr);
    ExpectSamePlaces(Places(contour->Contour()), pocket);
    EXPECT_GT(ChangedPixels(apart, GrabBoard()), 20) << "the pocket shows as the yoke's contour";
    Shot("conversion-into-yoke");
    const std::string moved = env.Path("moved.dsn");
    ASSERT_TRUE(SaveAs(moved));

    // Out again: the contour clicked at its corner, then made a piece of its own.
    ASSERT_TRUE(Choose({"Tools", "Select"}));
    const Cpoint_type corner = BasePosition(*contour->GetPointAt(2));
    Click(corner.x, corner.y);
    ASSERT_NE(contour->GetSelection(), 0) << "the click selects the contour";
    const platform::Bitmap inside = GrabBoard();
    ASSERT_TRUE(Choose({"Internals", "Internal contour to piece"}));
    ASSERT_EQ(Design().PieceArray->GetCount(1), pieces);
    EXPECT_EQ(ContourOf(*PieceNamed("Yoke")), nullptr);
    Celement* out = Design().PieceArray->GetAt(pieces - 1);
    ExpectSamePlaces(Places(*out), pocket);
    EXPECT_TRUE(out->IsClockwise());
    EXPECT_NE(out->FindBaseLine(), nullptr);
    EXPECT_GT(ChangedPixels(inside, GrabBoard()), 20) << "the new piece shows";
    ASSERT_EQ(out->GetPointAt(0)->GetNotches().GetSize(), 1) << "the notch came along";

    // The notch gets a point: the new piece chosen as the scope's current piece.
    ClickCell(GetGroupOrdinal(pieces - 1));
    ASSERT_EQ(GetCurrentPiece(), out);
    AnswerDialog([](platform::Dialog& d) {
        for (int id : {PieceScopeOnBoard, PieceScopeListSelected, PieceScopeAllPieces})
            d.CheckDlgButton(id, platform::BST_UNCHECKED);
        d.CheckDlgButton(PieceScopeCurrentPiece, platform::BST_CHECKED);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Points", "Notches to points..."}));
    ASSERT_EQ(out->GetPointCount(), 5);
    EXPECT_EQ(out->GetPointAt(1)->GetNotches().GetSize(), 1);
    Shot("conversion-notch-point");
    const std::string pointed = env.Path("pointed.dsn");
    ASSERT_TRUE(SaveAs(pointed));

    // The files hold each state.
    ASSERT_TRUE(Open(moved));
    ASSERT_EQ(Design().PieceArray->GetCount(1), pieces - 1);
    ASSERT_NE(PieceNamed("Yoke"), nullptr);
    ASSERT_NE(ContourOf(*PieceNamed("Yoke")), nullptr);
    ExpectSamePlaces(Places(ContourOf(*PieceNamed("Yoke"))->Contour()), pocket);
    ASSERT_TRUE(Open(pointed));
    ASSERT_EQ(Design().PieceArray->GetCount(1), pieces);
    const Celement& reread = *Design().PieceArray->GetAt(pieces - 1);
    ASSERT_EQ(reread.GetPointCount(), 5);
    const CContourPoint& point = *reread.GetPointAt(1);
    ASSERT_EQ(point.GetNotches().GetSize(), 1);
    const Cnotch& notch = *point.GetNotches()[0];
    const int base = Design().BaseSizeIndex;
    for (int s = 0; s < Design().SizeCount; ++s) {
        EXPECT_NEAR(PositionAt(point, s).x, 210.0, 1e-6) << s;
        EXPECT_NEAR(PositionAt(point, s).y, 15.0 + 0.25 * (s - base), 1e-6) << s;
        EXPECT_NEAR(notch.FirstSetShape.PointDistance.GetAt(s), 0.0, 1e-9) << s;
        EXPECT_NEAR(notch.FirstSetShape.BaseY.GetAt(s), PositionAt(point, s).y, 1e-6) << s;
    }
}

// An internal line clicked with the select tool and turned into a piece is refused, naming
// the size, when its points lie on one line or its outline, closed, would cross itself:
// no piece is made and no step is left.
TEST_F(ProgramScenarioPieceConversion, AContourThatEnclosesNothingOrCrossesItselfMakesNoPiece)
{
    BuildSampleDesign();
    Celement* host = PieceBuilder().Box(100, 0, 130, 20).Name("Host").Grade(1).SyncSizes().OnBoard().Add();
    AddInternalContour(*host, {{105, 5}, {110, 5}, {120, 5}}, false);
    AddInternalContour(*host, {{105, 8}, {115, 18}, {115, 8}, {105, 18}}, false);
    const std::string path = env.Path("host.dsn");
    ASSERT_EQ(SaveDesignFile(path, SaveScopeDesign, 0, 1), 1);
    ResetPatronaState();
    Start(path);
    ClickCell(GroupOrdinal("Host"));
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    const int pieces = Design().PieceArray->GetCount(1);
    const std::string undo = UndoItem();
    const std::string first = Design().SizeTable[0].GetName();
    const struct {
        double x, y;  // a point of the contour
        std::string told;
    } cases[] = {{110, 5, "lie on one line in size " + first}, {115, 18, "crosses itself in size " + first}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        ASSERT_TRUE(Choose({"Tools", "Select"}));
        Click(c.x, c.y);
        AnswerMessageBox(platform::IDOK);
        ASSERT_TRUE(Choose({"Internals", "Internal contour to piece"}));
        EXPECT_NE(platform::qt::AnsweredMessageBoxText().find(c.told), std::string::npos)
            << platform::qt::AnsweredMessageBoxText();
        EXPECT_EQ(Design().PieceArray->GetCount(1), pieces);
        EXPECT_EQ(UndoItem(), undo);
    }
}

}  // namespace
