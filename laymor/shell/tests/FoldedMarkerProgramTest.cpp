// The marker definitions' folds as the marker maker picks them with the mouse, and the
// nesting of a folded spread.

#include "laymor/dialogs/MarkerDefinitionDlg.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/nesting/EngineNesting.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/PlacedOverlap.h"
#include "platform/StateReset.h"
#include "platform/profile.h"
#include "platform/qt/QtBackend.h"

namespace {

class FoldedMarkerProgramTest : public laymortest::LaymorProgramTest {
protected:
    static void Click(platform::Dialog& d, int id)
    {
        platform::Window* w = d.GetDlgItem(id);
        ASSERT_NE(w, nullptr);
        const platform::Rect r = w->GetClientRect();
        const platform::Point at{8, r.Height() / 2};
        ASSERT_TRUE(platform::qt::SendMouse(*w, platform::MouseEvent::LDown, at, platform::MK_LBUTTON));
        ASSERT_TRUE(platform::qt::SendMouse(*w, platform::MouseEvent::LUp, at, 0));
    }
};

TEST_F(FoldedMarkerProgramTest, FoldedAllIsChosenWithFourPliesAndKeptInTheFile)
{
    const std::string marker = OnePieceMarkerFile("folded", 200, 150, 4);
    Start("\"" + marker + "\"");
    for (int fold : {laymor::IdcDefFolded, laymor::IdcDefTubular, laymor::IdcDefFaced}) {
        AnswerDialog([&](platform::Dialog& d) {
            d.SetDlgItemText(laymor::IdcDefPlies, "4");
            d.SendCommand(laymor::IdcDefPlies, platform::EN_CHANGE);
            EXPECT_TRUE(d.GetDlgItem(fold)->IsWindowEnabled());
            Click(d, fold);
            for (int id = laymor::IdcDefSingle; id <= laymor::IdcDefFolded; ++id)
                EXPECT_EQ(d.IsDlgButtonChecked(id),
                          id == fold ? platform::BST_CHECKED : platform::BST_UNCHECKED)
                    << id;
            d.SendCommand(platform::IDOK);
        });
        ASSERT_TRUE(Key('M', platform::MK_CONTROL));
        EXPECT_EQ(laymor::Marker().FabricLayers, 4);
        EXPECT_EQ(laymor::Marker().FoldConfiguration, fold - laymor::IdcDefSingle + 1);
        // Saved and opened again, the marker keeps its fold and the dialog shows it.
        ASSERT_TRUE(Key('S', platform::MK_CONTROL));
        laymor::Marker().FoldConfiguration = 1;
        ASSERT_TRUE(app->OpenMarkerOrBatch(marker, nullptr));
        EXPECT_EQ(laymor::Marker().FoldConfiguration, fold - laymor::IdcDefSingle + 1);
        AnswerDialog([&](platform::Dialog& d) {
            EXPECT_EQ(d.IsDlgButtonChecked(fold), platform::BST_CHECKED);
            d.SendCommand(platform::IDCANCEL);
        });
        ASSERT_TRUE(Key('M', platform::MK_CONTROL));
    }
}

}  // namespace

namespace {

// A tubular spread of 2 plies, 150 wide: three sizes of a front (2 a set), a back (1) and
// a sleeve (2) of 200 across that may fold up and down, so it fits only on a fold, where a
// copy stands for one sleeve. Each nesting lays two copies of every sleeve on the folds
// and places the whole order, with folds on both edges or on the lower one only.
TEST_F(FoldedMarkerProgramTest, ATubularTwoPlyNestingLaysSleevesOnTheFoldAndPlacesTheWholeOrder)
{
    const std::string path = env.Path("tubular.dsp");
    {
        laymor::NewMarker(1);
        laymor::MarkerState& m = laymor::Marker();
        m.MarkerLength = 1000;
        m.MarkerWidth = 150;
        m.FabricLayers = 2;
        m.FoldConfiguration = 3;
        m.NestingWindow = {0, 1000, 0, 150, 0};
        const int style = laymortest::AddStyle("Shirt", 3, 1);
        for (int size = 0; size < 3; ++size) {
            laymor::SetField(m.Styles.styles[static_cast<std::size_t>(style)].sizes[size].name,
                             std::string(1, "SML"[size]).c_str());
            const struct {
                const char* name;
                double w, h;
                int quantity, fold;
            } parts[] = {{"Front", 60, 50, 2, 0}, {"Back", 60, 55, 1, 0}, {"Sleeve", 50, 200, 2, 2}};
            for (const auto& p : parts) {
                laymor::PieceRecord* piece =
                    laymortest::MakePiece(laymortest::Rect(0, 0, p.w + size * 2, p.h));
                piece->styleIndex = style;
                piece->sizeIndex = size;
                piece->quantity = piece->quantityPerGarment = p.quantity;
                piece->foldAllowance = p.fold;
                piece->rotationAllowance = 2;
                laymor::SetField(piece->name, p.name);
                laymor::AppendPiece(piece);
            }
        }
        ASSERT_TRUE(laymor::SaveMarkerFile(path.c_str()));
        laymor::NewMarker(1);
        platform::ResetRegisteredState();
    }
    Start();
    const struct {
        int method;
        const char* bothSides;
    } cases[] = {{laymor::NestStandard, "1"},
                 {laymor::NestStandardQuick, "1"},
                 {laymor::NestStandard, "0"},
                 {laymor::NestStandardQuick, "0"},
                 {laymor::NestExtended, "1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.method) + " both sides " + c.bothSides);
        platform::WriteProfileString(platform::kVelmoraIni, laymor::kMarkerSettingsSection,
                                     "AutoBothSidesFolding", c.bothSides);
        ASSERT_TRUE(app->OpenMarkerOrBatch(path, nullptr));
        ASSERT_EQ(laymor::Marker().FoldConfiguration, 3);
        ASSERT_EQ(laymor::Marker().Pieces.count, 9);
        laymor::MarkerFile().NestingMethod = c.method;
        if (c.method == laymor::NestExtended)
            AnswerDialog([](platform::Dialog& d) {  // the engine's time, three seconds
                d.SetDlgItemText(4596, "0.05");
                d.SendCommand(platform::IDOK);
            });
        ASSERT_TRUE(Choose({"Nesting", "Start AutoNesting"}));
        ASSERT_TRUE(WaitFor([] { return laymor::Marker().NestingBusyState == 0; }, 60));
        int total = 0, surplus = 0, placed = 0;
        laymor::CountAllPlacedInstances(0);
        laymor::GetMarkerCompletion(&total, &surplus, &placed);
        EXPECT_EQ(total, 15);
        EXPECT_EQ(placed - surplus, 15);
        int onFold = 0;
        for (int i = 0; i < laymor::Marker().Items.count; ++i) {
            const laymor::PlacedItem* it = laymor::ItemAt(i);
            const int fold = it->foldCode;
            const bool sleeve = std::string(it->piece->name) == "Sleeve";
            EXPECT_EQ(fold == 201 || fold == 202, sleeve) << it->piece->name << " fold " << fold;
            onFold += sleeve;
        }
        EXPECT_EQ(onFold, 6) << "two copies of each size's sleeve";
        laymortest::ExpectPlacedItemsApart("tubular");
        laymor::Marker().MarkerModified = 0;
    }
}

}  // namespace
