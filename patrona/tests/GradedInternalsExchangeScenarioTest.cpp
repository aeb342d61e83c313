// A pattern maker sends a style whose internal elements are graded to another CAD system
// and takes it back: File > Export writes the graded jacket as a plain DXF, an AAMA or an
// ASTM drawing, and File > Import brings every internal element back at its own place in
// every size. The plain DXF draws each size on its own layer and the sample size's label
// with more texts than the other sizes' ("Orientation: Both ways" among them): that label
// text came in as an internal text of the sample size alone, and every internal element's
// sample-size place after it slid on to the next element's (the line's start stood on the
// dart's leg end, the drill hole on the sew line's end). A drawing that draws an element in
// some sizes only moves no other element's places.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "import/dialogs/ImportDlg.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/testing/CommandOutput.h"
#include "patrona/testing/GradedJacket.h"
#include "patrona/testing/PieceScopeAnswer.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/testing/Oracle.h"
#include "plotter/dialogs/ExportDlg.h"

namespace {

struct Case {
    const char* format;  // as the export dialog names it
    const char* extension;
    int importRadio;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.format; }

// A graded place: per size, where it stands from the lowest corner of its piece's outline
// points in that size (the import places pieces anew).
using Place = std::vector<Cpoint_type>;

std::vector<Place> Places(Celement& piece, const std::vector<CPointPosition*>& positions)
{
    std::vector<Place> places;
    for (const CPointPosition* p : positions) {
        Place place;
        for (int s = 0; s < Design().SizeCount; ++s) {
            double lowX = 1e30, lowY = 1e30;
            for (int i = 0; i < piece.GetPointCount(); ++i) {
                lowX = std::min(lowX, piece.GetPointAt(i)->GetXAtSize(s));
                lowY = std::min(lowY, piece.GetPointAt(i)->GetYAtSize(s));
            }
            place.emplace_back(p->GetXAtSize(s) - lowX, p->GetYAtSize(s) - lowY);
        }
        places.push_back(place);
    }
    return places;
}

// The graded places of the piece's internal elements (the base line, built anew by the
// import, left out).
std::vector<Place> InternalPlaces(Celement& piece)
{
    std::vector<CPointPosition*> positions;
    for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
        if (s->GetSpecialKind() != SpecialKindBaseLine)
            s->CollectPositions(positions, 0);
    return Places(piece, positions);
}

// Every graded place of the piece: its outline points, its darts' points, its internal
// elements' (an exchange drawing draws a dart as lines through the outline's points).
std::vector<Place> AllPlaces(Celement& piece)
{
    std::vector<CPointPosition*> positions;
    piece.CollectPositions(positions, 0, 0);
    return Places(piece, positions);
}

std::string Text(const Place& place)
{
    std::string text;
    for (const Cpoint_type& p : place)
        text += " (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
    return text;
}

bool SamePlace(const Place& a, const Place& b, int skippedSize)
{
    for (size_t s = 0; s < a.size() && s < b.size(); ++s)
        if (int(s) != skippedSize && std::hypot(a[s].x - b[s].x, a[s].y - b[s].y) > 0.01)
            return false;
    return a.size() == b.size();
}

class GradedInternalsExchange : public ProgramScreenTest {
protected:
    // The jacket opened in the program, every internal element's place graded 4 mm across
    // and 3 mm up a size; the front's internal places and all its places.
    void OpenGradedJacket()
    {
        gradedjacket::Build();
        Celement* built = Design().PieceArray->GetAt(0);
        for (Cspecial_list* s = built->GetFirstSpecial(); s; s = s->GetNextSpecial()) {
            std::vector<CPointPosition*> positions;
            s->CollectPositions(positions, 0);
            for (CPointPosition* p : positions)
                for (int size = 0; size < Design().SizeCount; ++size) {
                    p->SetDX(size, 0.4 * (size - Design().BaseSizeIndex));
                    p->SetDY(size, 0.3 * (size - Design().BaseSizeIndex));
                }
        }
        const std::string path = env.Path("graded.dsn");
        ASSERT_TRUE(SaveBuiltDesign(path));
        ResetPatronaState();
        Start(path);
        ClickCell(0);
        Celement* front = PieceNamed("Jacket front");
        ASSERT_NE(front, nullptr);
        internals = InternalPlaces(*front);
        all = AllPlaces(*front);
        ASSERT_GE(internals.size(), 10u);
    }
    // File > Export of every piece in the format, into the fixture's folder.
    std::string Export(const Case& c)
    {
        const std::string drawing = env.Path(std::string("style.") + c.extension);
        const std::string format = c.format;
        AnswerDialog([format, drawing](platform::Dialog& d) {
            platform::Window* combo = d.GetDlgItem(CExportDialog::FormatCombo);
            ASSERT_NE(combo, nullptr);
            for (int i = 0; i < combo->GetCount(); ++i)
                if (combo->GetItemText(i) == format)
                    combo->SetCurSel(i);
            d.SendCommand(CExportDialog::FormatCombo, platform::CBN_SELCHANGE);
            d.SetDlgItemText(CExportDialog::PathEdit, drawing);
            d.SendCommand(platform::IDOK);
        });
        AnswerPieceScope();
        EXPECT_TRUE(Choose({"File", "Export..."}));
        return drawing;
    }
    // File > Import of the drawing in millimetres; the front's internal places read back.
    std::vector<Place> Import(const Case& c, const std::string& drawing)
    {
        Design().DocumentModified = 0;
        const int radio = c.importRadio;
        AnswerDialog([radio](platform::Dialog& d) {
            for (int r = CImportDlg::DxfRadio; r <= CImportDlg::MicroJetRadio; ++r)
                if (d.GetDlgItem(r))
                    d.CheckDlgButton(r, r == radio ? platform::BST_CHECKED : platform::BST_UNCHECKED);
            d.SendCommand(radio);
            for (int r = CImportDlg::CmRadio; r <= CImportDlg::YardRadio; ++r)
                if (d.GetDlgItem(r))
                    d.CheckDlgButton(r, r == CImportDlg::MmRadio ? platform::BST_CHECKED
                                                                 : platform::BST_UNCHECKED);
            d.SendCommand(CImportDlg::BrowseButton);
            d.SendCommand(platform::IDOK);
        });
        AnswerFileDialog(drawing);
        EXPECT_TRUE(Choose({"File", "Import..."}));
        EXPECT_EQ(EditItem(8212), "&Undo Import") << "the drawing's pieces came in";
        Celement* back = PieceNamed("Jacket front");
        EXPECT_NE(back, nullptr);
        return back ? InternalPlaces(*back) : std::vector<Place>{};
    }
    // Each internal place is back, the same in every size; and no element came in standing
    // in some size where no point of the front stands. A place whose sample-size place is
    // one of `loose` is not judged in size `looseSize`.
    void Judge(const std::vector<Place>& imported, const std::string& what, int looseSize = -1,
               const std::vector<Cpoint_type>& loose = {})
    {
        const size_t base = size_t(Design().BaseSizeIndex);
        auto skipped = [&](const Place& p) {
            for (const Cpoint_type& q : loose)
                if (std::hypot(p[base].x - q.x, p[base].y - q.y) < 0.01)
                    return looseSize;
            return -1;
        };
        for (const Place& want : internals)
            EXPECT_TRUE(std::any_of(imported.begin(), imported.end(),
                                    [&](const Place& got) { return SamePlace(got, want, skipped(want)); }))
                << what << ": lost in some size:" << Text(want);
        for (const Place& got : imported)
            EXPECT_TRUE(std::any_of(all.begin(), all.end(),
                                    [&](const Place& want) { return SamePlace(got, want, skipped(got)); }))
                << what << ": a place the front has in no size:" << Text(got);
    }
    std::vector<Place> internals, all;
};

class ProgramScenarioGradedInternalsExchange : public GradedInternalsExchange,
                                               public testing::WithParamInterface<Case> {};

TEST_P(ProgramScenarioGradedInternalsExchange, EveryInternalElementComesBackAtItsPlaceInEverySize)
{
    const Case& c = GetParam();
    OpenGradedJacket();
    if (HasFatalFailure())
        return;
    Judge(Import(c, Export(c)), c.format);
}

// A plain DXF of another system's that draws an element in some sizes only: size 38 of the
// jacket without its internal line. The line takes the sample size's place in size 38, and
// every element after it keeps its own places; the line's lack slid each later element's
// size-38 place on to the element before it.
TEST_F(GradedInternalsExchange, AnElementMissingInOneSizeMovesNoOtherElement)
{
    if (std::system("/usr/bin/python3 -c 'import ezdxf' 2>/dev/null") != 0)
        ORACLE_MISSING("python3-ezdxf is missing");
    OpenGradedJacket();
    if (HasFatalFailure())
        return;
    const Case dxf{"DXF", "dxf", CImportDlg::DxfRadio};
    const std::string drawing = Export(dxf);
    // Size 38 is drawn on layer 1; the line runs from (4.6, 39.7) there.
    env.Write("drop.py", "import sys, ezdxf\n"
                         "doc = ezdxf.readfile(sys.argv[1])\n"
                         "msp = doc.modelspace()\n"
                         "lines = [e for e in msp.query('LINE[layer==\"1\"]')\n"
                         "         if abs(e.dxf.start[0] - 46) < 0.01 and abs(e.dxf.start[1] - 397) < 0.01]\n"
                         "for e in lines: msp.delete_entity(e)\n"
                         "doc.saveas(sys.argv[1])\n"
                         "print('dropped', len(lines))\n");
    ASSERT_EQ(CommandOutput("/usr/bin/python3 '" + env.Path("drop.py") + "' '" + drawing + "' 2>&1"),
              "dropped 1\n");
    Judge(Import(dxf, drawing), "size 38 without the line", 1, {{5, 40}, {12, 40}});
}

INSTANTIATE_TEST_SUITE_P(Formats, ProgramScenarioGradedInternalsExchange,
                         testing::Values(Case{"DXF", "dxf", CImportDlg::DxfRadio},
                                         Case{"AAMA", "aam", CImportDlg::AamaRadio},
                                         Case{"ASTM", "d13", CImportDlg::AstmRadio}),
                         [](const testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.format);
                         });

}  // namespace
