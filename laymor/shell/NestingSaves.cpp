/*
 * Drives nesting one turn at a time and saves finished markers, so that a large order can be cut
 * from a series of them. NestingStep is called repeatedly and picks the work by the busy state and
 * the nesting method. When a method has finished and automatic saving is on, it calls SaveNesting,
 * which writes the marker, subtracts what it covers from the piece quantities and empties the
 * board if something is still to place. Its result tells NestingStep whether to start the next
 * marker or end the run. The placed counts in the piece records link all this: they must be
 * recounted from the items before a repeat is worked out, and are cleared once subtracted. The
 * dialog at the end saves at once or switches automatic saving on.
 */
#include "laymor/shell/NestingSaves.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "laymor/canvas/BoardWindow.h"
#include "laymor/commands/MarkerCommands.h"
#include "laymor/dialogs/NestingDialogs.h"
#include "laymor/marker/Bundles.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/nesting/EngineNesting.h"
#include "laymor/orders/BatchFile.h"
#include "laymor/nesting/MatchNesting.h"
#include "laymor/nesting/OwnNesting.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/shell/MarkerOpening.h"
#include "laymor/shell/MarkerSettings.h"
#include "laymor/shell/MultipleNesting.h"
#include "laymor/shell/PieceBar.h"
#include "laymor/placement/CompactArrangement.h"
#include "laymor/shell/StatusLine.h"
#include "platform/CallHook.h"
#include "platform/StateReset.h"
#include "platform/messagebox.h"
#include "platform/profile.h"
#include "plotter/export/ExportJob.h"
#include "plotter/export/ExportEntities.h"

namespace laymor {

namespace {

constexpr int kSaveMarkerFailure = 10336;
constexpr int kReplaceFile = 10015;
constexpr int kPiecesLeftOff = 61413;

// Control numbers of the SAVE_UNPLACED dialog; they have to match its resource.
enum SaveNestingItem : int {
    IdcSaveName = 600,
    IdcSaveOnlyNested = 602,
    IdcWriteReports = 4165,
    IdcWriteNst = 4166,
    IdcLogFileName = 4263,
    IdcBrowseName = 4264,
    IdcChangeLog = 4265,
};
constexpr int kMarkerFilter = 10127;
constexpr int kSaveMarkerTitle = 10130;
constexpr int kLogFileTitle = 10201;

// The base name of the automatic saves and the name of the last one.
struct AutoSaveNames {
    // The base is the name that numbers are added to. The last target lets SaveNesting recognise
    // that the current path is one of its own saves and not a name the user chose.
    std::string base, lastTarget;
};
AutoSaveNames& LastAutoSave()
{
    static AutoSaveNames names;
    return names;
}
void ForgetAutoSaveNames() { LastAutoSave() = AutoSaveNames{}; }
VELMORA_STATE_RESET(Shell, ForgetAutoSaveNames);

struct RecordCounts {
    // Filled by position in CountsOf: quantity ordered, all placed, placed flipped, placed
    // rotated, placed both rotated and flipped. The second includes the other three, so p - t is
    // what lies unrotated.
    int R, p, m, t, tm;
};

RecordCounts CountsOf(const PieceRecord* piece)
{
    return {piece->quantity, piece->placedCount, piece->placedFlipped, piece->placedRotated,
            piece->placedRotatedFlipped};
}

// The copies of the marker one record's remaining quantity allows, at most r.
int RecordRepeat(const PieceRecord* piece, int r)
{
    // For a paired piece both sides must be covered, so the larger side counts twice. With 12
    // ordered and 3 placed, 1 of them flipped, a copy uses 2 * max(1, 2) = 4 and the order allows
    // 3 copies; unpaired it uses 3 and allows 4.
    const RecordCounts c = CountsOf(piece);
    const bool paired = GetOppositePieceMode(piece) != 0;
    const SizeEntry* size = GetPieceSizeEntry(piece);
    // Without a size entry this is 0, which rules out the branch below and with it a division by
    // zero.
    const int B = size != nullptr ? size->bundles : 0;
    const int turned = GetRotatedBundleCount(piece);
    // When only some of the bundles are turned, the quantity is split in their proportion and the
    // scarcer part decides. With 8 ordered, 4 bundles, 1 turned, and 1 rotated and 3 unrotated
    // pieces placed (unpaired), the rotated part allows 1 * 8 / (1 * 4) = 2 and the other 8 * 3 /
    // (3 * 4) = 2.
    if (turned > 0 && turned < B) {
        const int f = paired ? 2 * std::max(c.tm, c.t - c.tm) : c.t;
        const int g = paired ? 2 * std::max(c.m - c.tm, c.p + c.tm - c.t - c.m) : c.p - c.t;
        const int h = f > 0 ? turned * c.R / (f * B) : r;
        const int e = g > 0 ? c.R * (B - turned) / (g * B) : r;
        return std::min(h, e);
    }
    const int f = paired ? 2 * std::max(c.m, c.p - c.m) : c.p;
    // The division rounds down, as a copy that is only partly covered by the order does not count.
    // A record with nothing placed sets no limit.
    return f > 0 ? c.R / f : r;
}

// Lowers every record's quantity by r copies of what is placed and clears its counts.
void TakePlacedFromOrder(int r)
{
    MarkerState& m = Marker();
    for (int i = 0; i < m.Pieces.count; ++i) {
        PieceRecord* piece = PieceAt(i);
        if (piece == nullptr)
            continue;
        piece->quantity -= r * piece->placedCount;
        piece->placedCount = piece->placedFlipped = piece->placedRotated = piece->placedRotatedFlipped = 0;
    }
}

// Starts from the totals and lets each placed record lower the figure. With 20 ordered and 5
// placed the totals allow 4, but a record with 6 ordered and 2 placed brings it down to 3. The
// placed counts must be up to date when this is called.
int RepeatFromCounts()
{
    int total = 0, surplus = 0, placed = 0;
    GetMarkerCompletion(&total, &surplus, &placed);
    // Surplus pieces are left out because they fill no part of the order. The condition also keeps
    // the divisor above zero.
    int r = placed > surplus ? total / (placed - surplus) : 1;
    const MarkerState& m = Marker();
    for (int i = 0; r > 1 && i < m.Pieces.count; ++i) {
        const PieceRecord* piece = PieceAt(i);
        if (piece != nullptr && piece->placedCount > 0)
            r = std::min(r, RecordRepeat(piece, r));
    }
    // A record can allow 0 copies, for instance when more is placed than ordered, but the marker
    // on the board still counts as one.
    return std::max(r, 1);
}

void EmptyMarkerItems()
{
    MarkerState& m = Marker();
    for (int i = 0; i < m.Items.count; ++i) {
        PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
        // The chain is freed before the slot is overwritten, as the blank item no longer refers to
        // it. The vector keeps its length; only the count says how many items are live.
        FreeCutChain(&item.cutChain);
        item = PlacedItem{};
    }
    m.Items.count = 0;
}

// The common end of the nesting methods in NestingStep. It undoes the lock taken there at each
// turn and sets the busy state to 0, so the next turn takes the idle path.
void FinishRun()
{
    MarkerState& m = Marker();
    const double used = UpdateStatusLine(nullptr);
    UnlockAllPieces();
    m.NestingBusyState = 0;
    UpdateUsedLengthLine(used);
    UpdateItemBundleNumbers();
    NoteBoardChanged();
}

}  // namespace

// Tells how many pieces did not fit, and makes sure one of them is selected so that the user can
// go on by hand. It recounts first, so it can be called straight after a run.
void ReportPiecesLeftOff()
{
    // Only the engine's nesting lengthens the marker for an unlimited length; the strip
    // nesting and Pavro keep to the length defined.
    if (EngineNesting().StopRequested ||
        (MarkerFile().UnlimitedLength && MarkerFile().NestingMethod == NestExtended))
        return;
    CountAllPlacedInstances(0);
    int total = 0, surplus = 0, placed = 0;
    GetMarkerCompletion(&total, &surplus, &placed);
    // Surplus copies of one piece do not make up for missing copies of another: with 20 ordered,
    // 19 placed and 2 of them surplus, 3 are left.
    const int left = total - (placed - surplus);
    if (left <= 0)
        return;
    MarkerState& m = Marker();
    int chosen = -1, first = -1;
    for (int i = 0; i < m.Pieces.count; ++i) {
        const PieceRecord* p = PieceAt(i);
        // Composites and blocks are passed over when looking for a piece to select, though the
        // number reported comes from the marker's totals.
        if (p == nullptr || IsComposite(p) || p->isBlock || GetRemainingCount(p) < 1)
            continue;
        first = first < 0 ? i : first;
        chosen = chosen < 0 && p->selected > 0 ? i : chosen;
    }
    // A selected piece that still has copies left is respected. Otherwise the selection moves to
    // the first one that has, and the others are deselected. This happens before the batch check,
    // so it applies to unattended runs as well.
    if (chosen < 0 && first >= 0) {
        for (int i = 0; i < m.Pieces.count; ++i)
            if (PieceRecord* p = PieceAt(i))
                p->selected = i == first ? 1 : 0;
        RefreshMarkerWindows(1, 0, 1);
        ShowPieceInBar(first);
    }
    char text[256];
    // The resource text is itself the format string and must take two integers, first the pieces
    // left, then the total. A longer text is cut to the buffer.
    std::snprintf(text, sizeof text, platform::ResText(kPiecesLeftOff).c_str(), left, total);
    // A batch runs without a person, its nesting too: its message file tells.
    const BatchState& batch = Batch();
    // Several flags are asked because a batch can be waiting for its nesting while not marked as
    // running; a box in any of these states would hold it up.
    if (platform::CallHook(CommandHooks().BatchRunning, 0) != 0 || batch.BatchRunning ||
        batch.BatchWaitingForNesting || batch.nestingEndsRun) {
        WriteBatchWarning(text);
        return;
    }
    // Nor does the nesting queue's run: its rows show what each job's marker holds.
    if (NestQueueRunning())
        return;
    platform::ShowMessage(text, ClassicLayer().AppName, platform::MB_OK | platform::MB_ICONWARNING);
}

// shirt.dsp with 2 becomes shirt-2.dsp in the same folder. The dash is added regardless of the
// sign, so -2 gives shirt--2.dsp.
std::string NumberedMarkerPath(const std::string& base, int number)
{
    const std::filesystem::path p(base);
    std::string name = p.stem().string() + "-" + std::to_string(number) + p.extension().string();
    return (p.parent_path() / name).string();
}

// Works out the repeat without touching the order, which is why SaveNesting uses it before the
// file is written.
int CountSaveRepeat()
{
    const int wasLocked = LockAllPieces();
    const int r = RepeatFromCounts();
    // Unlocks only if the pieces were not locked on entry; during a nesting turn the lock belongs
    // to NestingStep and has to stay.
    if (!wasLocked)
        UnlockAllPieces();
    return r;
}

// Unlike CountSaveRepeat this changes the order when only nested pieces are saved: the placed
// pieces are subtracted and their counts cleared. The three totals are read after that, so they
// describe what remains.
int ComputeSaveRepeat(int* total, int* surplus, int* placed)
{
    const int wasLocked = LockAllPieces();
    const int r = RepeatFromCounts();
    if (MarkerSettings().SaveOnlyNested)
        TakePlacedFromOrder(r);
    GetMarkerCompletion(total, surplus, placed);
    if (!wasLocked)
        UnlockAllPieces();
    return r;
}

int WriteNestingNst(const std::string& path)
{
    ExportBlock* job = export_start(ClassicLayer().AppName, path.c_str(), EXPORT_NST, 1, 1, 1, 1, 0, 0, 1, 0,
                                    0, 0.5, 5000, 0);
    if (job == nullptr)
        return 0;
    const MarkerState& m = Marker();
    // One scratch record serves all the items, being refilled for each. If there is none, no lines
    // are written, but the export job is still ended below.
    PieceRecord* outline = AllocScratchPiece();
    for (int i = 0; outline != nullptr && i < m.Items.count; ++i) {
        if (!GetPlacedOutline(outline, i, 0) || outline->pointCount < 2)
            continue;
        // Separate lines: NST takes no polylines.
        const InterfacePoint* p = outline->Points();
        for (int k = 0; k < outline->pointCount; ++k) {
            const InterfacePoint& a = p[k];
            // The remainder joins the last point to the first: with 4 points, k = 3 draws from
            // point 3 to point 0.
            const InterfacePoint& b = p[(k + 1) % outline->pointCount];
            exp_line(job, a.x, a.y, b.x, b.y, "0", 0);
        }
    }
    if (outline != nullptr)
        ReleaseScratchPiece();
    return export_end(job);
}

// With a path it saves under exactly that name; with null it picks the next numbered name. Returns
// -1 when nothing is placed or the write failed, 0 when the board was emptied, and 1 when this
// last marker stays on it. NestingStep goes on nesting only on 0.
int SaveNesting(const char* path)
{
    MarkerState& m = Marker();
    MarkerSettingsState& st = MarkerSettings();
    if (m.Items.count < 1)
        return -1;
    const std::string given = path != nullptr ? path : "";
    const std::string& current = ClassicLayer().CurrentMarkerPath;
    // A marker named after its last numbered save keeps numbering from the name before.
    AutoSaveNames& names = LastAutoSave();
    // Once shirt.dsp has been saved as shirt-1.dsp, that is also the current path. Going back to
    // the base makes the next name shirt-2.dsp and not shirt-1-2.dsp.
    const std::string base = !given.empty()                                    ? given
                             : !current.empty() && current == names.lastTarget ? names.base
                             : !current.empty()                                ? current
                             : !st.PathBackup.empty()                          ? st.PathBackup
                                                                               : DefaultBackupPath();
    // The counter runs downwards and its sign is turned for the name: from 0 it goes to -1 and the
    // file gets -1 at its end, then -2. It is held in a local until the write has succeeded, so a
    // failed save uses up no number.
    const int number = st.AutoSaveNumber - 1;
    const std::string target = !given.empty() ? given : NumberedMarkerPath(base, -number);

    // The file records the repeat in its marker count and, saving only the nested pieces,
    // the placed counts as its quantities; the order itself changes only once the marker
    // is written, so a failed save leaves it as it was.
    CountAllPlacedInstances(0);
    const int r = CountSaveRepeat();
    const int keptMarkers = MarkerFile().NumberOfMarkers;
    std::vector<int> keptQuantities;
    if (st.SaveOnlyNested)
        for (int i = 0; i < m.Pieces.count; ++i)
            if (PieceRecord* piece = PieceAt(i)) {
                // One entry is kept per existing record, without gaps for null ones. The loop that
                // restores them has to skip the same records, hence its separate index k.
                keptQuantities.push_back(piece->quantity);
                piece->quantity = piece->placedCount;
            }
    // A setting of 2 markers and a repeat of 3 are written as 6; a setting below 1 counts as 1.
    // The value is changed only for the write and put back whether or not it succeeds.
    MarkerFile().NumberOfMarkers = std::max(1, keptMarkers) * r;
    const int written = SaveMarkerFile(target.c_str());
    MarkerFile().NumberOfMarkers = keptMarkers;
    if (st.SaveOnlyNested)
        for (int i = 0, k = 0; i < m.Pieces.count; ++i)
            if (PieceRecord* piece = PieceAt(i))
                piece->quantity = keptQuantities[static_cast<std::size_t>(k++)];
    if (!written) {
        platform::ShowMessage(platform::ResText(kSaveMarkerFailure) + "\n" + target + ": " +
                                  LastMarkerWriteProblem(),
                              ClassicLayer().AppName, platform::MB_OK | platform::MB_ICONERROR);
        // Automatic saving is switched off, so the run does not try the same failing write again
        // for each marker. The board keeps its items and is marked as modified.
        st.AutoSaveFullMarkers = 0;
        m.MarkerModified = 1;
        return -1;
    }
    st.AutoSaveNumber = number;
    // In this edition a file uses up as many numbers as the markers it stands for: starting from 0
    // with a repeat of 3, the file is number 1, the counter goes to -3 and the next file is number
    // 4.
    if (m.GarmentEdition)
        st.AutoSaveNumber -= r - 1;
    if (st.AutoSaveWithNst) {
        std::filesystem::path nst(target);
        nst.replace_extension(".nst");
        WriteNestingNst(nst.string());
    }
    if (st.JobLogEnabled)
        WriteJobLogLine(target);

    // From here on the order has changed, so nothing after this may fail the save. The totals that
    // follow are those of the reduced order.
    TakePlacedFromOrder(r);
    int total = 0, surplus = 0, placed = 0;
    GetMarkerCompletion(&total, &surplus, &placed);
    int result = 0;
    // The board goes on under the numbered name, whether it is cleared for the next marker
    // or keeps this last one: a later File > Save writes this marker, never the one before.
    if (given.empty()) {
        names = {base, target};
        SetMarkerFilePath(target);
    }
    // A save under a given name always empties the board; an automatic one only while something
    // remains to be placed.
    if (placed - surplus < total || !given.empty()) {
        EmptyMarkerItems();
        NoteBoardChanged();
    } else {
        // The counts were cleared with the order, so they are rebuilt from the items still on the
        // board. The quantities are then set to them, so the marker left open asks for exactly
        // what it holds.
        CountAllPlacedInstances(1);
        for (int i = 0; i < m.Pieces.count; ++i)
            if (PieceRecord* piece = PieceAt(i))
                piece->quantity = piece->placedCount;
        m.MarkerModified = 0;
        result = 1;
    }
    SetNestingWorldStale(1);
    RefreshMarkerWindows(1, -1, 1);
    return result;
}

// Does one turn of the nesting in progress and gives control back, so that the program can handle
// input between turns. It returns 0 on every path; whether there is more to do is told by the busy
// state.
int NestingStep()
{
    MarkerState& m = Marker();
    if (m.NestingBusyState == 0) {
        // A stopped Pavro run keeps its last applied pass.
        if (MatchRun().prepared) {
            FinishMatchNesting(false);
            EngineNesting().NestingProgress = -1;
        }
        UpdateStatusLine(nullptr);
        return 0;
    }
    // Items from this index on were added during this turn, and only their cut chains are handled
    // after the step.
    const int c0 = m.Items.count;
    // Turns that leave the run going return with the pieces still locked; FinishRun releases them
    // at the end.
    LockAllPieces();
    switch (m.NestingBusyState) {
    case 3:
        // Compact Arrangement: one step, its progress on the status line, until it ends.
        if (StepCompactArrangement() && m.NestingBusyState != 0) {
            StatusLine().StatusProgress = GetCompactArrangementProgress();
            UpdateStatusLine(nullptr);
            return 0;
        }
        StatusLine().StatusProgress = -1;
        FinishRun();
        return 0;
    case 5:
        // Pavro: one pass per turn until its budget is spent.
        if (StepMatchNesting(false, true) && m.NestingBusyState != 0) {
            UpdateStatusLine(nullptr);
            return 0;
        }
        // The step may have closed the run already, so it is finished here only if it is still
        // prepared.
        if (MatchRun().prepared)
            FinishMatchNesting(false);
        EngineNesting().NestingProgress = -1;
        FinishRun();
        ReportPiecesLeftOff();
        return 0;
    default: break;
    }
    if (const int method = MarkerFile().NestingMethod;
        method == NestStandard || method == NestStandardQuick) {
        // The own strip nesting: one placement per turn.
        if (MarkerCommands().NestingSkipRequest) {
            // The request is cleared as it is passed on, so one request skips one fit and not
            // those of later turns.
            MarkerCommands().NestingSkipRequest = 0;
            OwnNesting().SkipFitRequested = 1;
        }
        if (OwnNestingStep()) {
            // New items get their cut chain from their piece, except those that already have one.
            for (int i = c0; i < m.Items.count; ++i) {
                PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
                if (IsCutSegmentEmpty(item.cutChain))
                    InitItemCutChain(item, item.piece);
            }
            m.MarkerModified = 1;
            return 0;
        }
        BuildNestingOrder(1, 0);
        m.MarkerModified = 1;
        // Without automatic saving the value is 1, which leads to the normal end. A failed save
        // gives -1 and ends the run too, so the unsaved marker stays on the board.
        const int saved =
            MarkerSettings().AutoSaveFullMarkers ? (CountAllPlacedInstances(0), SaveNesting(nullptr)) : 1;
        // The marker was saved and emptied with pieces still on order, so the own nesting is
        // started again for the next one, unless a stop was requested.
        if (saved == 0 && !EngineNesting().StopRequested) {
            m.NestingBusyState = 1;
            StartOwnNesting(1, 0);
            UpdateStatusLine(nullptr);
            return 0;
        }
        FinishRun();
        if (const int shown = OwnNesting().LastPlacedPiece; shown >= 0)
            ShowPieceInBar(shown);
        ReportPiecesLeftOff();
        return 0;
    }
    if (MarkerFile().NestingMethod == NestExtended) {
        // Vorel: its dialog asks for the time and efficiency limits and runs the passes.
        CVorelDlg dialog(ClassicLayer().ClassicMainWindow);
        // The dialog is modal and all passes run within this one turn. After Cancel the run is
        // still finished, as otherwise the busy state would open the dialog again at the next
        // turn; only the report is left out.
        const bool ran = ShowClassicDialog(dialog) == platform::IDOK;
        if (ran)
            RunVorelPasses();
        FinishRun();
        if (ran)
            ReportPiecesLeftOff();
        return 0;
    }
    EngineNestingState& e = EngineNesting();
    RunEngineNesting(MarkerFile().NestByBundles, e.VorelTime, e.VorelEfficiency, false);
    // Items from the engine are left without a cut chain, where the strip nesting above sets one
    // up.
    for (int i = c0; i < m.Items.count; ++i)
        FreeCutChain(&m.Items.items[static_cast<std::size_t>(i)].cutChain);
    m.MarkerModified = 1;
    // A stopped run is neither saved nor reported; what has been placed stays on the board.
    if (e.StopRequested) {
        FinishRun();
        return 0;
    }
    const int c =
        MarkerSettings().AutoSaveFullMarkers ? (CountAllPlacedInstances(0), SaveNesting(nullptr)) : 1;
    if (c == 0) {
        // A full marker was saved and emptied: the run goes on with what is left.
        m.NestingBusyState = 1;
        UpdateStatusLine(nullptr);
        return 0;
    }
    FinishRun();
    if (const int shown = GetSelectedPieceIndex(); shown >= 0)
        ShowPieceInBar(shown);
    ReportPiecesLeftOff();
    return 0;
}

namespace {

// "SAVE_UNPLACED": the name the marker is saved under, the job log and what is saved.
class CSaveUnplacedDlg : public platform::Dialog {
public:
    // The automatic flag decides what OK does: name the marker for later saves, or save it at
    // once.
    CSaveUnplacedDlg(platform::Window* owner, bool automatic)
        : platform::Dialog(std::string("SAVE_UNPLACED"), owner), m_automatic(automatic)
    {}
    bool OnInitDialog() override
    {
        MarkerSettingsState& s = MarkerSettings();
        const std::string log =
            platform::GetProfileString(platform::kVelmoraIni, kMarkerSettingsSection, "LOGFile", "", 260);
        SetDlgItemText(IdcLogFileName, log);
        CheckDlgButton(IdcSaveOnlyNested, s.SaveOnlyNested ? platform::BST_CHECKED : platform::BST_UNCHECKED);
        CheckDlgButton(IdcWriteReports, s.JobLogEnabled ? platform::BST_CHECKED : platform::BST_UNCHECKED);
        CheckDlgButton(IdcWriteNst, s.AutoSaveWithNst ? platform::BST_CHECKED : platform::BST_UNCHECKED);
        GetDlgItem(IdcChangeLog)->EnableWindow(s.JobLogEnabled != 0);
        // A marker with a file proposes its next numbered name (shirt--1, shirt--2, ...).
        const std::string& current = ClassicLayer().CurrentMarkerPath;
        std::string proposed;
        if (!current.empty()) {
            int counter = s.AutoSaveNumber;
            // The search moves the counter to a name that is not taken. It is stored back so that
            // the automatic saves count on from there. An error while looking up a file counts as
            // not existing.
            proposed = NumberedBatchName(current, &counter, [](const std::string& p) {
                std::error_code ec;
                return std::filesystem::exists(p, ec);
            });
            s.AutoSaveNumber = counter;
        } else if (m_automatic) {
            proposed = "backup.dsp";
        }
        SetDlgItemText(IdcSaveName, proposed);
        // The name counts here without a test for writing; EnableOk makes that test after each
        // change.
        GetDlgItem(platform::IDOK)->EnableWindow(!proposed.empty() || (!m_automatic && s.JobLogEnabled));
        return true;
    }
    bool OnCommand(int id, int code) override
    {
        MarkerSettingsState& s = MarkerSettings();
        switch (id) {
        // This switch and the one for the job log go into the settings as soon as they are clicked
        // and stay there after Cancel. The NST switch is read only on OK.
        case IdcSaveOnlyNested: s.SaveOnlyNested = IsDlgButtonChecked(IdcSaveOnlyNested) ? 1 : 0; return true;
        case IdcWriteReports:
            s.JobLogEnabled = IsDlgButtonChecked(IdcWriteReports) ? 1 : 0;
            GetDlgItem(IdcChangeLog)->EnableWindow(s.JobLogEnabled != 0);
            EnableOk();
            return true;
        case IdcSaveName: EnableOk(); return true;
        case IdcBrowseName: {
            const std::string filter = platform::ResText(kMarkerFilter) + "|*.DSP;*.dsp||";
            platform::FileDialog files(false, "DSP", GetDlgItemText(IdcSaveName).c_str(),
                                       platform::OFN_HIDEREADONLY, filter.c_str(), this);
            files.m_ofn.title = platform::ResText(kSaveMarkerTitle);
            if (files.DoModal() == platform::IDOK) {
                SetDlgItemText(IdcSaveName, files.GetPathName());
                EnableOk();
            }
            return true;
        }
        case IdcChangeLog: {
            std::string log = GetDlgItemText(IdcLogFileName);
            platform::FileDialog files(true, "log", log.c_str(), platform::OFN_HIDEREADONLY,
                                       "LOG files (*.log)|*.log|All files (*.*)|*.*||", this);
            files.m_ofn.title = platform::ResText(kLogFileTitle);
            if (files.DoModal() == platform::IDOK && !files.GetPathName().empty()) {
                log = files.GetPathName();
                SetDlgItemText(IdcLogFileName, log);
                // The log file is stored in the profile when it is picked, independent of how the
                // dialog is closed.
                platform::WriteProfileString(platform::kVelmoraIni, kMarkerSettingsSection, "LOGFile", log);
            }
            return true;
        }
        case platform::IDOK: {
            // The name as typed, however long: a path is not cut.
            std::string name = GetDlgItemText(IdcSaveName);
            // If the name is rejected the dialog stays open with what was typed.
            if (!CheckFileAccess(name, "DSP", 1))
                return true;
            s.SaveOnlyNested = IsDlgButtonChecked(IdcSaveOnlyNested) ? 1 : 0;
            s.JobLogEnabled = IsDlgButtonChecked(IdcWriteReports) ? 1 : 0;
            s.AutoSaveWithNst = IsDlgButtonChecked(IdcWriteNst) ? 1 : 0;
            // Nothing is written in automatic mode; the saves come later from NestingStep. A
            // marker without a file gets the name now, so that numbering has a base; one with a
            // file keeps its path.
            if (m_automatic) {
                if (ClassicLayer().CurrentMarkerPath.empty())
                    SetMarkerFilePath(name);
            } else {
                std::error_code ec;
                if (std::filesystem::exists(name, ec)) {
                    std::string question = platform::ResText(kReplaceFile);
                    // Only the file name is put into the question, without its folder. Any answer
                    // but Yes returns to the open dialog.
                    if (const std::size_t at = question.find("%s"); at != std::string::npos)
                        question.replace(at, 2, std::filesystem::path(name).filename().string());
                    if (platform::ShowMessage(question, ClassicLayer().AppName,
                                              platform::MB_YESNO | platform::MB_ICONQUESTION) !=
                        platform::IDYES)
                        return true;
                }
                SaveNesting(name.c_str());
            }
            Marker().MarkerModified = 1;
            EndDialog(platform::IDOK);
            return true;
        }
        case platform::IDCANCEL:
            // SaveNestingDialog switched automatic saving on before the dialog opened, so Cancel
            // has to take it back.
            s.AutoSaveFullMarkers = 0;
            EndDialog(platform::IDCANCEL);
            return true;
        default: return platform::Dialog::OnCommand(id, code);
        }
    }

private:
    // OK: a name that can be written, or in immediate mode the job-log switch alone.
    void EnableOk()
    {
        const std::string name = GetDlgItemText(IdcSaveName);
        const bool writable = !name.empty() && CheckFileWritable(nullptr, name);
        const bool reports = IsDlgButtonChecked(IdcWriteReports) != 0;
        GetDlgItem(platform::IDOK)->EnableWindow(writable || (!m_automatic && reports));
    }
    bool m_automatic = false;
};

}  // namespace

// The mode is set before the dialog is shown. Opened for an immediate save, it thereby ends an
// automatic saving that was still on; opened for automatic saving, OK leaves it on for the coming
// run.
int SaveNestingDialog(platform::Window* owner, int automatic)
{
    MarkerSettingsState& st = MarkerSettings();
    st.AutoSaveFullMarkers = automatic ? 1 : 0;
    CSaveUnplacedDlg dialog(owner, automatic != 0);
    return ShowClassicDialog(dialog);
}

}  // namespace laymor
