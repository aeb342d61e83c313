// Graded exchange drawings of other systems brought into Patrona through File > Import with
// their format chosen: every size of the piece is the piece Laymor's import makes of the same
// drawing, held to ezdxf's reading of each size's block (outline and points, notches, internal
// lines, texts and buttons).
#include <string>
#include <vector>

#include "import/dialogs/ImportDlg.h"
#include "import/tests/ExchangeDrawings.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/grading/RuleSizeTable.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/testing/Oracle.h"

namespace {

using Dlg = CImportDlg;

// Answers the import dialog, then turns each size of the imported piece into plain coordinates
// that can be compared with the drawing. The test runs once per listed drawing: it takes the
// reference reading, starts the program, imports, checks the counts, and only then reads the
// piece. Reading looks sizes up in the current Design(), so it has to follow an import, and its
// size is an index into SizeTable.
class ProgramScenarioExchangeDrawings : public ProgramScreenTest {
protected:
    void Import(const std::string& path, int radio)
    {
        // Registered before the menu choice that brings up the dialog; path and radio are captured
        // by value, so the answer does not depend on this call's variables.
        AnswerDialog([path, radio](platform::Dialog& d) {
            // Sets all three buttons, so exactly one is checked whichever was checked when the
            // dialog opened.
            for (int id : {int(Dlg::DxfRadio), int(Dlg::AamaRadio), int(Dlg::AstmRadio)})
                d.CheckDlgButton(id, id == radio ? platform::BST_CHECKED : platform::BST_UNCHECKED);
            d.SendCommand(radio);
            d.SetDlgItemText(Dlg::FileEdit, path);
            d.SendCommand(Dlg::FileEdit, platform::EN_CHANGE);
            d.SendCommand(platform::IDOK);
        });
        ASSERT_TRUE(Choose({"File", "Import..."}));
    }
    // One size of the piece as the drawing's check reads it.
    static importtest::ImportedSize Reading(Celement& piece, int size)
    {
        importtest::ImportedSize s;
        s.piece = piece.GetName();
        s.size = Design().SizeTable[size].GetName();
        // A size without a path leaves its outline empty, to show up in the comparison instead of
        // crashing here.
        if (CContourPath* path = piece.GetSizePath(size)) {
            std::vector<Cpoint_type> ring;
            path->Flatten(ring);
            for (const Cpoint_type& p : ring)
                s.outline.push_back({p.x, p.y});
        }
        for (int k = 0; k < piece.GetPointCount(); ++k) {
            double x = 0, y = 0;
            piece.GetPointAt(k)->GetXYAtSize(size, &x, &y);
            s.points.push_back({x, y});
            // A notch's place is the base of its first shape at this size; notches are gathered in
            // the order of their points.
            for (const Cnotch* n : piece.GetPointAt(k)->GetNotches())
                s.notches.push_back({n->FirstSetShape.BaseX.GetAt(size), n->FirstSetShape.BaseY.GetAt(size)});
        }
        for (Cspecial_list* e = piece.GetFirstSpecial(); e; e = e->GetNextSpecial()) {
            if (e->GetSpecialKind() == SpecialKindLine) {
                // The cast relies on the kind tested just above.
                const CDoubleLine l = static_cast<CspLine*>(e)->GetLine(size);
                s.lines.push_back({{l.x1, l.y1}, {l.x2, l.y2}});
            }
            // Adds 1 for a text and 0 for anything else: texts are counted, their wording is not
            // kept.
            s.texts += e->GetSpecialKind() == SpecialKindText;
            if (e->GetSpecialKind() == SpecialKindButton) {
                double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
                e->GetExtents(size, x0, y0, x1, y1);
                // A button is reduced to the middle of its extents: x from 10 to 14 and y from 20
                // to 24 give (12, 22).
                s.buttons.push_back({(x0 + x1) / 2, (y0 + y1) / 2});
            }
        }
        return s;
    }
};

TEST_F(ProgramScenarioExchangeDrawings, EverySizeOfAGradedExchangeDrawingIsItsBlockAsDrawn)
{
    for (const importtest::ExchangeDrawing& d : importtest::ExchangeDrawings()) {
        SCOPED_TRACE(d.file);
        importtest::DrawnSizes drawn;
        if (!importtest::ReadDrawnSizes(env, importtest::ExchangeDrawingPath(d), &drawn))
            ORACLE_MISSING("ezdxf is not available");
        Start("");
        Import(importtest::ExchangeDrawingPath(d),
               d.format == ImportFormatAama ? Dlg::AamaRadio : Dlg::AstmRadio);
        // Fatal, because the piece at index 0 is dereferenced below.
        ASSERT_EQ(Design().PieceArray->GetCount(1), 1);
        ASSERT_EQ(Design().SizeCount, static_cast<int>(d.sizes.size()));
        EXPECT_EQ(Design().SizeTable[Design().BaseSizeIndex].GetName(), std::string(d.base));
        Celement& piece = *Design().PieceArray->GetAt(0);
        std::vector<importtest::ImportedSize> got;
        // Filled in size table order, so an entry's position in got is its size index.
        for (int size = 0; size < Design().SizeCount; ++size)
            got.push_back(Reading(piece, size));
        importtest::ExpectAsDrawn(d, got, drawn);
    }
}

}  // namespace
