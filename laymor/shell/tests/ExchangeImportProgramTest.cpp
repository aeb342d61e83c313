// Graded exchange drawings of other systems brought into Laymor through File > Import from
// CAD/CAM files...: every size of the piece is the piece Patrona's import makes of the same
// drawing, held to ezdxf's reading of each size's block (outline, notches, internal lines,
// texts and buttons).
#include <algorithm>
#include <string>
#include <vector>

#include "import/dialogs/ImportDlg.h"
#include "import/tests/AstmTesting.h"
#include "import/tests/ExchangeDrawings.h"
#include "laymor/marker/Internals.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/Styles.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "platform/qt/QtBackend.h"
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

// An exchange drawing that names a grade rule table not beside it comes in ungraded: File >
// Import says so and names the table, and so does a batch IMPORT in its message file. The
// pieces came in ungraded without a word (what the conversion had to say was dropped).
TEST_F(ExchangeImportProgramTest, WhatTheConversionLeftOutIsToldInTheMenuAndInABatch)
{
    astmtest::Drawing d;
    d.Add(
        astmtest::Block("FRONT").Polyline(astmtest::Rect(0, 0, 400, 600)).Text(50, 50, "Piece Name: FRONT"));
    d.Text("Grade Rule Table: RULES");
    env.Write("front.dxf", d.Str());
    const std::string said = "The grade rule table file <RULES.txt> is missing";

    laymor::NewMarker(1);
    platform::qt::PushMessageBoxAnswer(platform::IDOK);
    ASSERT_TRUE(ImportFromCad(env.Path("front.dxf"), CImportDlg::AstmRadio));
    Pump();
    EXPECT_EQ(Marker().Pieces.count, 1) << "the piece comes in, ungraded";
    EXPECT_EQ(platform::qt::PendingAnswers(), 0) << "nothing was said";
    EXPECT_NE(platform::qt::AnsweredMessageBoxText().find(said), std::string::npos)
        << platform::qt::AnsweredMessageBoxText();

    laymor::NewMarker(1);
    env.Write("day.btf", "Import of the day\n@IMPORT /FILE=front.dxf /FORMAT=ASTM\n");
    const std::string messages = env.Path("day.msg");
    AnswerDialog([&](platform::Dialog& dialog) {
        dialog.SetDlgItemText(4347, env.Path("day.btf"));
        dialog.SendCommand(4347, platform::EN_CHANGE);
        dialog.SetDlgItemText(4348, messages);
        dialog.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Nesting", "Start Batch..."}));
    Pump();
    EXPECT_EQ(Marker().Pieces.count, 1);
    const std::string log = platform::testing::TestEnv::ReadFile(messages);
    EXPECT_NE(log.find(said), std::string::npos) << log;
}

// An AAMA exchange drawing of a piece in two sizes, its quantity given in the second size's
// block alone, saved with carriage returns alone as its line ends: both sizes come in with
// the quantity, as from the drawing with line feeds. The reading ahead that gives the other
// sizes that text took the whole file for one line, and the first size came in once.
TEST_F(ExchangeImportProgramTest, ADrawingOfCarriageReturnsAloneGivesEverySizeItsQuantity)
{
    astmtest::Drawing aama;
    for (auto [size, width] : {std::pair{"S", 20.0}, std::pair{"M", 22.0}}) {
        astmtest::Block b(std::string("FRONT-") + size);
        b.Polyline(astmtest::Rect(0, 0, width, 30));
        b.Text(5, 15, "Piece Name: FRONT").Text(5, 10, std::string("Size: ") + size);
        if (std::string(size) == "M")
            b.Text(5, 5, "Quantity: 4");
        aama.Add(b);
    }
    aama.Text("Sample Size: M");
    int n = 0;
    for (const char end : {'\n', '\r'}) {
        std::string text = aama.Str();
        std::replace(text.begin(), text.end(), '\n', end);
        const std::string name = "front-" + std::to_string(++n) + ".dxf";
        env.Write(name, text);
        laymor::NewMarker(1);
        ASSERT_TRUE(ImportFromCad(env.Path(name), CImportDlg::AamaRadio)) << name;
        Pump();
        ASSERT_EQ(Marker().Pieces.count, 2) << name << ": a piece of each size";
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(laymor::PieceAt(i)->quantity, 4) << name << ": size " << laymor::PieceAt(i)->sizeIndex;
    }
}

}  // namespace
