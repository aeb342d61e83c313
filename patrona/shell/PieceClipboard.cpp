/*
 * Copies and cuts pieces to the clipboard, deletes them, and supplies the byte stream through
 * which design data reaches or leaves the clipboard. The Edit menu hooks lead to
 * CopyPiecesToClipboard, which writes a design between BeginClipboardWrite and EndClipboardWrite,
 * adds a piece stream built in memory, and only then lets a cut go on to DeleteCurrentPiece. A
 * plain delete takes the same road with a scope that skips the clipboard. The stream, the last
 * copied piece, the picture hooks and the format ids live in one static state that
 * ResetPieceClipboard restores.
 */
#include "patrona/shell/PieceClipboard.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <new>

#include "patrona/canvas/Board.h"
#include "patrona/commands/EditCommands.h"
#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/records/DesignMemoryStream.h"
#include "patrona/designfile/records/PieceStreams.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/EqualPoints.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PieceBoard.h"
#include "patrona/shell/MainWindow.h"
#include "platform/HookSlots.h"
#include "platform/StateReset.h"

namespace {

struct CPieceClipboardState {
    CClipboardStream stream;
    CLastCopiedPiece lastPiece;
    CPieceClipboardHooks hooks;
    std::map<std::string, int> formatIds;
};

// Built on the first call, so code that runs during static initialisation can already use it.
CPieceClipboardState& State()
{
    static CPieceClipboardState state;
    return state;
}

// Dereferences the array without a test: callers check Design().PieceArray for null first.
CPieceArray& Pieces() { return *Design().PieceArray; }

}  // namespace

// ---- the clipboard stream -------------------------------------------------------------

int CClipboardStream::BeginWrite(const std::string& formatName)
{
    Reset();
    format = formatName;
    // A failed first allocation still leaves the stream active, but lost: later writes return 0
    // and EndWrite reports false, so the caller learns of it at the end.
    try {
        buffer.assign(ClipboardStreamFirstCapacity, 0);
    } catch (const std::bad_alloc&) {
        lost = 1;
    }
    active = 1;
    // Design stream code finds its byte target through this pointer, so it must be set before any
    // design data is written. Reset takes it away again.
    DesignStreamState().ClipboardStream = this;
    return RegisterClipboardFormat(formatName);
}

// Writes at the current position, overwriting what is there after a seek back, and either takes
// all n bytes or none.
int CClipboardStream::WriteBytes(const unsigned char* bytes, int n)
{
    if (!active || n < 0 || lost)
        return 0;
    const long end = position + n;
    if (end > Size()) {
        long capacity = Size();
        // Grows in whole steps until the data fits. With 3024 bytes held, position 3000 and n 100,
        // end is 3100 and the capacity becomes 4048.
        while (capacity < end)
            capacity += ClipboardStreamGrowth;
        try {
            // Going over the limit is thrown as an allocation failure so that both cases share the
            // one clean-up below.
            if (capacity > capacityLimit)
                throw std::bad_alloc();
            buffer.resize(static_cast<size_t>(capacity), 0);
        } catch (const std::bad_alloc&) {
            // The buffer is lost: nothing more is written and nothing goes to the clipboard.
            FreeBuffer();
            lost = 1;
            return 0;
        }
    }
    std::copy(bytes, bytes + n, buffer.begin() + position);
    position = end;
    return n;
}

bool CClipboardStream::EndWrite()
{
    bool taken = false;
    // The whole buffer is handed over, including the zero bytes after the last write, not just the
    // part up to position.
    if (active && !lost && !buffer.empty())
        taken = platform::SetClipboardData(format, buffer, true);
    // The clipboard keeps its own copy; a buffer it did not take is not kept either.
    Reset();
    return taken;
}

// When the clipboard lacks the format the stream still opens, with no bytes: the result is 0 and
// reads give zeros until CloseRead.
int CClipboardStream::OpenRead(const std::string& formatName)
{
    Reset();
    format = formatName;
    if (std::optional<platform::ClipboardBytes> data = platform::GetClipboardData(formatName))
        buffer = std::move(*data);
    active = 1;
    DesignStreamState().ClipboardStream = this;
    return static_cast<int>(std::min<size_t>(buffer.size(), 0x7FFFFFFF));
}

void CClipboardStream::ReadBytes(unsigned char* out, int n)
{
    // Never past the data: what is missing reads as zero bytes.
    const long available = std::clamp<long>(Size() - position, 0, std::max(n, 0));
    // With 10 bytes held, position 8 and n 5, two bytes are copied, three are set to zero and
    // position stops at 10. A negative n copies and fills nothing.
    std::copy_n(buffer.begin() + position, available, out);
    std::fill(out + available, out + std::max(n, 0), 0);
    position += available;
}

int CClipboardStream::SeekTo(long offset, int origin)
{
    long target = 0;
    switch (origin) {
    case 0: target = offset; break;
    case 1: target = position + offset; break;
    // The offset counts back from the end, unlike fseek: size 3024 and offset 24 give 3000, while
    // a negative offset lands past the size and is cut.
    case 2: target = Size() - offset; break;
    default: return 1;
    }
    if (target > Size()) {
        position = Size();
        return 2;
    }
    if (target < 0) {
        position = 0;
        return 3;
    }
    position = target;
    return 0;
}

void CClipboardStream::CloseRead() { Reset(); }

void CClipboardStream::Reset()
{
    // Cleared only when it points here, so resetting this stream cannot detach another one that
    // has become the target.
    if (DesignStreamState().ClipboardStream == this)
        DesignStreamState().ClipboardStream = nullptr;
    active = 0;
    lost = 0;
    format.clear();
    FreeBuffer();
    position = 0;
}

// Swapping with an empty vector gives the memory back; clear() would keep the capacity, which
// HeldBytes reports.
void CClipboardStream::FreeBuffer() { std::vector<unsigned char>().swap(buffer); }

int CClipboardStream::ReadByte()
{
    // The end is -1, which no data byte can equal because the buffer holds unsigned values from 0
    // to 255.
    if (position >= Size())
        return -1;
    return buffer[static_cast<size_t>(position++)];
}

int CClipboardStream::WriteByte(int value)
{
    const auto byte = static_cast<unsigned char>(value);
    return WriteBytes(&byte, 1) == 1 ? 1 : 0;
}

CClipboardStream& ClipboardStream() { return State().stream; }

// Plain functions over the one shared stream, so a write and a read cannot be open at the same
// time: starting either resets the other.
int BeginClipboardWrite(const std::string& formatName) { return ClipboardStream().BeginWrite(formatName); }
int WriteClipboardBytes(const unsigned char* bytes, int n) { return ClipboardStream().WriteBytes(bytes, n); }
int EndClipboardWrite() { return ClipboardStream().EndWrite() ? 1 : 0; }
int OpenClipboardRead(const std::string& formatName) { return ClipboardStream().OpenRead(formatName); }
void ReadClipboardBytes(unsigned char* buffer, int n) { ClipboardStream().ReadBytes(buffer, n); }
int SeekClipboard(long offset, int origin) { return ClipboardStream().SeekTo(offset, origin); }
int TellClipboard() { return static_cast<int>(ClipboardStream().Tell()); }
int IsClipboardEnd() { return ClipboardStream().IsEnd(); }
int IsClipboardStreamActive() { return ClipboardStream().IsActive(); }
void CloseClipboardRead() { ClipboardStream().CloseRead(); }

int RegisterClipboardFormat(const std::string& name)
{
    auto& ids = State().formatIds;
    const auto it = ids.find(name);
    if (it != ids.end())
        return it->second;
    // Ids count up from 0xC000 in order of first use: the first name gets 0xC000, the second
    // 0xC001, and a repeated name its earlier id. The clipboard calls here pass names, not these
    // ids.
    const int id = 0xC000 + static_cast<int>(ids.size());
    ids.emplace(name, id);
    return id;
}

const CLastCopiedPiece& LastCopiedPiece() { return State().lastPiece; }

CPieceClipboardHooks& PieceClipboardHooks() { return State().hooks; }
VELMORA_HOOK_TABLE(CPieceClipboardHooks, PieceClipboardHooks, ScopePicture, ScopeVectorPicture);

// ---- copy -----------------------------------------------------------------------------

namespace {

// Used for the scopes that walk the array. PieceScopeCurrent falls to the default, since its
// single group head is written directly.
bool InCopyScope(const Celement& piece, int scope)
{
    if (piece.GetQuantity() == 0)
        return false;  // a materialised copy travels with its group head
    switch (scope) {
    case PieceScopeAll: return true;
    case PieceScopeBoard: return piece.IsOnBoard() != 0;
    case PieceScopeSelected: return piece.IsSelected() != 0;
    default: return false;
    }
}

// Group heads travel with their positive count (-1 keeps its meaning).
int WriteWithQuantityRule(CDesignMemoryStream& stream, Celement& piece, int appending)
{
    // The live piece is changed for the write and put back after it: a quantity of -3 is written
    // as 3 and is -3 again on return.
    const int quantity = piece.GetQuantity();
    piece.SetQuantity(quantity == -1 ? quantity : std::abs(quantity));
    const int ok = WritePiecesToMemory(stream, &piece, appending, 1);
    piece.SetQuantity(quantity);
    return ok;
}

// The piece whose template flag is cleared for the copy, given back on every way out.
class TemplateFlagScope {
public:
    explicit TemplateFlagScope(Celement* piece) : piece(piece), flag(piece ? piece->IsTemplate() : 0)
    {
        if (piece)
            piece->SetTemplate(0);
    }
    // Restoring in the destructor covers an exception thrown during the writes as well as the
    // normal end of the block.
    ~TemplateFlagScope()
    {
        if (piece)
            piece->SetTemplate(flag);
    }
    TemplateFlagScope(const TemplateFlagScope&) = delete;
    TemplateFlagScope& operator=(const TemplateFlagScope&) = delete;

private:
    Celement* piece;
    int flag;
};

platform::ClipboardBytes StreamBytes(CDesignMemoryStream& stream)
{
    // Reading from the start moves the stream's position to the end of what was read, so this
    // belongs after the last write.
    platform::ClipboardBytes bytes(stream.GetCapacity());
    stream.Seek(0, 0);
    if (!bytes.empty())
        stream.ReadBytes(bytes.data(), static_cast<unsigned>(bytes.size()));
    return bytes;
}

void KeepLastCopiedPiece(const Celement& piece)
{
    CLastCopiedPiece& last = State().lastPiece;
    last.name = piece.GetName();
    last.code = piece.GetCode();
    last.annotation = piece.GetAnnotation();
    last.designPath = HeldDesignPath();
    // Coordinates are appended as x, y pairs, so the outline must be empty on entry; the copy
    // clears it beforehand.
    for (int i = 0; i < piece.GetPointCount(); ++i) {
        last.outline.push_back(piece.GetPointAt(i)->GetX());
        last.outline.push_back(piece.GetPointAt(i)->GetY());
    }
}

}  // namespace

bool CopyPiecesToClipboard(int scope, int cut)
{
    CDesignContext& d = Design();
    if (!d.PieceArray)
        return false;
    // Scope none needs a current piece too, because the cut that follows acts on it. The other
    // scopes work without one.
    if ((scope == PieceScopeNone || scope == PieceScopeCurrent) && d.CurrentPieceIndex == -1)
        return false;
    if (scope == PieceScopeCurrent && !GetCurrentGroupHead())
        return false;
    const CBoardWaitCursor wait;
    if (scope != PieceScopeNone) {
        const CDesignKeyScope key;
        BeginClipboardWrite(ClipFormatDesign);
        CDesignMemoryStream stream;
        Celement* head = scope == PieceScopeCurrent ? GetCurrentGroupHead() : nullptr;
        {
            const int last = Pieces().GetSize() - 1;
            // Lives to the end of this block, so the piece stream and the design are both written
            // with the flag cleared. Without a group head it is the last piece in the array whose
            // flag is cleared.
            const TemplateFlagScope keepTemplate(head ? head : Pieces().GetAt(last));
            if (head) {
                WriteWithQuantityRule(stream, *head, 0);
            } else {
                int written = 0;
                // The first piece written passes 0 and later ones 1, so three matching pieces pass
                // 0, 1, 1 wherever they stand in the array.
                for (int i = 0; i <= last; ++i)
                    if (Celement* piece = Pieces().GetAt(i); piece && InCopyScope(*piece, scope))
                        WriteWithQuantityRule(stream, *piece, written++ > 0 ? 1 : 0);
            }
            // Runs while the clipboard stream is the design stream's target, so it must stay
            // between BeginClipboardWrite and EndClipboardWrite.
            SaveDesignFile(std::string(), scope, 1, 0);
        }
        const bool designTaken = EndClipboardWrite() != 0;
        State().lastPiece.outline.clear();
        bool copied = designTaken && platform::IsClipboardAvailable();
        if (copied) {
            RegisterClipboardFormat(ClipFormatPieces);
            RegisterClipboardFormat(ClipFormatTailora);
            copied = platform::SetClipboardData(ClipFormatPieces, StreamBytes(stream), false);
        }
        if (!copied) {
            // Half a copy would pair these pieces with another copy's sizes on a paste.
            if (designTaken)
                platform::EmptyClipboard();
            AppMessageBox(LoadResText(CopyFailedStringId,
                                      "The pieces could not be put on the clipboard: nothing was copied."),
                          platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL);
            // Leaves before the cut below, so pieces that did not reach the clipboard are not
            // deleted.
            return false;
        }
        // The pictures are extras: a missing hook, an empty result or a refused picture does not
        // make the copy fail.
        if (const auto& picture = State().hooks.ScopePicture)
            if (std::optional<platform::ClipboardBytes> png = picture(scope))
                platform::SetClipboardData(platform::kClipboardPictureFormat, *png, false);
        if (const auto& drawing = State().hooks.ScopeVectorPicture)
            if (std::optional<platform::ClipboardBytes> svg = drawing(scope))
                platform::SetClipboardData(platform::kClipboardVectorFormat, *svg, false);
        if (head)
            KeepLastCopiedPiece(*head);
    }
    // Scope none arrives here directly, which makes a cut with that scope a plain delete.
    if (cut)
        DeleteCurrentPiece(0);
    NoteDesignChanged(kDesignPiecesBarChanged, 1);
    return true;
}

// ---- delete ---------------------------------------------------------------------------

void DeleteCurrentPiece(int keepGroup)
{
    CDesignContext& d = Design();
    if (!d.PieceArray)
        return;
    int i = d.CurrentPieceIndex;
    // An index of -1 matches neither branch and nothing happens; one at or past the array's size
    // is reset to -1 at the end.
    if (i >= 0 && i < Pieces().GetCount(1)) {
        CUndoManager* undo = GetUndoManager();
        if (!keepGroup) {
            // From here i is the group head, which may differ from the current index. Equal points
            // are saved before the group is dissolved and equal segments after it.
            i = FindPieceGroupHead(i);
            if (i < 0)
                return;
            if (undo)
                undo->SaveEqualPoints();
            DissolvePieceGroup(i);
            if (undo)
                undo->SaveEqualSegments();
        }
        // This and the undo record need the piece at index i, so both come before RemoveAt, which
        // hands over the pointer to delete.
        TakePieceOffBoard(i, 0, 0, 1);
        if (undo)
            undo->SavePiece(i, 1, Pieces().GetAt(i));
        delete Pieces().RemoveAt(i);
        // Removing an earlier piece shifts the current one down: with head 3 and current 5,
        // current becomes 4. If the removed piece was current, the index now names its successor,
        // or becomes -1 when it was last.
        if (i < d.CurrentPieceIndex)
            --d.CurrentPieceIndex;
        if (d.CurrentPieceIndex >= Pieces().GetSize())
            d.CurrentPieceIndex = -1;
        NoteDesignChanged(kDesignPiecesBarChanged, 1);
        NoteDesignChanged(kDesignPiecesChanged);
        ValidateEqualPoints();
        if (!keepGroup)
            UpdateEqualSegments(1);
        d.DocumentModified = 1;
    } else if (i >= Pieces().GetSize()) {
        d.CurrentPieceIndex = -1;
    }
}

// ---- the Edit menu --------------------------------------------------------------------

namespace {

// Cut and Delete piece are one undo step each.
void InDeleteStep(int scope)
{
    // The step is opened before the copy because the deletion inside it records its undo data
    // there. Without an undo manager the deletion still runs.
    CUndoManager* undo = GetUndoManager();
    if (undo)
        undo->BeginStep(LoadResText(DeletePieceStepStringId, "Delete piece"), 1);
    // A cut whose copy failed keeps its piece: the step has nothing to undo.
    const bool deleted = CopyPiecesToClipboard(scope, 1);
    if (undo) {
        if (deleted)
            undo->EndStep();
        else
            undo->CancelStep();
    }
}

}  // namespace

void InstallPieceClipboard()
{
    CEditCommandHooks& hooks = EditCommandHooks();
    // A plain copy opens no undo step, and its result is dropped because a clipboard failure has
    // already been shown to the user.
    hooks.CopyPieces = [](bool cut) {
        if (cut)
            InDeleteStep(PieceScopeCurrent);
        else
            CopyPiecesToClipboard(PieceScopeCurrent, 0);
    };
    hooks.PastePieces = [] { PasteFromClipboard(); };
    hooks.DeletePiece = [] { InDeleteStep(PieceScopeNone); };
    hooks.ClipboardHasPieces = [] { return ClipboardHasPastableData(); };
}

void ResetPieceClipboard()
{
    CPieceClipboardState& state = State();
    state.stream.Reset();
    // Reset leaves the capacity limit alone, so a limit lowered through SetCapacityLimit has to be
    // put back separately.
    state.stream.SetCapacityLimit(ClipboardStreamMaxCapacity);
    state.lastPiece = CLastCopiedPiece();
    state.hooks = CPieceClipboardHooks();
    state.formatIds.clear();
}
VELMORA_STATE_RESET(Drawing, ResetPieceClipboard);
