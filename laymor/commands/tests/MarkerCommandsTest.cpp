// The command dispatcher: every id of the marker program's commands is known (one row with
// its guard, linked or waiting for its operation), unknown ids answer -2, each guard holds
// over idle, nesting, batch, cut/plot order, the item and piece counts and the bar row, and
// the commands do what they say with the result they give.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "laymor/commands/MarkerCommands.h"
#include "laymor/commands/ToolModes.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/UndoSnapshots.h"
#include "laymor/nesting/EngineNesting.h"
#include "laymor/output/MarkerPainting.h"
#include "laymor/output/StripesAndFabric.h"
#include "laymor/testing/MarkerTest.h"
#include "laymor/tools/BoardTools.h"
#include "platform/headless.h"
#include "platform/profile.h"
#include "platform/testing/ResourceCommandIds.h"
#include "resources/laymor_res/laymor_res.h"

namespace {

using laymor::BoardTools;
using laymor::CommandHooks;
using laymor::DispatchMarkerCommand;
using laymor::Marker;
using laymor::MarkerCommandAllowed;
using laymor::MarkerCommands;

// Every id the command tables of the program name, in their order.
const std::vector<int>& AllCommandIds()
{
    static const std::vector<int> ids = [] {
        std::vector<int> v = {
            10,   11,   12,   13,   14,   15,   16,   18,   19,   20,   68,   71,   72,
            5159, 5164, 5206,  // File
            22,   80,   23,   24,   85,   86,   87,   82,   5160, 5219, 5174, 5175, 5176,
            5291, 5166, 5167, 5168, 5231, 5232, 5233,  // Piece
            43,   21,   26,   5209, 5183, 83,   5136, 5118, 5210, 5145, 5211, 84,   5250,
            5179, 5178, 48,   5251, 5158, 44,   5162, 5144, 5218,  // Marker
            30,   31,   32,   33,   34,   35,   36,   37,   38,   39,   40,   5215, 5252,
            5253, 5254,                                    // Grouping
            5132, 5177, 5125, 57,   5204, 91,   5205,      // View
            54,   55,   56,   5220, 58,   5146, 99,   92,  // Options
            63,   62,   5203, 5214, 60,   61,   5213, 5222, 5202, 5143, 5170, 5171, 5169,
            5172, 5147,  // Nesting
            17,   5155, 5148, 5184, 50,   59,   88,   90,   93,   5173, 94,   95,   5133,
            5134, 5135, 5109, 5110, 5111, 5112, 5216, 5217, 5141, 5142, 5153, 5154, 5163,
        };
        for (int id = 5234; id <= 5241; ++id)
            v.push_back(id);
        for (int id = 5119; id <= 5124; ++id)
            v.push_back(id);
        for (int id = 5101; id <= 5108; ++id)
            v.push_back(id);
        for (int id = 5149; id <= 5152; ++id)
            v.push_back(id);
        for (int id = 5126; id <= 5129; ++id)
            v.push_back(id);
        for (int id = 5137; id <= 5140; ++id)
            v.push_back(id);
        return v;
    }();
    return ids;
}

class MarkerCommandsTest : public laymortest::EditingMarkerTest {
protected:
    void SetUp() override
    {
        EditingMarkerTest::SetUp();
        platform::headless::Install();
        platform::AddToResourceChain(LoadLaymorRes());
        CommandHooks().BatchRunning = [this] { return batch; };
    }
    // n pieces of 20 x 10 placed 30 cm apart, none selected.
    void PlaceItems(int n)
    {
        for (int i = 0; i < n; ++i) {
            laymor::PieceRecord* piece = laymortest::MakePiece(laymortest::Rect(0, 0, 20, 10));
            piece->quantity = 1;
            laymor::UpdateItemBounds(laymortest::PlacePiece(piece, 30.0 * i, 10), 0);
        }
    }
    void Select(std::initializer_list<int> items)
    {
        for (int i = 0; i < Marker().Items.count; ++i)
            Marker().Items.items[static_cast<std::size_t>(i)].flags &= ~laymor::ItemSelected;
        for (int i : items)
            Marker().Items.items[static_cast<std::size_t>(i)].flags |= laymor::ItemSelected;
    }
    int Run(int id, int row = -1) { return DispatchMarkerCommand(nullptr, id, 0, row); }
    int batch = 0;
};

TEST_F(MarkerCommandsTest, EveryCommandIdHasOneRowAndOtherIdsAreUnknown)
{
    std::set<int> rows;
    for (const platform::CommandRow& r : laymor::MarkerCommandTable().Rows()) {
        EXPECT_TRUE(rows.insert(r.id).second) << r.id << " twice";
        EXPECT_TRUE(r.run) << r.id;
    }
    for (const platform::UnlinkedCommand& r : laymor::UnlinkedMarkerCommands()) {
        EXPECT_TRUE(rows.insert(r.id).second) << r.id << " both linked and waiting";
        EXPECT_NE(std::string(r.operation), "") << r.id;
        // A waiting command does nothing and shows greyed, whatever its guard says.
        EXPECT_FALSE(laymor::MarkerCommandAvailable(r.id, 0)) << r.id;
        EXPECT_EQ(Run(r.id, 0), -1) << r.id;
    }
    std::set<int> named(AllCommandIds().begin(), AllCommandIds().end());
    EXPECT_EQ(rows, named);
    // The keys without a command (Shift+Esc, Alt+Home, Alt+End), the edit keys and ids
    // nobody gave are unknown.
    for (int id : {5131, 5156, 5157, 57634, 57635, 0, 4000, 5300})
        EXPECT_EQ(Run(id), -2) << id;
}

struct GuardCase {
    int id;
    int nesting, batch, cut, items, pieces, row;
    bool allowed;
};

TEST_F(MarkerCommandsTest, EachGuardHoldsOverTheMarkersState)
{
    // id, nesting, batch, CUT, N, P (beside the items' own), row -> allowed.
    const GuardCase cases[] = {
        {5144, 0, 0, 0, 0, 0, -1, true},  {5144, 1, 0, 0, 0, 0, -1, false}, {5144, 0, 1, 0, 0, 0, -1, false},
        {11, 1, 0, 0, 0, 0, -1, false},   {11, 0, 1, 0, 0, 0, -1, true},    {20, 1, 0, 0, 0, 0, -1, false},
        {26, 0, 0, 1, 1, 0, -1, false},   {26, 0, 0, 0, 1, 0, -1, true},    {5118, 0, 0, 1, 0, 0, -1, false},
        {5118, 1, 0, 0, 0, 0, -1, false}, {5118, 0, 0, 0, 0, 0, -1, true},  {5119, 0, 0, 0, 1, 0, -1, false},
        {5119, 0, 0, 0, 2, 0, -1, true},  {5124, 0, 0, 1, 2, 0, -1, false}, {5109, 0, 0, 0, 0, 0, -1, false},
        {5109, 0, 0, 0, 1, 0, -1, true},  {5110, 0, 0, 1, 1, 0, -1, false}, {5110, 0, 1, 0, 1, 0, -1, false},
        {5126, 0, 0, 0, 1, 0, -1, false}, {5127, 0, 0, 0, 2, 0, -1, true},  {5129, 1, 0, 0, 2, 0, -1, false},
        {5141, 0, 0, 0, 1, 0, -1, false}, {5141, 0, 0, 1, 1, 0, -1, true},  {5142, 0, 0, 1, 0, 0, -1, false},
        {5137, 0, 0, 0, 0, 0, -1, true},  {5140, 1, 0, 0, 0, 0, -1, false}, {5153, 0, 0, 1, 1, 0, -1, false},
        {5153, 0, 0, 0, 1, 0, -1, true},  {5153, 0, 0, 0, 0, 0, -1, false}, {5154, 0, 0, 1, 0, 0, -1, false},
        {5154, 0, 0, 0, 0, 0, -1, true},  {5163, 0, 0, 0, 0, 0, -1, false}, {5163, 0, 0, 0, 1, 0, -1, true},
        {5163, 0, 1, 0, 1, 0, -1, false}, {5143, 0, 0, 0, 0, 0, -1, false}, {5143, 1, 0, 0, 0, 0, -1, true},
        {5166, 0, 0, 0, 0, 1, -1, false}, {5167, 0, 0, 0, 0, 1, 0, true},   {5168, 0, 0, 0, 0, 1, 5, false},
        {5176, 0, 0, 0, 0, 1, -2, false}, {5176, 0, 0, 0, 0, 1, 0, true},   {86, 0, 0, 0, 0, 1, -2, false},
        {22, 0, 0, 0, 0, 0, -1, false},   {80, 0, 0, 0, 0, 0, -1, false},   {39, 0, 0, 1, 1, 0, -1, false},
        {39, 0, 0, 0, 1, 0, -1, true},    {36, 1, 0, 0, 1, 0, -1, false},   {38, 0, 1, 0, 1, 0, -1, false},
        {5213, 0, 0, 0, 0, 0, -1, false}, {5213, 0, 0, 0, 1, 0, -1, true},  {5213, 1, 0, 0, 1, 0, -1, false},
        {5222, 0, 1, 0, 0, 0, -1, false}, {5101, 0, 0, 1, 1, 0, -1, false}, {5103, 0, 0, 0, 1, 0, -1, true},
        {5149, 0, 0, 0, 0, 0, -1, false}, {5111, 0, 0, 0, 1, 0, -1, true},  {5112, 1, 0, 0, 1, 0, -1, false},
        {35, 0, 0, 0, 0, 0, -1, false},   {5162, 0, 0, 0, 1, 0, -1, false}, {43, 1, 1, 1, 0, 0, -1, true},
        {60, 0, 0, 0, 0, 0, -1, true},    {13, 1, 1, 1, 0, 0, -1, true},
    };
    for (const GuardCase& c : cases) {
        laymortest::ResetLaymorState();
        SetUp();
        PlaceItems(c.items);
        for (int i = 0; i < c.pieces; ++i)
            laymor::AppendPiece(laymortest::MakePiece(laymortest::Rect(0, 0, 5, 5)));
        Marker().NestingBusyState = c.nesting;
        batch = c.batch;
        laymor::MarkerPaint().BoardToolMode = c.cut ? laymor::kCutPlotOrderToolMode : 0;
        EXPECT_EQ(MarkerCommandAllowed(c.id, c.row), c.allowed)
            << c.id << " nesting " << c.nesting << " batch " << c.batch << " CUT " << c.cut << " N "
            << c.items << " P " << c.pieces << " row " << c.row;
    }
    // Guards that follow switches: Stripe Adjust, the fabric view, the contour bits.
    Marker().StripeAdjust = 1;
    EXPECT_TRUE(MarkerCommandAllowed(35, -1));
    EXPECT_FALSE(MarkerCommandAllowed(5162, -1));
    Marker().Stripes.xStep = 2.0;
    EXPECT_TRUE(MarkerCommandAllowed(5162, -1));
    laymor::MarkerPaint().FabricViewMode = laymor::FabricViewAllPieces;
    EXPECT_FALSE(MarkerCommandAllowed(93, -1));
    Marker().MarkerDisplayFlags = 0x1;
    EXPECT_FALSE(MarkerCommandAllowed(94, -1));
    EXPECT_TRUE(MarkerCommandAllowed(95, -1));
}

TEST_F(MarkerCommandsTest, SwitchesToggleAndGiveTheirResults)
{
    const bool marks = laymor::StripeDisplay().StripeMarksOnly;
    EXPECT_EQ(Run(5125), 4);
    EXPECT_NE(laymor::StripeDisplay().StripeMarksOnly, marks);
    EXPECT_EQ(laymor::MarkerCommandChecked(5125), !laymor::StripeDisplay().StripeMarksOnly);
    EXPECT_EQ(Run(54), 5);
    EXPECT_EQ(Marker().StripeAdjust, 1);
    EXPECT_TRUE(laymor::MarkerCommandChecked(54));
    const int limit = Marker().LimitRotation;
    EXPECT_EQ(Run(55), 5);
    EXPECT_NE(Marker().LimitRotation, limit);
    EXPECT_EQ(Run(56), 5);
    int automatic = -1;
    CommandHooks().SaveNestingDialog = [&automatic](platform::Window*, int a) {
        automatic = a;
        return 1;
    };
    EXPECT_EQ(Run(68), 6);
    EXPECT_EQ(automatic, 1);
    EXPECT_EQ(Run(19), -1);
    EXPECT_EQ(automatic, 0);
    EXPECT_EQ(Run(5184), -1);
    EXPECT_EQ(MarkerCommands().SqueezeDialogSwitch, 1);

    // The display bits.
    struct {
        int id;
        std::uint32_t bit;
    } const bits[] = {{50, 0x40000000u}, {88, 0x80u},      {90, 0x1000u}, {93, 0x4u},
                      {5173, 0x4u},      {5134, 0x10000u}, {5135, 0x400u}};
    for (const auto& b : bits) {
        const std::uint32_t before = static_cast<std::uint32_t>(Marker().MarkerDisplayFlags);
        Run(b.id);
        EXPECT_EQ(static_cast<std::uint32_t>(Marker().MarkerDisplayFlags), before ^ b.bit) << b.id;
    }
    Marker().MarkerDisplayFlags = 0;
    Run(5133);
    EXPECT_EQ(static_cast<std::uint32_t>(Marker().MarkerDisplayFlags), 0xe200u);
    Run(5133);
    EXPECT_EQ(Marker().MarkerDisplayFlags, 0);
}

TEST_F(MarkerCommandsTest, CtrlTTwiceRestoresExactlyTheLabelsShownBefore)
{
    const std::uint32_t shown = 0x01000048u | 0x100u;
    Marker().MarkerDisplayFlags = static_cast<std::int32_t>(shown);
    Run(59);
    EXPECT_EQ(static_cast<std::uint32_t>(Marker().MarkerDisplayFlags), 0x100u);
    Run(59);
    EXPECT_EQ(static_cast<std::uint32_t>(Marker().MarkerDisplayFlags), shown);
    // Without a stored word the edition's labels come.
    platform::DeleteProfileKey(platform::kVelmoraIni, laymor::kMarkerSettingsSection, "ShowModeCurrent");
    Marker().MarkerDisplayFlags = 0;
    Run(59);
    EXPECT_EQ(static_cast<std::uint32_t>(Marker().MarkerDisplayFlags), 0x3000060u);
}

TEST_F(MarkerCommandsTest, ItemSteppingSelectsTheNextWithWrapAndNothingForSeveral)
{
    PlaceItems(3);
    Select({0, 1});
    EXPECT_EQ(Run(5127), -1);
    EXPECT_TRUE(Marker().Items.items[1].flags & laymor::ItemSelected);
    Select({2});
    EXPECT_EQ(Run(5127), 0);
    EXPECT_TRUE(Marker().Items.items[0].flags & laymor::ItemSelected);
    EXPECT_FALSE(Marker().Items.items[2].flags & laymor::ItemSelected);
    EXPECT_EQ(Run(5126), 2);
    EXPECT_EQ(Run(5128), 0);
    EXPECT_EQ(Run(5129), 2);
    // In cut/plot order the arrows and k, m move the cut-order cursor instead.
    EXPECT_EQ(Run(5177), -1);
    ASSERT_EQ(laymor::MarkerPaint().BoardToolMode, laymor::kCutPlotOrderToolMode);
    EXPECT_TRUE(laymor::MarkerCommandChecked(5177));
    EXPECT_EQ(MarkerCommands().CutOrderCursor, 0);
    EXPECT_EQ(Run(5137), 2);
    EXPECT_EQ(MarkerCommands().CutOrderCursor, 2);
    EXPECT_EQ(Run(5141), 0);
    EXPECT_EQ(Run(5142), 2);
    EXPECT_EQ(Run(5140), 0);
    Run(5177);
    EXPECT_EQ(laymor::MarkerPaint().BoardToolMode, 0);
}

TEST_F(MarkerCommandsTest, StopMarksAndTheAnchor)
{
    PlaceItems(2);
    Select({0, 1});
    EXPECT_EQ(Run(5163), -1);
    EXPECT_FALSE(Marker().Items.items[0].flags & laymor::ItemStopBeforeMarked);
    Select({1});
    Run(5163);
    EXPECT_TRUE(Marker().Items.items[1].flags & laymor::ItemStopBeforeMarked);
    Run(5163);
    EXPECT_FALSE(Marker().Items.items[1].flags & laymor::ItemStopBeforeMarked);

    Run(5153);
    EXPECT_EQ(BoardTools().AnchorItem, 1);
    Run(5153);
    EXPECT_EQ(BoardTools().AnchorItem, -1);
    Run(5154);
    EXPECT_EQ(BoardTools().AnchorItem, -2);
    Select({});
    Run(5153);
    EXPECT_EQ(BoardTools().AnchorItem, -1);
}

TEST_F(MarkerCommandsTest, NestingStartsStopsAndACancelledClearStartsNothing)
{
    PlaceItems(2);
    int loops = 0;
    CommandHooks().RunNestingLoop = [&loops] { ++loops; };
    // Start AutoNesting on a modified marker whose clearing the user cancels.
    Marker().MarkerModified = 1;
    platform::headless::PushMessageBoxAnswer(platform::IDCANCEL);
    EXPECT_EQ(Run(63), -1);
    EXPECT_EQ(Marker().Items.count, 2);
    EXPECT_EQ(Marker().NestingBusyState, 0);
    EXPECT_EQ(loops, 0);

    EXPECT_EQ(Run(62), -1);
    EXPECT_EQ(Marker().NestingBusyState, 1);
    EXPECT_EQ(Marker().MarkerModified, 1);
    EXPECT_EQ(loops, 1);
    EXPECT_TRUE(laymor::MarkerCommandAvailable(60, -1));
    EXPECT_FALSE(laymor::MarkerCommandAvailable(5144, -1));
    EXPECT_EQ(Run(5143), -1);
    EXPECT_EQ(MarkerCommands().NestingSkipRequest, 1);
    EXPECT_EQ(Run(60), -1);
    EXPECT_EQ(Marker().NestingBusyState, 0);
    EXPECT_EQ(laymor::EngineNesting().StopRequested, 1);
    EXPECT_EQ(Run(60), -1);  // nothing runs: nothing happens

    // A batch's nesting stopped by hand: the line in the batch's message file.
    const std::string messages = env.Path("batch.msg");
    CommandHooks().BatchMessagePath = [&messages] { return messages; };
    batch = 1;
    Marker().NestingBusyState = 1;
    Run(60);
    std::ifstream in(messages);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "### Batch was canceled during nesting ");
}

TEST_F(MarkerCommandsTest, SaveAsksAboutOverlapsFirst)
{
    int saves = 0;
    CommandHooks().SaveMarker = [&saves](platform::Window*) { return ++saves; };
    PlaceItems(2);
    EXPECT_EQ(Run(13), -1);
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(platform::headless::MessageBoxes().empty());
    // Two pieces on each other: string 10338, Cancel saves nothing, OK saves.
    laymor::MoveItem(1, -30, 0);
    laymor::UpdateItemBounds(1, 0);
    platform::headless::PushMessageBoxAnswer(platform::IDCANCEL);
    Run(13);
    EXPECT_EQ(saves, 1);
    ASSERT_EQ(platform::headless::MessageBoxes().size(), 1u);
    EXPECT_NE(platform::headless::MessageBoxes()[0].text.find("Pieces Intersections"), std::string::npos);
    platform::headless::PushMessageBoxAnswer(platform::IDOK);
    Run(13);
    EXPECT_EQ(saves, 2);
}

TEST_F(MarkerCommandsTest, FileCommandsReachTheShell)
{
    std::vector<int> calls;
    CommandHooks().SaveMarkerAs = [&calls](platform::Window*) { return calls.push_back(14), 1; };
    CommandHooks().MergeMarkers = [&calls](platform::Window*) { return calls.push_back(20), 1; };
    CommandHooks().OpenMarker = [&calls](platform::Window*) { return calls.push_back(11), 1; };
    CommandHooks().NewMarker = [&calls](platform::Window*) { return calls.push_back(10), 1; };
    CommandHooks().CloseProgram = [&calls] { calls.push_back(16); };
    BoardTools().AnchorItem = 3;
    for (int id : {14, 20, 11, 10, 16})
        Run(id);
    EXPECT_EQ(calls, (std::vector<int>{14, 20, 11, 10, 16}));
    EXPECT_EQ(BoardTools().AnchorItem, -1);
    // Merge and Open wait while nesting runs.
    Marker().NestingBusyState = 1;
    Run(20);
    Run(11);
    EXPECT_EQ(calls.size(), 5u);
}

TEST_F(MarkerCommandsTest, PieceAndMarkerCommandsChangeTheMarker)
{
    PlaceItems(3);
    laymor::PieceRecord* piece = laymor::PieceAt(0);
    Run(5166, 0);
    EXPECT_EQ(piece->foldAllowance, 2);
    Run(5166, 0);
    EXPECT_EQ(piece->foldAllowance, 2);
    Run(5167, 0);
    EXPECT_EQ(piece->foldAllowance, 3);
    Run(5168, 0);
    EXPECT_EQ(piece->foldAllowance, 0);

    // Flip and undo.
    Select({0});
    const double before = Marker().Items.items[0].transform.angle + Marker().Items.items[0].transform.flipped;
    Run(5109);
    Run(5144);
    EXPECT_DOUBLE_EQ(Marker().Items.items[0].transform.angle + Marker().Items.items[0].transform.flipped,
                     before);

    Select({1});
    Run(26);
    EXPECT_EQ(Marker().Items.count, 2);
    Run(85, 0);
    EXPECT_EQ(Marker().Pieces.count, 2);
    Run(21);
    EXPECT_EQ(Marker().Items.count, 0);
}

}  // namespace
