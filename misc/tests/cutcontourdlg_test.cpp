// The cut-contour selection: the block exchanged with the caller, normalised
// cuts and their list lines, stepping between corners with joined cuts, adding,
// reversing, markers and layers, the drawing, and the dialog on screen.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "DataTestEnv.h"
#include "QtDialogShot.h"
#include "misc/ComboItemList.h"
#include "misc/CutContourDlg.h"
#include "platform/headless.h"
#include "platform/profile.h"

namespace {

using platform::headless::PushDialogHandler;

// A 2 x 2 square run clockwise (y up) with corners at points 0, 2, 4 and 6 and
// straight points between them.
const std::vector<InterfacePoint> kSquare = {{0, 0}, {0, 1}, {0, 2},   {1, 2}, {2, 2},
                                             {2, 1}, {2, 0}, {1.5, 0}, {1, 0}, {0.5, 0}};
// An open line of 6 points turning right at point 3: its corners are 0, 3 and 5.
const std::vector<InterfacePoint> kOpenLine = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, -1}, {3, -2}};

// Packs cuts into the byte layout exchanged with the caller: 12 bytes a cut, holding start, length
// and layer in that order, each as 32 bits with the lowest byte first. The cast to unsigned before
// the shift keeps negative values exact, so a layer of -1 becomes FF FF FF FF and a layer of 101
// becomes 65 00 00 00.
CutNodeBlock Block(const std::vector<tagCutNode>& cuts)
{
    CutNodeBlock b(cuts.size() * 12);
    for (std::size_t i = 0; i < cuts.size(); ++i) {
        const int32_t v[3] = {cuts[i].start, cuts[i].length, cuts[i].layer};
        for (int k = 0; k < 3; ++k)
            for (int byte = 0; byte < 4; ++byte)
                b[i * 12 + std::size_t(k) * 4 + std::size_t(byte)] =
                    static_cast<unsigned char>(static_cast<uint32_t>(v[k]) >> (8 * byte));
    }
    return b;
}

// Turns cuts into text so that one EXPECT_EQ compares a whole list and prints it readably on
// failure. Backward cuts appear with their complemented start: ~0 prints as -1 and ~4 as -5.
std::string Show(const std::vector<tagCutNode>& cuts)
{
    std::string s;
    for (const tagCutNode& c : cuts)
        s += "{" + std::to_string(c.start) + "," + std::to_string(c.length) + "," + std::to_string(c.layer) +
             "}";
    return s;
}

// The cast is to a reference, so a handler that meets another kind of dialog gets std::bad_cast
// instead of working on the wrong object.
CSelectCutDlg& Dlg(platform::Dialog& d) { return dynamic_cast<CSelectCutDlg&>(d); }

// Run does the round trip for most tests: cuts are packed into a block, the dialog edits them, and
// the block is unpacked into the same vector.
class CutContourTest : public ::testing::Test {
protected:
    // Runs the dialog on the points with the cuts; act plays the user.
    int Run(const std::vector<InterfacePoint>& points, int closed, std::vector<tagCutNode>& cuts,
            const std::function<void(CSelectCutDlg&)>& act, int* flag = nullptr,
            const std::vector<InterfacePoint>& markers = {}, int* marker = nullptr)
    {
        // block and count are passed on as in/out values, so after the call they describe the
        // result and no longer the input.
        CutNodeBlock block = Block(cuts);
        int count = static_cast<int>(cuts.size());
        // The handler has to be queued before selectCutContour is called, because that call
        // returns only once the dialog is closed. Each act used in these tests therefore ends with
        // Ok.
        PushDialogHandler([&](platform::Dialog& d) { act(Dlg(d)); });
        const int result =
            selectCutContour(nullptr, points.data(), int(points.size()), closed, "Front piece", block, count,
                             flag, markers.empty() ? nullptr : markers.data(), int(markers.size()), marker);
        // The caller's vector is overwritten here, so a test that needs the input cuts afterwards
        // must keep its own copy.
        cuts = ReadCutNodeBlock(block, count);
        // The block must have been resized to the new count exactly, with no spare bytes left over
        // when cuts were deleted.
        EXPECT_EQ(block.size(), std::size_t(count) * 12);
        return result;
    }
    // Static and with the signature of act, so a test with nothing else to do can hand it straight
    // to Run.
    static void Ok(CSelectCutDlg& d) { d.SendCommand(platform::IDOK); }

    DataTestEnv m_env;
};

}  // namespace

// Null points with a count of 5 and valid points with a count of 0 are both refused, and the
// caller's block and count stay untouched.
TEST_F(CutContourTest, NoPointsReturnsZeroWithoutTheDialog)
{
    CutNodeBlock block = Block({{1, 2, 3}});
    int count = 1;
    // This handler is a probe: a dialog would take it from the queue, so finding it still pending
    // proves that none was opened.
    PushDialogHandler([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
    EXPECT_EQ(selectCutContour(nullptr, nullptr, 5, 1, "", block, count, nullptr, nullptr, 0, nullptr), 0);
    EXPECT_EQ(selectCutContour(nullptr, kSquare.data(), 0, 1, "", block, count, nullptr, nullptr, 0, nullptr),
              0);
    EXPECT_EQ(platform::headless::PendingDialogHandlers(), 1) << "no dialog was shown";
    EXPECT_EQ(count, 1);
    EXPECT_EQ(block, Block({{1, 2, 3}}));
    // Removes the unused probe, which would otherwise be taken by the next dialog shown in the
    // same process.
    platform::headless::Reset();
}

// An empty list becomes one cut with start 0 and length 0. On a closed contour length 0 stands for
// the complete loop.
TEST_F(CutContourTest, NoCutsGiveOneWholeContourCut)
{
    std::vector<tagCutNode> cuts;
    EXPECT_EQ(Run(kSquare, 1, cuts, Ok), 1);
    EXPECT_EQ(Show(cuts), "{0,0,0}");
}

// The square has 10 points, so start 25 becomes 25 mod 10 = 5, and a length of 10 becomes 0. A
// backward start is reduced before it is complemented again, ~13 to ~3, which keeps its direction.
// The open line ends at point 5: from 2 forwards there are 3 steps left, and from 4 backwards at
// most 4, so a length of 9 is cut to 4.
TEST_F(CutContourTest, CutsAreNormalisedAndListed)
{
    struct Case {
        const char* name;
        const std::vector<InterfacePoint>* points;
        int closed;
        tagCutNode in, out;
        const char* line;
    };
    const Case cases[] = {
        {"start beyond the count", &kSquare, 1, {25, 3, 0}, {5, 3, 0}, "   1    cw    "},
        {"length of the whole loop", &kSquare, 1, {2, 10, 0}, {2, 0, 0}, "   1    cw  O "},
        {"backwards, reduced", &kSquare, 1, {~13, 2, 0}, {~3, 2, 0}, "   1   ccw    "},
        {"open, no length runs to the end", &kOpenLine, 0, {2, 0, 0}, {2, 3, 0}, "   1              "},
        {"open, too long", &kOpenLine, 0, {~4, 9, 0}, {~4, 4, 0}, "   1              "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<tagCutNode> cuts = {c.in};
        std::string line;
        EXPECT_EQ(Run(*c.points, c.closed, cuts,
                      [&](CSelectCutDlg& d) {
                          // The list line has to be read while the dialog is still open, hence
                          // before Ok.
                          line = d.GetDlgItem(IDC_CUT_LIST)->GetItemText(0);
                          Ok(d);
                      }),
                  1);
        EXPECT_EQ(Show(cuts), Show({c.out}));
        // Only the first 14 characters of the expected text count, since the open cases are
        // written with more trailing blanks. Without a layer, the line from the list must be
        // exactly that long.
        EXPECT_EQ(line, std::string(c.line).substr(0, 14));
    }
}

// The first cut ends at point 4, where the second starts, and the second ends at 4 + 6 = 10, which
// is point 0 again. Moving one end must carry the joined end along. Lengthening to corner 6 turns
// {4,6} into {6,4}, which still ends at 0. Moving the first start to 2 stretches the second to
// {4,8}, as 4 + 8 = 12 wraps to 2. With the other cuts kept, {4,6} stays and overlaps the longer
// first cut.
TEST_F(CutContourTest, JoinedCutsFollowWhenAnEndMoves)
{
    struct Case {
        const char* name;
        int command;
        int freeStepping, keepOthers;
        const char* result;
    };
    const Case cases[] = {
        {"lengthen to the next corner", IDC_CUT_LENGTHEN, 0, 0, "{0,6,0}{6,4,0}"},
        {"shorten to the previous corner", IDC_CUT_SHORTEN, 0, 0, "{0,2,0}{2,8,0}"},
        {"free stepping moves one point", IDC_CUT_LENGTHEN, 1, 0, "{0,5,0}{5,5,0}"},
        {"keep the other cuts", IDC_CUT_LENGTHEN, 0, 1, "{0,6,0}{4,6,0}"},
        {"start forward keeps the end", IDC_CUT_STARTFWD, 0, 0, "{2,2,0}{4,8,0}"},
        {"start backward keeps the end", IDC_CUT_STARTBACK, 0, 0, "{6,8,0}{4,2,0}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<tagCutNode> cuts = {{0, 4, 0}, {4, 6, 0}};
        Run(kSquare, 1, cuts, [&](CSelectCutDlg& d) {
            // Each option takes two steps, setting the check mark and then sending its command,
            // and both come before the command under test so that the step already follows the
            // chosen mode.
            d.CheckDlgButton(IDC_CUT_FREESTEP, c.freeStepping);
            d.SendCommand(IDC_CUT_FREESTEP);
            d.CheckDlgButton(IDC_CUT_KEEPOTHERS, c.keepOthers);
            d.SendCommand(IDC_CUT_KEEPOTHERS);
            d.SendCommand(c.command);
            Ok(d);
        });
        EXPECT_EQ(Show(cuts), c.result);
    }
}

// Works on CCutContourEdit directly, without a dialog. The corners are 0, 3 and 5, and length 0 on
// an open contour means up to its end, so shortening {0,3} past its last corner gives the longest
// cut, not an empty one.
TEST_F(CutContourTest, LengthStepsOnAnOpenContour)
{
    CCutContourEdit e(kOpenLine.data(), int(kOpenLine.size()), 0, {{0, 5, 0}});
    tagCutNode c{0, 5, 0};
    e.LengthStep(c, false);
    EXPECT_EQ(Show({c}), "{0,3,0}") << "back to the corner at 3";
    e.LengthStep(c, false);
    EXPECT_EQ(Show({c}), "{0,0,0}") << "no corner before it: the rest of the contour";
    e.LengthStep(c, true);
    EXPECT_EQ(Show({c}), "{0,0,0}") << "a cut to the end does not grow";

    // The shorten button is off exactly when the trial gives no shorter cut.
    e.Cuts() = {{0, 3, 0}};
    // From {0,3} a trial shortening yields length 0, the rest of the contour, so the button must
    // be off. From {0,5} it yields 3, which really is shorter.
    EXPECT_FALSE(e.Flags().shorten);
    e.Cuts() = {{0, 5, 0}};
    EXPECT_TRUE(e.Flags().shorten);
    EXPECT_FALSE(e.Flags().lengthen) << "already at the end";
    EXPECT_FALSE(e.Flags().extendStart) << "starts at point 0";
    e.Cuts() = {{3, 2, 0}};
    EXPECT_TRUE(e.Flags().extendStart);
    tagCutNode back{3, 1, 0};
    // The previous corner before 3 is 0. The start moves back by 3 points, and the length grows
    // from 1 to 4 so that the end stays where it was.
    e.StartStep(back, false);
    EXPECT_EQ(Show({back}), "{0,4,0}") << "start back to point 0, the end stays at 4";

    // A cut running to the end keeps running to the end when its start moves back.
    tagCutNode toEnd{3, 2, 0};
    // The check goes through EndPoint, so it fixes where the cut ends and not which length value
    // is stored for it.
    e.StartStep(toEnd, false);
    EXPECT_EQ(e.EndPoint(toEnd.start, toEnd.length), 5);
}

// After each step the full list and the current index are noted, then compared in one go once the
// dialog has closed. The cuts keep covering the loop while they are added: 2 + 8 = 10, then 2 + 4
// + 4 = 10.
TEST_F(CutContourTest, AddReverseDeleteAndReorder)
{
    std::vector<tagCutNode> cuts;
    std::vector<std::string> seen;
    Run(kSquare, 1, cuts, [&](CSelectCutDlg& d) {
        auto note = [&] {
            seen.push_back(Show(d.m_edit.Cuts()) + " cur " + std::to_string(d.m_edit.m_current));
        };
        // With a single cut the whole-contour button is on and delete is off. With three cuts,
        // further down, it is the other way round.
        EXPECT_TRUE(d.GetDlgItem(IDC_CUT_WHOLE)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(IDC_CUT_DELETE)->IsWindowEnabled());
        d.SendCommand(IDC_CUT_ADD);  // whole loop: the first cut ends at the next corner
        note();
        // The current cut {2,8} ends at point 0. Its end goes back one corner to 6, leaving {2,4},
        // and the new cut {6,4} runs from there to 0 and becomes current.
        d.SendCommand(IDC_CUT_ADD);  // the second is shortened; the new one fills the gap
        note();
        EXPECT_FALSE(d.GetDlgItem(IDC_CUT_WHOLE)->IsWindowEnabled());
        EXPECT_TRUE(d.GetDlgItem(IDC_CUT_DELETE)->IsWindowEnabled());
        // Reversing keeps the same stretch but swaps its ends: {6,4} ran from 6 to 0, so it now
        // starts at 0 and runs backwards, stored as ~0 = -1 with length 4.
        d.SendCommand(IDC_CUT_DIRECTION);  // reverse the current cut
        note();
        // Typing a number moves the current cut to that place in the list, counted from 1. The
        // third cut goes to the front, the others shift down by one, and the current index follows
        // it to 0.
        d.SetDlgItemText(IDC_CUT_NUMBER, "1");
        d.SendCommand(IDC_CUT_NUMBER, platform::EN_CHANGE);
        note();
        // Index 0 stays current after the delete and now refers to the cut that moved up.
        d.SendCommand(IDC_CUT_DELETE);
        note();
        Ok(d);
    });
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "{0,2,0}{2,8,0} cur 1",
                        "{0,2,0}{2,4,0}{6,4,0} cur 2",
                        "{0,2,0}{2,4,0}{-1,4,0} cur 2",
                        "{-1,4,0}{0,2,0}{2,4,0} cur 0",
                        "{0,2,0}{2,4,0} cur 0",
                    }));
    EXPECT_EQ(Show(cuts), "{0,2,0}{2,4,0}");
}

// The marker at (1.6, 2.1) is about 0.61 from point 3 and 1.17 from point 5, so the cut runs from
// corner 4 towards point 3. That is backwards, giving start ~4, and length 0 takes it round the
// loop.
TEST_F(CutContourTest, MarkerStartsOneWholeCutAndFlagAndMarkerComeBack)
{
    std::vector<tagCutNode> cuts = {{0, 4, 0}, {4, 6, 0}};
    int flag = 0;
    int marker = 0;  // 0-based: the first marker
    bool labelShown = false, flagShown = false, markerEnabled = true;
    const std::vector<InterfacePoint> markers = {{1.6, 2.1}};
    EXPECT_EQ(Run(
                  kSquare, 1, cuts,
                  [&](CSelectCutDlg& d) {
                      labelShown = d.GetDlgItem(IDC_CUT_MARKERLABEL)->IsWindowVisible();
                      flagShown = d.GetDlgItem(IDC_CUT_FLAG)->IsWindowVisible();
                      markerEnabled = d.GetDlgItem(IDC_CUT_MARKER)->IsWindowEnabled();
                      // Markers are numbered from 1 on screen but from 0 in the caller's variable.
                      EXPECT_EQ(d.GetDlgItemText(IDC_CUT_MARKERNUM), "1");
                      // The marker button is disabled while there are two cuts, so one has to go
                      // first.
                      d.SendCommand(IDC_CUT_DELETE);
                      d.SendCommand(IDC_CUT_MARKER);
                      // No command follows this check mark, yet the flag must still reach the
                      // caller.
                      d.CheckDlgButton(IDC_CUT_FLAG, platform::BST_CHECKED);
                      Ok(d);
                  },
                  &flag, markers, &marker),
              1);
    EXPECT_TRUE(labelShown);
    EXPECT_TRUE(flagShown);
    EXPECT_FALSE(markerEnabled) << "two cuts: no marker start";
    // Nearest corner is 4 at (2, 2); the marker lies nearer the point before it.
    EXPECT_EQ(Show(cuts), Show({{~4, 0, 0}}));
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(marker, 0);
}

// Both runs change the cuts and the flag in the dialog first, so a value written back too early
// would show. On failure all four in/out values must be as before and the result 0, the same as
// for cancel.
TEST_F(CutContourTest, CancelAndAFailedBlockLeaveEverythingAsItWas)
{
    for (bool failAllocation : {false, true}) {
        SCOPED_TRACE(failAllocation ? "allocation fails" : "cancel");
        CutNodeBlock block = Block({{0, 4, 7}, {4, 6, 0}});
        const CutNodeBlock before = block;
        int count = 2, flag = 1, marker = 3;
        SetCutBlockAllocationFailsForTests(failAllocation);
        PushDialogHandler([&](platform::Dialog& d) {
            d.SendCommand(IDC_CUT_DELETE);
            d.CheckDlgButton(IDC_CUT_FLAG, platform::BST_UNCHECKED);
            d.SendCommand(failAllocation ? platform::IDOK : platform::IDCANCEL);
        });
        EXPECT_EQ(
            selectCutContour(nullptr, kSquare.data(), 10, 1, "t", block, count, &flag, nullptr, 0, &marker),
            0);
        // The switch outlives the call, so it is turned off at once, before later dialogs need a
        // working allocation.
        SetCutBlockAllocationFailsForTests(false);
        EXPECT_EQ(block, before);
        EXPECT_EQ(count, 2);
        EXPECT_EQ(flag, 1);
        EXPECT_EQ(marker, 3);
    }
}

// The block holds 12 + 5 = 17 bytes, which is one whole record, so a count of 1000 yields one cut
// and the 5 odd bytes are ignored. A negative count reads as an empty list.
TEST_F(CutContourTest, CountBeyondTheBlockReadsOnlyWhatIsThere)
{
    CutNodeBlock block = Block({{2, 3, 0}});
    block.resize(block.size() + 5);  // a partial record
    EXPECT_EQ(Show(ReadCutNodeBlock(block, 1000)), "{2,3,0}");
    EXPECT_TRUE(ReadCutNodeBlock(block, -4).empty());
}

TEST_F(CutContourTest, LayersByRadioAndByNameBox)
{
    std::vector<tagCutNode> cuts = {{0, 4, 0}, {4, 6, 0}};
    std::string namedLine, boxLine;
    Run(kSquare, 1, cuts, [&](CSelectCutDlg& d) {
        d.CheckDlgButton(IDC_CUT_LAYERNAMED, platform::BST_CHECKED);
        d.SendCommand(IDC_CUT_LAYERNAMED);
        // The layer text follows the 14 fixed columns of the list line.
        namedLine = d.GetDlgItem(IDC_CUT_LIST)->GetItemText(0);
        // The second cut takes a layer typed into the box.
        d.GetDlgItem(IDC_CUT_LIST)->SetCurSel(1);
        // Selecting the line in code and reporting it are separate steps. The notification makes
        // the second cut current, so the layer choice below applies to it and not to the first.
        d.SendCommand(IDC_CUT_LIST, platform::LBN_SELCHANGE);
        d.CheckDlgButton(IDC_CUT_LAYERFROMBOX, platform::BST_CHECKED);
        d.SendCommand(IDC_CUT_LAYERFROMBOX);
        // Plays typing one change at a time. If each change stored a name, "F" would take number
        // 100 and "Fr" 101, and the checks on the profile would fail.
        for (const char* typed : {"F", "Fr", "Front"}) {
            d.SetDlgItemText(IDC_CUT_LAYERBOX, typed);
            d.SendCommand(IDC_CUT_LAYERBOX, platform::CBN_EDITCHANGE);
        }
        EXPECT_TRUE(d.GetDlgItem(IDC_CUT_LAYERBOX)->IsWindowEnabled());
        Ok(d);
    });
    EXPECT_EQ(namedLine, "   1    cw    Named");
    ASSERT_EQ(cuts.size(), 2u);
    EXPECT_EQ(cuts[0].layer, -1);
    EXPECT_EQ(cuts[1].layer, 100) << "the first named layer";
    // Only the finished name became a layer, and the name list remembers it.
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "Layers", "100"), "Front");
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "Layers", "101", "none"), "none");
    CComboItemList names;
    names.Load(120);
    ASSERT_EQ(names.GetSize(), 1);
    EXPECT_EQ(names.GetComboItem(0)->m_name, "Front");
}

TEST_F(CutContourTest, DrawingShowsTheContourAndTheCurrentCutInRed)
{
    std::vector<tagCutNode> cuts = {{0, 4, 0}, {4, 6, 0}};
    Run(kSquare, 1, cuts, [&](CSelectCutDlg& d) {
        platform::Window* frame = d.GetDlgItem(IDC_CUT_FRAME);
        platform::RecordingDC& rec = platform::headless::WindowRecording(*frame);
        // Drops whatever was painted when the dialog opened, so that only the output of
        // DrawContour is examined.
        rec.Clear();
        d.DrawContour();
        bool grey = false, navy = false, green = false, red = false;
        for (const auto& r : rec.Records()) {
            // The flags are or-ed over the records because the order of drawing is free here,
            // except for the final record, which is checked separately: red must lie on top of the
            // other lines.
            grey |= r.op == platform::RecordingDC::Op::FillRect && r.color == platform::RGB(192, 192, 192);
            const bool line =
                r.op == platform::RecordingDC::Op::Line || r.op == platform::RecordingDC::Op::Polyline;
            navy |= line && r.pen.color == platform::RGB(0, 0, 128);
            green |= line && r.pen.color == platform::RGB(0, 128, 0) && r.pen.width == 2;
            red |= line && r.pen.color == platform::RGB(255, 0, 0) && r.pen.width == 2;
        }
        EXPECT_TRUE(grey);
        EXPECT_TRUE(navy);
        EXPECT_TRUE(green);
        EXPECT_TRUE(red);
        // The last thing drawn is the current cut.
        ASSERT_FALSE(rec.Records().empty());
        EXPECT_EQ(rec.Records().back().pen.color, platform::RGB(255, 0, 0));
        Ok(d);
    });
}

// Builds the dialog itself instead of going through selectCutContour, since the picture has to be
// taken while DoModal is running.
TEST_F(CutContourTest, DialogShowsOnQt)
{
    const std::vector<tagCutNode> cuts = {{0, 4, 0}, {4, 6, 0}};
    CSelectCutDlg dlg(nullptr, kSquare.data(), 10, 1, "Front piece", cuts, 1, nullptr, 0, 0);
    const QtDialogShot shot = ShowOnceUnderQt(
        dlg, [&] { dlg.DoModal(); }, m_env.Path("cuts.png"));
    EXPECT_TRUE(shot.saved);
    ASSERT_TRUE(shot.picture.has_value());
    EXPECT_GT(shot.Colours(), 8u) << "not blank";
    // The frame is painted light grey, and the contour is in it.
    EXPECT_EQ(shot.At(20, 40), 0xC0C0C0u);
    int navy = 0, red = 0;
    for (int y = 30; y < 440; ++y)
        for (int x = 10; x < 390; ++x) {
            // Compares exact colours, so blended pixels at the edges of lines are not counted.
            navy += shot.At(x, y) == 0x000080u;
            red += shot.At(x, y) == 0xFF0000u;
        }
    EXPECT_GT(navy + red, 50);
    EXPECT_GT(red, 20);
    EXPECT_GT(std::filesystem::file_size(m_env.Path("cuts.png")), 100u);
}
