#pragma once
// The Trace Pieces tool: each click picks a run of an outline (or line, internal contour,
// axis or dart leg) and joins it to the growing trace at the crossing of the trace's end
// with the run, until the trace comes back to its start; finishing closes the traced
// outline and makes it a new piece of the design with its grading, seam data, names and
// notches, and copies of the other pieces' internal objects that lie inside it.

class CPointPosition;

constexpr int ToolModeTracePieces = 31;
constexpr int TraceUnderWay = 29;

// The Trace Pieces tool's state, fresh again on the program's reset.
struct CTracePiecesState {
    int TraceFirstRunOnly = 0;
    double TraceFirstClickX = 0.0, TraceFirstClickY = 0.0;
    CPointPosition* TraceStartGradeRef = nullptr;
    CPointPosition* TraceEndGradeRef = nullptr;
    // Set while a trace holds automatic re-seaming off.
    int TraceHoldsReseam = 0;
};
CTracePiecesState& TracePiecesState();

void TracePiecesToolClick(unsigned flags, int x, int y);
// Turns the trace round: its last point becomes its first.
void ReverseTrace();
// Closes the trace and adds it to the design as a new piece, in one undo step.
void FinishTrace();
// Drops a trace under way (scratch piece, path, suspended re-seaming).
void AbandonTrace();
// Gives automatic re-seaming back when the trace held it off.
void ReleaseTraceReseam();

void InstallTracePiecesTool();
