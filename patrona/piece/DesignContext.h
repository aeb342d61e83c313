#pragma once
// The pattern program's document state: the size tables, the piece array with its
// current piece, the geometric tolerance, the object id counter and the program-wide
// switches that every part of the model reads. There is one context for the running
// program; ResetDesign() replaces it (ResetPatronaState() resets the rest of the program).

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "misc/Material.h"

class CPieceArray;

// One size of a size set.
class CSizeRecord {
public:
    int enabled = 1;      // shown on the board
    char name[16] = {};   // zero-terminated, at most 15 significant characters
    uint32_t colour = 0;  // RGB, red in the low byte
    int lineStyle = 0;
    int value = 0;  // the second set's stored value of the size

    void CopyFrom(const CSizeRecord& source);
    int IsEnabled() const { return enabled; }
    // Changes the shown flag; every piece is recalculated when the value changes.
    void SetEnabled(int flag);
    const char* GetName() const { return name; }
    void SetName(const char* text);  // cut to 15 characters
};

constexpr int SizeTableSlots = 601;  // room for 600 sizes and one spare slot
constexpr int MaxSizeCount = 600;

struct CDesignContext {
    CDesignContext();
    ~CDesignContext();
    CDesignContext(const CDesignContext&) = delete;
    CDesignContext& operator=(const CDesignContext&) = delete;

    // Size tables. Slots 0 .. SizeCount - 1 are the first set's sizes in grading order.
    CSizeRecord SizeTable[SizeTableSlots];
    int SizeCount = 1;
    int BaseSizeIndex = 0;
    CSizeRecord SecondSizeTable[SizeTableSlots];
    int SecondSetSizeCount = 1;
    int SecondSetBaseIndex = 0;
    int SecondSizeSetEnabled = 0;
    // Which named size set stands first (0: set one, 1: set two), and the two names.
    int CurrentSizeSet = 0;
    std::string SizeSetNames[2];

    // Pieces of the design; the last entry may be the template piece.
    std::unique_ptr<CPieceArray> PieceArray;
    int CurrentPieceIndex = -1;

    // Geometric tolerance in cm; a plot run replaces it for its duration.
    double Tolerance = 1.0 / 30.0;
    // Lengths walked along outlines leave darts out (setting WalkingSkipDart).
    int WalkingSkipDart = 0;

    // Object ids: every piece, position, notch and attached object takes the next one.
    int NextObjectId = 100;
    // The counter's value when the program had started: a design read into an empty
    // document numbers its objects from here.
    int StartObjectId = 100;

    int DocumentModified = 0;
    int KeepObjectIds = 0;  // set by the design reader: copies keep their source ids
    int ApplyingRules = 0;  // set while grade rules are applied: rule links stay intact
    int CurveMode = 1;      // 0 treats every point as a corner when paths are built

    // Display flag words of pieces and of internal objects (notches, darts, specials).
    uint32_t ShowModePiece = 0x3187005F;
    uint32_t ShowModeInternal = 0x100FF3FF;

    // Fabric materials of the design; the first is the one drawn under the pieces.
    CMaterialArray Materials;
};

namespace designcontext {
// The context made last, null until the first call of Design() makes one: read on every
// call of Design(), which the drawing of a board makes millions of times.
extern std::atomic<CDesignContext*> Current;
CDesignContext& MakeFirst();
}  // namespace designcontext

// The context of the running program.
inline CDesignContext& Design()
{
    CDesignContext* current = designcontext::Current.load(std::memory_order_acquire);
    return current ? *current : designcontext::MakeFirst();
}
// Replaces the context by a fresh one (a new, empty design with one size).
void ResetDesign();
// At the end of a program's run: the context is replaced by a fresh one as by
// ResetDesign(), but the old one (with every piece of the design) is left to the process's
// exit instead of being freed piece by piece, which takes seconds for a large design. It
// stays reachable, so a leak check does not count it; under the address sanitizer it is
// freed as ResetDesign() frees it, and the check sees the whole teardown.
void LeaveDesignToExit();

// The object id member of pieces, positions, notches and attached objects: takes the
// next value of the design's id counter when constructed.
class CUniqueId {
public:
    CUniqueId();
    CUniqueId(const CUniqueId&);                              // a copy takes a new id
    CUniqueId& operator=(const CUniqueId&) { return *this; }  // assignment keeps the id
    int GetId() const { return id; }
    int SetId(int value) { return id = value; }

private:
    int id;
};

// The design's object id counter, for ids not held in a CUniqueId.
int NextObjectId();  // the counter's value, then the counter moves on
int GetObjectIdCounter();
void SetObjectIdCounter(int value);
int GetStartObjectId();
void SetStartObjectId(int value);
