// Paste of pieces: the incoming size names come from "CLP_DSN", the pieces from
// "CLP_DSN_FOR_DSN"; the sizes are matched as a merge matches them.
#include <algorithm>
#include <memory>

#include "patrona/commands/MergeDesign.h"
#include "patrona/designfile/AllDataImporter.h"
#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/records/DesignMemoryStream.h"
#include "patrona/designfile/records/PieceStreams.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/GradeDialog.h"
#include "patrona/grading/PointPosition.h"
#include "patrona/grading/SizeMatching.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/DockBars.h"
#include "patrona/shell/MainWindow.h"
#include "patrona/shell/PieceClipboard.h"
#include "platform/text.h"
#include "platform/ui.h"

namespace {

// The undo step of a paste; no string of the resource library names it.
constexpr const char* PasteStepName = "Paste pieces";

int Count(const CSizeNameList& list) { return static_cast<int>(list.size()); }

// The incoming names, base indices and second-set switch from "CLP_DSN". Clipboard data
// come from outside: no size table, or one no design can hold, is refused before any
// list work.
bool ReadIncomingSizes(CSizeMatchLists& lists)
{
    OpenClipboardRead(ClipFormatDesign);
    const bool ok = ReadIncomingSizeLists(std::string(), lists);
    CloseClipboardRead();
    return ok;
}

struct CPasteDecision {
    int mode = SizeMatchReorder;
    bool ask = false;
};

// The base-size test: with several sizes on every side, differing base names make
// the set incomplete.
bool BaseNamesDiffer(const CSizeNameList& merged, const CSizeNameList& current, int currentBase,
                     const CSizeNameList& incoming, int incomingBase)
{
    return Count(merged) > 1 && Count(current) > 1 && Count(incoming) > 1 &&
           !platform::EqualNoCase(incoming[static_cast<size_t>(incomingBase)],
                                  current[static_cast<size_t>(currentBase)]);
}

CPasteDecision DecidePaste(CSizeMatchLists& l)
{
    NormalizeSizeNames(l.incoming1);
    NormalizeSizeNames(l.incoming2);
    bool singleSize = false;
    if (Count(l.incoming1) == 1 && !l.current1.empty())
        l.incoming1[0] = l.current1[static_cast<size_t>(l.currentBase1)];
    else if (Count(l.incoming1) > 1 && Count(l.current1) == 1)
        singleSize = true;
    BuildMergedSizeList(l.incoming1, l.current1, l.merged1, l.map1);
    BuildMergedSizeList(l.incoming2, l.current2, l.merged2, l.map2);

    bool same1 = SameSizeSet(l.incoming1, l.current1) != 0;
    bool differ2 = SameSizeSet(l.incoming2, l.current2) == 0;
    bool complete1 = Count(l.merged1) == std::max(Count(l.incoming1), Count(l.current1)) || singleSize;
    bool complete2 = Count(l.merged2) == std::max(Count(l.incoming2), Count(l.current2));
    CPasteDecision decision;
    if (singleSize)
        decision.mode = SizeMatchKeepCurrent;
    else if (complete1 && complete2 && (!same1 || !differ2))
        decision.mode = SizeMatchMergeNames;
    if (complete1 && BaseNamesDiffer(l.merged1, l.current1, l.currentBase1, l.incoming1, l.incomingBase1))
        complete1 = same1 = false;
    if (complete2 && BaseNamesDiffer(l.merged2, l.current2, l.currentBase2, l.incoming2, l.incomingBase2))
        complete2 = differ2 = false;
    decision.ask = (!complete1 || !complete2 || singleSize) && (!same1 || !differ2);
    return decision;
}

// Each piece from index `first` on, with the pieces linked to it.
template <class F>
void ForPiecesFrom(int first, F&& f)
{
    CPieceArray& pieces = *Design().PieceArray;
    for (int i = std::max(first, 0); i < pieces.GetCount(1); ++i) {
        Celement* head = pieces.GetAt(i);
        for (Celement* piece = head; piece; piece = piece->GetLinkedPiece()) {
            f(*piece);
            if (piece->GetLinkedPiece() == head)
                break;
        }
    }
}

// The pasted objects take fresh ids: the stream's ids belong to the pieces copied.
void RenumberPastedObjects(int firstPasted)
{
    ForPiecesFrom(firstPasted, [](Celement& piece) {
        piece.SetId(NextObjectId());
        std::vector<CPointPosition*> positions;
        piece.CollectAllPositions(positions);
        for (CPointPosition* position : positions)
            position->SetId(NextObjectId());
    });
}

// The piece stream grades by the copied design's sizes: it is read while the design
// counts that many sizes (matching has put the copied sizes first). A design with fewer
// sizes grows to hold them (named after them); sizes the design has beyond them are
// added to the pasted pieces at their base size.
int ReadPastedPieces(CDesignMemoryStream& stream, const CSizeMatchLists& lists, bool matched, int firstPasted)
{
    CDesignContext& d = Design();
    const int incoming = Count(lists.incoming1);
    if (!matched || incoming < 1)
        return ReadPiecesFromMemory(stream, 1);
    if (incoming > d.SizeCount) {
        const int count = d.SizeCount;
        ForPiecesFrom(0, [&](Celement& piece) { piece.InsertSizes(count, "", incoming - count, 1); });
        for (int i = count; i < incoming; ++i) {
            d.SizeTable[i].SetName(lists.incoming1[static_cast<size_t>(i)].c_str());
            d.SizeTable[i].enabled = 1;
        }
        d.SizeCount = incoming;
    }
    const int count = d.SizeCount;
    d.SizeCount = incoming;
    const int added = ReadPiecesFromMemory(stream, 1);
    d.SizeCount = count;
    if (count > incoming)
        ForPiecesFrom(firstPasted,
                      [&](Celement& piece) { piece.InsertSizes(incoming, "", count - incoming, 1); });
    return added;
}

// An empty design takes the incoming size tables with their bases.
void TakeSizeTables(CSizeMatchLists& lists)
{
    CDesignContext& d = Design();
    NormalizeSizeNames(lists.incoming1);
    NormalizeSizeNames(lists.incoming2);
    std::vector<CSizeRecord> first, second;
    FillSizeRecords(lists.incoming1, first);
    FillSizeRecords(lists.incoming2, second);
    std::copy(first.begin(), first.end(), d.SizeTable);
    d.SizeCount = Count(lists.incoming1);
    d.BaseSizeIndex = lists.incomingBase1;
    d.SecondSizeSetEnabled = second.empty() ? 0 : 1;
    if (!second.empty()) {
        std::copy(second.begin(), second.end(), d.SecondSizeTable);
        d.SecondSetSizeCount = Count(lists.incoming2);
        d.SecondSetBaseIndex = lists.incomingBase2;
    }
}

platform::ClipboardBytes PieceBytes()
{
    return platform::GetClipboardData(ClipFormatPieces).value_or(platform::ClipboardBytes());
}

}  // namespace

bool ClipboardHasPieces() { return platform::ClipboardHasFormat(ClipFormatPieces); }

bool PastePiecesFromClipboard()
{
    CDesignContext& d = Design();
    CUndoManager* undo = GetUndoManager();
    if (!d.PieceArray || !undo)
        return false;
    const CDesignKeyScope key;
    CSizeMatchLists lists;
    ReadCurrentSizeLists(lists);
    const bool emptyDesign = d.PieceArray->GetSize() == 0;
    CPasteDecision decision;
    CSizeMatchChoice choice;
    bool matchSizes = false;
    if (emptyDesign) {
        // The copied design's size tables are taken as they are, inside the paste's
        // step (below), so that undoing the paste gives the design its own sizes back.
        if (!ReadIncomingSizes(lists))
            return false;
    } else if (!ReadIncomingSizes(lists)) {
        return false;
    } else {
        decision = DecidePaste(lists);
        choice.lists = &lists;
        choice.mode = decision.mode;
        if (decision.ask) {
            CallHook(SizeMatchHooks().AskSizeMatch, choice);
            if (!choice.accepted)
                return false;
        }
        matchSizes = true;
    }
    const platform::ClipboardBytes bytes = PieceBytes();
    if (bytes.empty())
        return false;
    if (matchSizes && !SizeMatchFits(choice.mode, choice.dropSecondSet, lists))
        return false;

    CDesignMemoryStream stream;
    if (!stream.WriteBytes(bytes.data(), static_cast<unsigned>(bytes.size())))
        return false;
    stream.Reset();
    // The step begins before the current piece is let go: Undo makes it current again.
    undo->BeginStep(std::string(PasteStepName), 1);
    CallHook(ModelHooks().ActivatePiece, -1);
    undo->SaveEqualSegments();
    undo->SaveEqualPoints();
    if (emptyDesign) {
        undo->AddOp(std::make_unique<CUndoSizeLayoutOp>());
        TakeSizeTables(lists);
    }
    const int firstPasted = d.PieceArray->GetCount(1);
    if (matchSizes) {
        if (choice.mode == SizeMatchMergeNames)
            InsertMissingSizes(lists);
        lists.currentBase1 = d.BaseSizeIndex;
        lists.currentBase2 = d.SecondSetBaseIndex;
        PrepareSizeMatch(choice.mode, choice.dropSecondSet, lists);
    }
    const int added = ReadPastedPieces(stream, lists, matchSizes, firstPasted);
    if (added <= 0) {
        // Nothing readable came: the size layout goes back as it was.
        if (matchSizes)
            FinishSizeMatch(choice.mode, choice.dropSecondSet, lists, firstPasted);
        undo->TakeBackStep();
        return false;
    }
    for (int i = firstPasted; i < firstPasted + added; ++i)
        undo->SavePiece(i, 2);
    if (matchSizes) {
        FinishSizeMatch(choice.mode, choice.dropSecondSet, lists, firstPasted);
        RefreshGradeDialogBar();
    }
    RenumberPastedObjects(firstPasted);
    NoteDesignChanged(kDesignPiecesBarChanged, 1);
    d.DocumentModified = 1;
    for (int i = firstPasted; i < firstPasted + added; ++i)
        CallHook(ModelHooks().PlacePieceOnBoard, i);
    undo->EndStep();
    return true;
}

bool ClipboardHasPastableData()
{
    return ClipboardHasPieces() || platform::ClipboardHasFormat(ClipFormatTailora);
}

bool PasteFromClipboard()
{
    CAllDataImporter importer("", -1);
    if (importer.PasteAllData(nullptr, nullptr))
        return true;
    // A shared-model document first on the clipboard that could not be taken is reported.
    if (!importer.GetError().empty() && !ClipboardHasPieces() &&
        !platform::ClipboardHasFormat(ClipFormatDesign)) {
        AppMessageBox(importer.GetError(), platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return false;
    }
    return PastePiecesFromClipboard();
}
