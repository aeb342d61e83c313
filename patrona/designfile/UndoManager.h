#pragma once
// Undo and redo of the pattern program. Editing code brackets each user action
// as a named step: BeginStep, one operation per piece or state it is about to
// change (AddOp, SavePiece, SaveEqualPoints, SaveEqualSegments), EndStep - or
// CancelStep when it gives up before changing anything. Undo replays the newest
// step backwards; every replayed operation records its inverse through the
// manager, which collects them into a step on the redo stack (and vice versa).
//
// A step on a stack is, from older to newer: a CUndoEndOp, the operations in the
// order they were recorded, a CUndoBeginOp with the step name. The marker names
// follow the direction of replay, which meets the CUndoBeginOp first.
//
// The manager owns every operation handed to it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

class Celement;

class CUndoOp {
public:
    CUndoOp() = default;
    CUndoOp(const CUndoOp&) = delete;
    CUndoOp& operator=(const CUndoOp&) = delete;
    virtual ~CUndoOp() = default;

    // Restores what the operation saved and records its own inverse through the manager.
    virtual void Undo() = 0;
    // Called for every operation of a step before any of them is replayed: makes ready
    // what Undo needs and says whether it can restore it (0: a snapshot does not read
    // back). One operation that cannot leaves the whole step, and the design, as they are.
    virtual int Prepare();
    // Asked of the newest entry of the open step about a newly added operation;
    // 1 drops the newer one.
    virtual int IsDuplicateOf(const CUndoOp* newer) const;
    virtual int IsStepStart() const;  // a CUndoBeginOp
    virtual int IsStepEnd() const;    // a CUndoEndOp
    virtual int BlocksUndo() const;
};

// First entry of a step (replay meets it last), holding the current piece as the step
// found it: a replay ends by making that piece current again.
class CUndoEndOp final : public CUndoOp {
public:
    explicit CUndoEndOp(int currentPiece = -1) : currentPiece(currentPiece) {}
    void Undo() override {}
    int GetCurrentPiece() const { return currentPiece; }

private:
    int currentPiece;
};

// Last entry of a step, holding its name (replay meets it first).
class CUndoBeginOp final : public CUndoOp {
public:
    explicit CUndoBeginOp(std::string stepName = {}) : name(std::move(stepName)) {}
    void Undo() override {}
    const std::string& GetName() const { return name; }

private:
    std::string name;
};

// A stack of operations; entry 0 is the oldest.
class CUndoOpStack {
public:
    void Push(std::unique_ptr<CUndoOp> op);
    std::unique_ptr<CUndoOp> Pop();  // null when empty
    CUndoOp* Top() const;            // null when empty
    void RemoveAll();
    int IsEmpty() const { return entries.empty() ? 1 : 0; }
    int GetSize() const { return static_cast<int>(entries.size()); }
    CUndoOp* GetAt(int index) const { return entries[static_cast<size_t>(index)].get(); }
    // Deletes the count oldest entries and moves the rest down.
    void RemoveOldest(int count);

private:
    std::vector<std::unique_ptr<CUndoOp>> entries;
};

// The upkeep of the equal-point sets asked for after each step.
struct CUndoHooks {
    // Re-binds the equal-point sets to piece indices at the end of every step;
    // refreshDialogs asks for the equal-list dialogs to be refreshed too.
    std::function<void(bool refreshDialogs)> resolveEqualPoints;
};
CUndoHooks& UndoHooks();
// Also clears the flag the size-table undo raises (PieceUndoOps.h).
void ResetUndoHooks();

class CUndoManager {
public:
    CUndoManager() = default;
    CUndoManager(const CUndoManager&) = delete;
    CUndoManager& operator=(const CUndoManager&) = delete;
    virtual ~CUndoManager() = default;

    // 1 when the newest step was replayed, 0 when there was none, -1 when an operation of
    // it could not restore what it saved: then nothing changed and the step stays.
    virtual int Undo();
    virtual int Redo();
    // Takes back a step the program refused after it began changing the design (a
    // dimension the rules cannot solve, sizes that cannot be generated, a paste that read
    // nothing): closes it if open and undoes it; nothing of it is left to redo. Called while
    // the step is still open, the steps Redo offered before it began are offered again.
    // Returns what Undo returned.
    virtual int TakeBackStep();
    // The same through the caller's own undo (the Edit command, which shows the design
    // afresh as well); 1 when it replayed the step.
    int TakeBackStep(const std::function<void()>& undoCommand);
    // Drops the newest step of the redo stack, for a refused step that was undone by the
    // Edit command itself.
    void DropNewestRedoStep();
    // The name comes from the string resource of that id.
    virtual void BeginStep(unsigned nameId, int clearRedo);
    virtual void BeginStep(const std::string& name, int clearRedo);
    virtual void RecordStep(const std::string& name, std::unique_ptr<CUndoOp> op);
    virtual void RecordStep(unsigned nameId, std::unique_ptr<CUndoOp> op);
    // A non-null newName renames the step first.
    virtual void EndStep(const std::string* newName = nullptr);
    virtual void AddOp(std::unique_ptr<CUndoOp> op);
    // The steps Redo offered before the step began are offered again.
    virtual void CancelStep();
    virtual void SaveEqualPoints();
    virtual void SaveEqualSegments();
    virtual int IsRecording() const { return recording; }
    virtual void SetRecording(int flag) { recording = flag ? 1 : 0; }
    virtual int CanUndo() const;
    virtual int CanRedo() const;
    virtual std::string GetUndoName() const;
    virtual std::string GetRedoName() const;
    // What the Edit menu offers to undo: an open step that has recorded nothing yet (a
    // tool's point picked, not yet moved) is no step of the user's, so the step before it.
    int CanUndoUserStep() const;
    std::string GetUserUndoName() const;
    // Drops whole steps from the oldest end when there are more than maxSteps
    // steps or maxEntries entries.
    virtual void Trim(int maxSteps, int maxEntries);
    virtual int EndStepIfOpen(const std::string* newName = nullptr);
    // Ends the open step; one that recorded nothing is no step (CancelStep): what Redo offered
    // before it began, it offers still.
    void EndStepOrNone();

    // Records a piece of the design's piece array for the open step.
    void SavePiece(int index, int kind, Celement* piece = nullptr);
    // The same for a piece of the array copied already (kind 0: the piece as it stood when
    // `copy` was made, which is the one at the index).
    void SavePieceCopy(int index, std::unique_ptr<CUndoOp> copy);

    // State, for the menus and for tests.
    const CUndoOpStack& GetUndoStack() const { return undoStack; }
    const CUndoOpStack& GetRedoStack() const { return redoStack; }
    int GetStepCount() const { return stepCount; }
    int IsStepOpen() const { return stepOpen; }
    // A step is open and has recorded nothing yet (a tool's point picked, not yet moved).
    int IsOpenStepEmpty() const;

    static constexpr int MaxSteps = 30;
    static constexpr int MaxEntries = 100;

private:
    int Replay(CUndoOpStack& from, CUndoOpStack& into);
    // The undo stack's newest entry past an open step that recorded nothing: what Undo
    // takes back once that step is given up.
    const CUndoOp* NewestUndoEntry() const;

    CUndoOpStack undoStack;
    CUndoOpStack redoStack;
    CUndoOpStack clearedRedo;  // what the open step's start cleared from redoStack
    CUndoOpStack* current = &undoStack;
    int recording = 1;
    int stepOpen = 0;
    std::string stepName;
    int stepCount = 0;
    int equalPointsSaved = 1;
    int equalSegmentsSaved = 1;
};

// The application's undo manager; never null.
CUndoManager* GetUndoManager();
// Replaces the undo manager (and its whole history) by a fresh one.
void CreateUndoManager();
