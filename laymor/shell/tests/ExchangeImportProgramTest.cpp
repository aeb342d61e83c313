// Graded exchange drawings of other systems brought into Laymor through File > Import from
// CAD/CAM files...: every size of the piece is the piece Patrona's import makes of the same
// drawing, held to ezdxf's reading of each size's block (outline, notches, internal lines,
// texts and buttons).
#include <algorithm>
#include <string>
#include <vector>

#include "import/dialogs/ImportDlg.h"
#include "import/tests/ExchangeDrawings.h"
#include "laymor/marker/Internals.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/Styles.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "platform/testing/Oracle.h"

namespace {

using laymor::Marker;

class ExchangeImportProgramTest : public laymortest::StartedProgramTest {
protected:
    // A piece record as the drawing's check reads it: the record keeps its outline only.
    static importtest::ImportedSize Reading(const laymor::PieceRecord& p)
    {
        importtest::ImportedSize s;
        s.piece = p.name;
        const laymor::StyleEntry& style = Marker().Styles.styles[static_cast<size_t>(p.styleIndex)];
        s.size = style.sizes[p.sizeIndex].name;
        for (int k = 0; k < p.pointCount; ++k)
            s.outline.push_back({p.points[k].x, p.points[k].y});
        for (int k = 0; p.internals && k < p.internalCount; ++k) {
            const laymor::InternalObject& o = (*p.internals)[k];
            if (o.kind >= laymor::NotchT && o.kind <= laymor::NotchBox)
                s.notches.push_back({o.x, o.y});
            else if (o.kind == laymor::InternalLine)
                s.lines.push_back({{o.x, o.y}, {o.x2, o.y2}});
            s.texts += o.kind == laymor::InternalText;
            if (o.kind == laymor::InternalButton)
                s.buttons.push_back({o.x, o.y});
        }
        return s;
    }
};

TEST_F(ExchangeImportProgramTest, EverySizeOfAGradedExchangeDrawingIsItsBlockAsDrawn)
{
    for (const importtest::ExchangeDrawing& d : importtest::ExchangeDrawings()) {
        SCOPED_TRACE(d.file);
        importtest::DrawnSizes drawn;
        if (!importtest::ReadDrawnSizes(env, importtest::ExchangeDrawingPath(d), &drawn))
            ORACLE_MISSING("ezdxf is not available");
        laymor::NewMarker(1);
        ASSERT_TRUE(ImportFromCad(importtest::ExchangeDrawingPath(d), d.format == ImportFormatAama
                                                                          ? CImportDlg::AamaRadio
                                                                          : CImportDlg::AstmRadio));
        Pump();
        ASSERT_EQ(Marker().Styles.count, 1);
        std::vector<importtest::ImportedSize> got;
        std::vector<const laymor::PieceRecord*> pieces;
        for (int i = 0; i < Marker().Pieces.count; ++i)
            pieces.push_back(laymor::PieceAt(i));
        std::sort(pieces.begin(), pieces.end(),
                  [](const laymor::PieceRecord* a, const laymor::PieceRecord* b) {
                      return a->sizeIndex < b->sizeIndex;
                  });
        for (const laymor::PieceRecord* p : pieces)
            got.push_back(Reading(*p));
        importtest::ExpectAsDrawn(d, got, drawn);
    }
}

}  // namespace
