#include "patrona/designfile/UndoManager.h"

#include <utility>

#include "patrona/designfile/PieceUndoOps.h"

#include "patrona/piece/DesignContext.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/EqualPoints.h"
#include "patrona/piece/EqualSegments.h"
#include "platform/HookSlots.h"
#include "platform/resources.h"
#include "platform/StateReset.h"

// ---- operations and stacks ----

int CUndoOp::IsDuplicateOf(const CUndoOp*) const { return 0; }

int CUndoOp::IsStepStart() const { return dynamic_cast<const CUndoBeginOp*>(this) ? 1 : 0; }

int CUndoOp::IsStepEnd() const { return dynamic_cast<const CUndoEndOp*>(this) ? 1 : 0; }

int CUndoOp::BlocksUndo() const { return 0; }

int CUndoOp::Prepare() { return 1; }

void CUndoOpStack::Push(std::unique_ptr<CUndoOp> op) { entries.push_back(std::move(op)); }

std::unique_ptr<CUndoOp> CUndoOpStack::Pop()
{
    if (entries.empty())
        return nullptr;
    std::unique_ptr<CUndoOp> op = std::move(entries.back());
    entries.pop_back();
    return op;
}

CUndoOp* CUndoOpStack::Top() const { return entries.empty() ? nullptr : entries.back().get(); }

void CUndoOpStack::RemoveAll() { entries.clear(); }

void CUndoOpStack::RemoveOldest(int count)
{
    if (count <= 0)
        return;
    if (count >= GetSize()) {
        entries.clear();
        return;
    }
    entries.erase(entries.begin(), entries.begin() + count);
}

// ---- hooks and the application's manager ----

namespace {

CUndoHooks& HookStore()
{
    static CUndoHooks hooks;
    return hooks;
}

std::unique_ptr<CUndoManager>& ManagerStore()
{
    static std::unique_ptr<CUndoManager> manager;
    return manager;
}

std::string StepNameFromResource(unsigned nameId)
{
    // A command's own string ("prompt\nname") names the step by its name.
    std::string text = platform::LoadResString(static_cast<int>(nameId)).value_or(std::string());
    if (const size_t newline = text.rfind('\n'); newline != std::string::npos)
        text.erase(0, newline + 1);
    return text;
}

Celement* PieceAtIndex(int index)
{
    CPieceArray* pieces = Design().PieceArray.get();
    if (!pieces || index < 0 || index >= pieces->GetSize())
        return nullptr;
    return pieces->ElementAt(index);
}

// Puts the current stack back however a replay ends.
class CurrentStackRestorer {
public:
    CurrentStackRestorer(CUndoOpStack*& slot, CUndoOpStack* restore) : slot(slot), restore(restore) {}
    ~CurrentStackRestorer() { slot = restore; }
    CurrentStackRestorer(const CurrentStackRestorer&) = delete;
    CurrentStackRestorer& operator=(const CurrentStackRestorer&) = delete;

private:
    CUndoOpStack*& slot;
    CUndoOpStack* restore;
};

}  // namespace

CUndoHooks& UndoHooks() { return HookStore(); }
VELMORA_HOOK_TABLE(CUndoHooks, UndoHooks, resolveEqualPoints);

void ResetUndoHooks()
{
    HookStore() = CUndoHooks{};
    PiecesRecordedBySizeUndo() = 0;
}
VELMORA_STATE_RESET(Hooks, ResetUndoHooks);

CUndoManager* GetUndoManager()
{
    auto& manager = ManagerStore();
    if (!manager)
        manager = std::make_unique<CUndoManager>();
    return manager.get();
}

void CreateUndoManager()
{
    auto& manager = ManagerStore();
    manager.reset();
    manager = std::make_unique<CUndoManager>();
}

// ---- steps ----

void CUndoManager::BeginStep(unsigned nameId, int clearRedo)
{
    BeginStep(StepNameFromResource(nameId), clearRedo);
}

void CUndoManager::BeginStep(const std::string& name, int clearRedo)
{
    // Trimming while Undo builds its redo step would eat the rest of the step
    // being replayed: its opening marker is already off the undo stack, so the
    // walk would not stop inside it.
    if (current == &undoStack)
        Trim(MaxSteps, MaxEntries);
    if (recording) {
        if (stepOpen)
            EndStep(nullptr);
        current->Push(std::make_unique<CUndoEndOp>(GetCurrentPieceIndex()));
        stepName = name;
        stepOpen = 1;
        if (current == &undoStack)
            ++stepCount;
    }
    // What the start of a recorded step clears from the redo stack is kept aside while the
    // step is open: a step taken back before it closes (TakeBackStep) gives it back.
    clearedRedo.RemoveAll();
    if (clearRedo) {
        if (recording && stepOpen)
            std::swap(clearedRedo, redoStack);
        else
            redoStack.RemoveAll();
    }
    equalPointsSaved = 0;
    equalSegmentsSaved = 0;
}

void CUndoManager::RecordStep(const std::string& name, std::unique_ptr<CUndoOp> op)
{
    BeginStep(name, 1);
    AddOp(std::move(op));
    EndStep(nullptr);
}

void CUndoManager::RecordStep(unsigned nameId, std::unique_ptr<CUndoOp> op)
{
    RecordStep(StepNameFromResource(nameId), std::move(op));
}

void CUndoManager::EndStep(const std::string* newName)
{
    if (const auto& resolve = UndoHooks().resolveEqualPoints)
        resolve(true);
    else
        ResolveAllEqualPoints();
    if (newName)
        stepName = *newName;
    if (recording)
        current->Push(std::make_unique<CUndoBeginOp>(stepName));
    clearedRedo.RemoveAll();
    stepOpen = 0;
    equalPointsSaved = 1;
    equalSegmentsSaved = 1;
}

int CUndoManager::EndStepIfOpen(const std::string* newName)
{
    if (!stepOpen)
        return 0;
    EndStep(newName);
    return 1;
}

void CUndoManager::EndStepOrNone()
{
    if (!stepOpen)
        return;
    if (IsOpenStepEmpty())
        CancelStep();
    else
        EndStep(nullptr);
}

void CUndoManager::AddOp(std::unique_ptr<CUndoOp> op)
{
    if (!op || !recording || !stepOpen)
        return;  // dropped: nothing takes it
    const CUndoOp* newest = current->Top();
    if (newest && newest->IsDuplicateOf(op.get()))
        return;
    current->Push(std::move(op));
}

void CUndoManager::CancelStep()
{
    if (const auto& resolve = UndoHooks().resolveEqualPoints)
        resolve(false);
    else
        ResolveAllEqualPoints();
    if (recording && stepOpen) {
        // The open step lies on the current stack (the redo stack while Undo replays).
        while (std::unique_ptr<CUndoOp> op = current->Pop()) {
            if (op->IsStepEnd()) {
                if (current == &undoStack)
                    --stepCount;
                break;
            }
        }
        // Nothing was changed: the design is as it was before the step.
        if (current == &undoStack && redoStack.IsEmpty())
            std::swap(redoStack, clearedRedo);
    }
    clearedRedo.RemoveAll();
    stepOpen = 0;
    equalPointsSaved = 1;
    equalSegmentsSaved = 1;
}

void CUndoManager::SaveEqualPoints()
{
    if (equalPointsSaved)
        return;
    equalPointsSaved = 1;
    AddOp(std::unique_ptr<CUndoOp>(NewEqualPointsUndoOp()));
}

void CUndoManager::SaveEqualSegments()
{
    if (equalSegmentsSaved)
        return;
    equalSegmentsSaved = 1;
    AddOp(std::unique_ptr<CUndoOp>(NewEqualSegmentsUndoOp()));
}

namespace {
// The equal segments and points a piece takes part in are recorded with it.
void SaveEqualsOf(CUndoManager& manager, const Celement* piece)
{
    if (!piece)
        return;
    if (ModelPieceHasEqualSegments(*piece))
        manager.SaveEqualSegments();
    if (ModelPieceHasEqualPoints(*piece))
        manager.SaveEqualPoints();
}
}  // namespace

void CUndoManager::SavePieceCopy(int index, std::unique_ptr<CUndoOp> copy)
{
    if (!recording || !stepOpen || !copy)
        return;
    SaveEqualsOf(*this, PieceAtIndex(index));
    AddOp(std::move(copy));
}

void CUndoManager::SavePiece(int index, int kind, Celement* piece)
{
    // Nothing would take the copy: no piece is copied for nothing.
    if (!recording || !stepOpen)
        return;
    if (kind == 0 || kind == 1) {
        if (kind == 0 || !piece)
            piece = PieceAtIndex(index);
        SaveEqualsOf(*this, piece);
    } else if (kind != 2) {
        return;  // no operation of that kind
    } else {
        piece = nullptr;
    }
    AddOp(NewPieceUndoOp(index, kind, piece));
}

// ---- replay ----

int CUndoManager::Replay(CUndoOpStack& from, CUndoOpStack& into)
{
    const CUndoOp* top = from.Top();
    if (top && top->IsStepStart()) {
        // Every operation of the step first: one that cannot restore its state (a snapshot
        // that does not read back) must not leave the design half replayed.
        for (int i = from.GetSize() - 2; i >= 0 && !from.GetAt(i)->IsStepEnd(); --i)
            if (!from.GetAt(i)->Prepare())
                return -1;
    }
    std::unique_ptr<CUndoOp> marker = from.Pop();
    if (!marker)
        return 0;
    if (!marker->IsStepStart()) {
        // Only an open step's entries lie on top; keep the count equal to the
        // number of steps that remain.
        if (marker->IsStepEnd() && &from == &undoStack && stepCount > 0)
            --stepCount;
        return 0;
    }
    const auto* begin = dynamic_cast<const CUndoBeginOp*>(marker.get());
    const std::string name = begin ? begin->GetName() : std::string();
    marker.reset();

    CurrentStackRestorer restorer(current, &undoStack);
    current = &into;
    BeginStep(name, 0);
    while (std::unique_ptr<CUndoOp> op = from.Pop()) {
        if (const auto* end = dynamic_cast<const CUndoEndOp*>(op.get())) {
            if (&from == &undoStack)
                --stepCount;
            // The piece that was current when the step began is current again (the step
            // recorded into begins with the one current now).
            RestoreStepCurrentPiece(end->GetCurrentPiece());
            break;
        }
        op->Undo();
    }
    PiecesRecordedBySizeUndo() = 0;  // never outlives the step that raised it
    EndStep(nullptr);
    return 1;
}

int CUndoManager::Undo() { return Replay(undoStack, redoStack); }

int CUndoManager::Redo() { return Replay(redoStack, undoStack); }

int CUndoManager::TakeBackStep()
{
    CUndoOpStack cleared;
    std::swap(cleared, clearedRedo);
    EndStepIfOpen();
    const int redoBefore = redoStack.GetSize();
    const int replayed = Undo();
    if (replayed > 0 && redoStack.GetSize() > redoBefore)
        DropNewestRedoStep();
    // The design is as it was before the step: what Redo offered then it offers again.
    if (replayed > 0 && redoStack.IsEmpty())
        std::swap(redoStack, cleared);
    return replayed;
}

int CUndoManager::TakeBackStep(const std::function<void()>& undoCommand)
{
    CUndoOpStack cleared;
    std::swap(cleared, clearedRedo);
    EndStepIfOpen();
    const int redoBefore = redoStack.GetSize();
    if (undoCommand)
        undoCommand();
    if (redoStack.GetSize() <= redoBefore)
        return 0;
    DropNewestRedoStep();
    if (redoStack.IsEmpty())
        std::swap(redoStack, cleared);
    return 1;
}

void CUndoManager::DropNewestRedoStep()
{
    // From the step's opening marker on top down to its closing one.
    const CUndoOp* top = redoStack.Top();
    if (!top || !top->IsStepStart())
        return;
    while (std::unique_ptr<CUndoOp> op = redoStack.Pop())
        if (op->IsStepEnd())
            break;
}

// ---- queries and the bound ----

int CUndoManager::IsOpenStepEmpty() const
{
    // The open step's first entry on top: no operation was recorded in it.
    const CUndoOp* top = current->Top();
    return stepOpen && top && top->IsStepEnd() ? 1 : 0;
}

const CUndoOp* CUndoManager::NewestUndoEntry() const
{
    const int n = undoStack.GetSize();
    if (current == &undoStack && IsOpenStepEmpty())
        return n >= 2 ? undoStack.GetAt(n - 2) : nullptr;
    return undoStack.Top();
}

int CUndoManager::CanUndo() const
{
    const CUndoOp* top = undoStack.Top();
    return recording && top && !top->BlocksUndo() ? 1 : 0;
}

int CUndoManager::CanUndoUserStep() const
{
    const CUndoOp* top = NewestUndoEntry();
    return recording && top && !top->BlocksUndo() ? 1 : 0;
}

std::string CUndoManager::GetUserUndoName() const
{
    if (current != &undoStack || !IsOpenStepEmpty())
        return GetUndoName();
    const auto* begin = dynamic_cast<const CUndoBeginOp*>(NewestUndoEntry());
    return begin ? begin->GetName() : std::string();
}

int CUndoManager::CanRedo() const
{
    const CUndoOp* top = redoStack.Top();
    return recording && top && !top->BlocksUndo() ? 1 : 0;
}

std::string CUndoManager::GetUndoName() const
{
    if (const auto* begin = dynamic_cast<const CUndoBeginOp*>(undoStack.Top()))
        return begin->GetName();
    return stepName;
}

std::string CUndoManager::GetRedoName() const
{
    if (const auto* begin = dynamic_cast<const CUndoBeginOp*>(redoStack.Top()))
        return begin->GetName();
    return {};
}

void CUndoManager::Trim(int maxSteps, int maxEntries)
{
    const int n = undoStack.GetSize();
    if (stepCount <= maxSteps && n <= maxEntries)
        return;
    // Whole steps go from the oldest end until both counts are down to three
    // quarters of their bounds.
    const double stepLimit = 0.75 * maxSteps;
    const double firstKept = n - 0.75 * maxEntries;
    int removed = n;
    for (int i = 0; i < n; ++i) {
        const CUndoOp* entry = undoStack.GetAt(i);
        if (entry->IsStepEnd())
            --stepCount;
        if (entry->IsStepStart() && stepCount <= stepLimit && i >= firstKept) {
            removed = i + 1;
            break;
        }
    }
    undoStack.RemoveOldest(removed);
}
