// The outside nester from the program.
#include "laymor/shell/NesterRun.h"

#include "import/formats/DxfInsertList.h"
#include "import/pipeline/ImportContext.h"
#include "laymor/canvas/BoardWindow.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/OverlapTest.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/orders/BatchFile.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/nesting/NesterLink.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/shell/LaymorView.h"
#include "laymor/shell/MainFrame.h"
#include "laymor/shell/StatusLine.h"
#include "laymor/tools/PieceMoving.h"
#include "platform/cursor.h"
#include "platform/messagebox.h"
#include "platform/fileio.h"
#include "platform/profile.h"
#include "platform/resources.h"

namespace laymor {

namespace {

constexpr int kResultRefused = 61465;
// Unlike the reason passed to Refuse, this text goes out through the ShowMessage slot, so a
// running batch gets it in its message file instead of a box.
constexpr int kNothingLeftToNest = 61574;

// Whether the nester gets copies of the piece to place.
bool LeftForNester(const PieceRecord* piece)
{
    // Three points are the least that enclose an area, so records with fewer never reach the input
    // file or count as work left.
    return piece != nullptr && piece->pointCount >= 3 && GetRemainingCount(piece) > 0;
}

// Returns the importer's failure value itself, so that a caller can show the reason and leave in
// one statement.
int Refuse(const std::string& why)
{
    platform::ShowMessage(platform::ResText(kResultRefused) + why, ClassicLayer().AppName,
                          platform::MB_OK | platform::MB_ICONWARNING);
    return 0;
}

}  // namespace

// Builds both DXF sections in one pass over the table, blocks in one string and inserts in
// another, because BLOCKS must be complete before ENTITIES refers to it. The text is joined and
// written only at the end.
bool WriteNesterInputDxf(const std::string& path)
{
    MarkerState& m = Marker();
    std::string blocks, inserts;
    char number[64];
    // Each call returns its own string, so two calls in one expression do not overwrite each other
    // through the shared buffer. Four decimals are kept: 12.34567 is written as 12.3457.
    const auto num = [&number](double v) {
        std::snprintf(number, sizeof number, "%.4f", v);
        return std::string(number);
    };
    for (int i = 0; i < m.Pieces.count; ++i) {
        const PieceRecord* piece = PieceAt(i);
        if (!LeftForNester(piece))
            continue;
        const int copies = GetRemainingCount(piece);
        // The number is the table index plus one, counted over skipped records too. If index 1 has
        // nothing left, the file holds NESTER 1 and NESTER 3, and ImportNesterResult still finds
        // the right piece by subtracting one.
        const std::string name = "NESTER " + std::to_string(i + 1);
        blocks += "0\nBLOCK\n8\n0\n2\n" + name + "\n70\n0\n10\n0.0\n20\n0.0\n30\n0.0\n3\n" + name + "\n";
        // Flag 70 = 1 closes the polyline, so the first point is not repeated after the last.
        blocks += "0\nPOLYLINE\n8\n0\n66\n1\n70\n1\n";
        for (int k = 0; k < piece->pointCount; ++k) {
            const InterfacePoint& p = piece->Points()[k];
            blocks += "0\nVERTEX\n8\n0\n10\n" + num(p.x) + "\n20\n" + num(p.y) + "\n";
        }
        blocks += "0\nSEQEND\n8\n0\n0\nENDBLK\n8\n0\n";
        // One insert for every copy still to place, beside the marker for the nester to move.
        for (int c = 0; c < copies; ++c)
            inserts += "0\nINSERT\n8\n0\n2\n" + name + "\n10\n" + num(m.MarkerLength) + "\n20\n0.0\n";
    }
    if (blocks.empty())
        return false;
    // $INSUNITS 5 declares centimetres, the unit in which the outline points are written.
    const std::string text = "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n5\n0\nENDSEC\n"
                             "0\nSECTION\n2\nBLOCKS\n" +
                             blocks + "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + inserts +
                             "0\nENDSEC\n0\nEOF\n";
    return platform::WriteFileAtomically(path, text);
}

// Works in three stages: read the inserts, check every piece number, then build and test the items
// in the real table. The first two leave the table alone, so only the last needs a way back.
int ImportNesterResult(const std::string& path)
{
    DxfInsertBlock block;
    int count = 0;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return Refuse(path);
    // The reader delivers into this local block through parameters set beforehand. They must be
    // set back to null before the function returns, or they would point at a dead stack object.
    dxf_iet_set_parameters(&block, &count);
    {
        ImportContext ctx;
        read_dxf_insert_list(ctx, 1.0, f, nullptr);
    }
    dxf_iet_set_parameters(nullptr, nullptr);
    std::fclose(f);
    MarkerState& m = Marker();
    if (block.empty())
        return Refuse("no piece is placed in " + path);
    // All numbers are checked before the first item is replaced. With 12 pieces in the table, 1 to
    // 12 are accepted, provided the record exists, and 0 or 13 refuses the whole result.
    for (const DxfInsertRecord& r : block)
        if (r.pieceNumber < 1 || r.pieceNumber > m.Pieces.count || PieceAt(r.pieceNumber - 1) == nullptr)
            return Refuse("the marker has no piece NESTER " + std::to_string(r.pieceNumber));
    // The items of the result are tried in the table's place; the marker's own items come
    // back untouched unless the whole result is sound.
    const int oldCount = m.Items.count;
    // Only the first oldCount entries are live, since the vector can be longer than the count. The
    // cut chains of these copies are freed on success only; after a refusal the items go back into
    // use with them.
    std::vector<PlacedItem> old(m.Items.items.begin(), m.Items.items.begin() + oldCount);
    m.Items.count = 0;
    bool sound = true;
    for (const DxfInsertRecord& r : block) {
        PlacedItem item;
        item.piece = PieceAt(r.pieceNumber - 1);
        item.transform.dx = r.x;
        item.transform.dy = r.y;
        item.transform.angle = r.rotation;
        item.transform.flipped = r.mirrored;
        const int index = AppendPlacedItem(item);
        // A negative index means that the item was not appended. The items added before it are
        // still in the table and are cleared by the rollback below.
        if (index < 0) {
            sound = false;
            break;
        }
        UpdateItemBounds(index, 0);
    }
    // Runs after all items are in and have their bounds, so that each is tested against the
    // complete result and not just against those placed before it.
    for (int i = 0; sound && i < m.Items.count; ++i)
        sound = TestItemOverlap(i, 0) == 0;
    if (!sound) {
        // The chains of the trial items must go before the old items are copied over them, as
        // nothing would refer to them afterwards.
        for (int i = 0; i < m.Items.count; ++i)
            FreeCutChain(&m.Items.items[static_cast<std::size_t>(i)].cutChain);
        // std::copy does not grow its target, so the table must have room for all the old items
        // first.
        if (m.Items.items.size() < old.size())
            m.Items.items.resize(old.size());
        std::copy(old.begin(), old.end(), m.Items.items.begin());
        m.Items.count = oldCount;
        // The overlap test is repeated for the restored items for its effect on them; its answer
        // is not used here.
        for (int i = 0; i < oldCount; ++i)
            TestItemOverlap(i, 0);
        return Refuse("pieces overlap or leave the marker");
    }
    for (PlacedItem& item : old)
        FreeCutChain(&item.cutChain);
    // The placed counts of the records still describe the replaced items, and the remaining counts
    // depend on them.
    CountAllPlacedInstances(0);
    m.MarkerModified = 1;
    return 1;
}

// Fills the slots through which the nester link reaches the program. RunOutsideNester calls two of
// them itself, ShowMessage and FinishRun, so this has to run before the first nesting.
void InstallNesterLinkSlots()
{
    NesterLinkHooks& h = NesterSlots();
    // No top-level window of another program can be looked up by its class here: the
    // nester is taken to have no window open.
    h.FindNesterWindow = [](const std::string&) { return false; };
    // The status line shows the nester's progress while it works.
    h.PumpMessages = [] {
        // Progress is fetched before the messages are pumped, so that a repaint during the pump
        // can already show it. Without a frame or view the slot returns 0.
        StatusLine().StatusProgress = OutsideNesterProgress();
        if (CMainFrame* frame = MainFrame())
            if (CLaymorView* view = frame->View())
                return view->PumpMessages();
        return 0;
    };
    h.ShowMessage = [](const std::string& text, bool error) {
        // An unattended batch has no one to answer a box: its message file tells.
        if (BatchHandOver().BatchRunning) {
            WriteBatchWarning(text);
            return;
        }
        platform::ShowMessage(text, ClassicLayer().AppName,
                              platform::MB_OK | (error ? platform::MB_ICONERROR : platform::MB_ICONWARNING));
    };
    h.WriteInputDxf = WriteNesterInputDxf;
    h.ImportResult = ImportNesterResult;
    h.PostStopMessage = [] {
        if (CMainFrame* frame = MainFrame())
            if (CLaymorView* view = frame->View())
                view->PostStopMessage();
    };
    h.FinishRun = [] {
        // -1 is also what OutsideNesterProgress gives without a nester, so the line returns to its
        // idle value.
        StatusLine().StatusProgress = -1;
        UpdateUsedLengthLine(0.0);
        UpdateItemBundleNumbers(0, 0);
    };
}

int RunOutsideNester()
{
    // Read from the profile at every run, so a changed setting counts from the next run on; 90 and
    // 10 apply while the entries are missing.
    const int efficiency = platform::GetProfileInt(platform::kVelmoraIni, "Nester", "Efficiency", 90);
    const int time = platform::GetProfileInt(platform::kVelmoraIni, "Nester", "Time", 10);
    return RunOutsideNester(MarkerFile().NestingMethod == NestExternalQuick ? 1 : 0, efficiency, time);
}

int RunOutsideNester(int quick, int efficiency, int time)
{
    // One piece with copies left is enough to start, so the search stops at the first.
    bool left = false;
    for (int i = 0; i < Marker().Pieces.count && !left; ++i)
        left = LeftForNester(PieceAt(i));
    if (!left) {
        // Said before any file is written for the nester: there is no job to hand it.
        platform::CallHook(NesterSlots().ShowMessage, platform::ResText(kNothingLeftToNest), false);
        // The run ends here as one of the nester ends: the program is no longer busy.
        Marker().NestingBusyState = 0;
        platform::CallHook(NesterSlots().FinishRun);
        return kNothingLeftForNester;
    }
    // The nester object lives only for this call; its result is handed on unchanged.
    CNester nester;
    return nester.Run(quick, efficiency, time);
}

int OutsideNesterProgress()
{
    const CNester* running = RunningNester();
    if (running == nullptr)
        return -1;
    // GetProgress fills both values; the stop value is not passed on.
    int percent = 0, stop = 0;
    running->GetProgress(percent, stop);
    return percent;
}

}  // namespace laymor
