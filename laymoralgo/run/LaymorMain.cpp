/*
 * Drives the engine through flat functions over one process-wide state: NInit sets up the marker,
 * NAddComp and NAddInst fill it, NDoNest or NAutoNest searches, and NGetStats and NGetNest read
 * the result. The world and the runner are owned here, and the runner is built on the world and so
 * has to be deleted first. Settings stay in the state and take effect when a piece is added or a
 * run starts. NAutoNest wraps NDoNest with marker growth and a finishing phase. Refused input
 * leaves its reason in the state and returns 0 or -1.
 */
#include "laymoralgo/run/LaymorMain.h"

#include "laymoralgo/core/ContactSlide.h"
#include "laymoralgo/core/EngineServices.h"
#include "laymoralgo/core/NInstList.h"
#include "laymoralgo/core/NScores.h"
#include "laymoralgo/core/NWorld.h"
#include "laymoralgo/core/OutlineSimplify.h"
#include "laymoralgo/core/PieceOverlap.h"
#include "laymoralgo/geometry/NTolerance.h"
#include "laymoralgo/run/EntryChecks.h"
#include "laymoralgo/run/NFinishing.h"
#include "laymoralgo/run/NLaymorRun.h"
#include "laymoralgo/run/NStripShrink.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// world and runner are owning pointers that NInit frees; a non-null runner implies a non-null
// world. The threads of ShrinkInThreads that work on copies keep away from this state in their
// stop test, so host calls stay on the calling thread.
struct EngineState {
    NWorld* world = nullptr;
    NLaymorRun* runner = nullptr;
    NUpdateCB update = nullptr;
    NProgressCB progress = nullptr;
    NTraceCB trace = nullptr;
    // Seconds for a timed run, or one of the kNestBy codes that pick a strategy. Each 60000 added
    // to the seconds turns learning off for that run (see NDoNest).
    int maxTime = 0;
    double stopEfficiency = 0.0;
    int seedOffset = 0;
    NSearch search = NSearch::ByTime;
    // 0 stands for no count given; NDoNest then passes -1 to the search.
    int rounds = 0;
    bool finishing = true;
    // Independent strip shrinking searches of the finishing, each on a copy of the marker.
    int shrinkThreads = 1;
    // NAddComp's clearance around every outline, as a share of the marker's width.
    double outlineHair = 0.0;
    // NAutoNest, growing the marker, nests across the whole part of its width.
    bool wholeAcross = true;
    // The host's update callback asked the run to stop.
    bool hostStopped = false;
    // Markers not shorter than this are not shown to the host (a second search after a
    // better marker); the host is only kept alive meanwhile.
    double reportBelow = std::numeric_limits<double>::infinity();
    // Why the last call refused its input (NRefusal); empty after one that did not.
    std::string refusal;
    // Components that were taken out of the run to keep it within the instance limit;
    // freed with the world.
    std::vector<NComp*> unlinked;
    // The update callback's arrays: sized once for a full world, so that reporting a
    // marker allocates nothing.
    std::vector<int> ids, flips, folds;
    std::vector<NPoint> centres;
    std::vector<double> angles;
};

EngineState& State()
{
    static EngineState s;
    return s;
}

// Makes the world on first use, so pieces can be added without an earlier NInit. Code that must
// not create one reads State().world instead.
NWorld* World()
{
    EngineState& s = State();
    if (!s.world)
        s.world = new NWorld;
    return s.world;
}

void FreeUnlinked()
{
    for (NComp* c : State().unlinked)
        delete c;
    State().unlinked.clear();
}

void FreeWorld(NWorld& w)
{
    w.FreeAll(true);
    FreeUnlinked();
}

// Writes n entries to each array, so the caller's arrays must be at least that long. An instance
// without a component gets id -1.
void FillArrays(const NInst* const* insts, int n, int* compIds, NPoint* centres, double* angles, int* flips,
                int* folds)
{
    for (int i = 0; i < n; ++i) {
        const NInst& inst = *insts[i];
        compIds[i] = inst.GetComponent() ? inst.GetComponent()->itsID : -1;
        folds[i] = inst.GetFold();
        GetInstPlacement(inst, centres[i], angles[i], flips[i]);
    }
}

// Shows the host the current marker, or with marker false just gives it a chance to answer: that
// call passes null arrays, a count of -1 and a length of -1. The result tells the search whether
// to go on; an answer of 0 or less also sets hostStopped, which the finishing steps read later.
bool RunnerUpdateCB(bool marker)
{
    EngineState& s = State();
    if (!s.update)
        return true;
    int r;
    // A marker that is no improvement on reportBelow is turned into a plain keep-alive call, so
    // the host can still stop the run.
    if (marker && s.world && s.world->GetLength(-1) >= s.reportBelow)
        marker = false;
    if (marker && s.world) {
        NWorld& w = *s.world;
        // Bounded by the arrays' size, which UpdateRunner sets before a run.
        const int n = std::min(w.GetNofInsts(), static_cast<int>(s.ids.size()));
        double len = w.GetLength(-1);
        const double nominal = std::trunc(w.GetNominalLength());
        // The host is not told less than the whole part of the nominal length: with a nominal
        // 120.7 a marker of 100 is reported as 120.
        if (len < nominal)
            len = nominal;
        for (int i = 0; i < n; ++i) {
            const NInst* inst = w.GetInst(i);
            FillArrays(&inst, 1, &s.ids[i], &s.centres[i], &s.angles[i], &s.flips[i], &s.folds[i]);
        }
        r = s.update(s.ids.data(), s.centres.data(), s.angles.data(), s.flips.data(), s.folds.data(), n, len);
    } else {
        r = s.update(nullptr, nullptr, nullptr, nullptr, nullptr, -1, -1.0);
    }
    if (r <= 0)
        s.hostStopped = true;
    return r > 0;
}

// Readies the runner for a run, making it on the first call and preparing it again later. Progress
// and trace callbacks are handed over only when the runner is made, so a host sets them before the
// first run after NInit. The update callback is looked up in the state at each call and can change
// in between.
void UpdateRunner()
{
    EngineState& s = State();
    if (!s.world)
        return;
    if (!s.runner) {
        s.runner = new NLaymorRun(s.world);
        s.runner->updateCB = RunnerUpdateCB;
        s.runner->progressCB = s.progress;
        s.runner->Tracer().SetCallback(s.trace);
    } else {
        s.runner->PrepareNest();
    }
    // Set again for each run, because NDoNest switches it off for times of 60000 and more.
    s.runner->mayLearn = true;
    s.world->UpdateBundles();
    const size_t cap = NWorld::kMaxInsts;
    s.ids.resize(cap);
    s.flips.resize(cap);
    s.folds.resize(cap);
    s.centres.resize(cap);
    s.angles.resize(cap);
}

void DeleteRunner()
{
    delete State().runner;
    State().runner = nullptr;
}

// Instances of stored marker m (m >= 1) in the world's order.
std::vector<const NInst*> StoredInsts(int m)
{
    // The pointers collected here belong to the snapshot and hold only as long as the runner keeps
    // it. Callers check m with HasStored first.
    const NInstList& list = State().runner->BestMarkers().Snapshot(m);
    std::vector<const NInst*> out;
    for (int i = list.Count() - 1; i >= 0; --i)
        out.push_back(list.Get(i));
    return out;
}

// Marker 0 is the one now in the world, 1 and up are the runner's stored markers. Even marker 0
// needs a runner, so results can be read only once a run or NReadyRunner has made one.
bool HasStored(int marker)
{
    const EngineState& s = State();
    return s.world && s.runner && marker >= 0 && (marker == 0 || marker < s.runner->BestMarkers().Count());
}

// Cuts the order to kMaxInsts by giving up the smallest pieces first. If the limit were 100 and
// the components, by rising area, had 30, 50 and 60 left, the 30 would go whole (110 remain) and
// the 50 would be cut to 40.
void CapInstances(NWorld& w)
{
    long long total = 0;
    for (int i = 0; i < w.GetNofComps(); ++i)
        total += w.GetRemainingInsts(*w.GetComp(i));
    if (total <= NWorld::kMaxInsts)
        return;
    // The components are gathered before any is unlinked, since unlinking changes the world's own
    // list. The stable sort keeps components of equal area in the world's order.
    std::vector<NComp*> order;
    for (int i = 0; i < w.GetNofComps(); ++i)
        order.push_back(w.GetComp(i));
    std::stable_sort(order.begin(), order.end(),
                     [](const NComp* a, const NComp* b) { return a->GetArea() < b->GetArea(); });
    for (NComp* c : order) {
        const int a = w.GetRemainingInsts(*c);
        // Still over the limit without this component, so all of it goes and the next larger one
        // is looked at.
        if (total - a > NWorld::kMaxInsts) {
            if (w.UnlinkComp(c))
                State().unlinked.push_back(c);
            total -= a;
            continue;
        }
        // The instances that still fit are multiplied by the layers, as quantity counts pieces
        // over all layers. When the others fill the limit exactly this gives 0 and the component
        // is unlinked.
        c->quantity = w.GetLayers() * static_cast<int>(NWorld::kMaxInsts - (total - a));
        if (c->quantity == 0 && w.UnlinkComp(c))
            State().unlinked.push_back(c);
        break;
    }
}

// The entry's error result, with the reason kept for NRefusal.
int Refuse(int result, std::string why)
{
    State().refusal = std::move(why);
    return result;
}

// The narrowest the piece lies across the marker in the turns and folds it may take.
double NarrowestAcross(const NComp& c)
{
    // Stays infinite when no orientation is allowed, which both callers then take as too wide for
    // the marker.
    double least = std::numeric_limits<double>::infinity();
    for (int o = 0; o < 8; ++o) {
        if (!c.IsOrientAllowed(o))
            continue;
        for (int fold : {0, 1, 2, 4, 8, 5, 6, 9, 10})
            if (fold == 0 || c.IsFoldAllowed(fold))
                least = std::min(least, c.GetOrientHeight(o, fold));
    }
    return least;
}

}  // namespace

// Reads a placement back in the terms NAddInst takes: centre of the placed box, angle and mirror
// flag.
void GetInstPlacement(const NInst& inst, NPoint& centre, double& angle, int& flip)
{
    NTransform t = inst.GetTransform();
    flip = 0;
    if (t.IsMirrored()) {
        // NAddInst turns first and mirrors second, so mirroring once more cancels the flip and
        // leaves a plain rotation for RotationAngle to read.
        t.Scale(1, -1);
        flip = 1;
    }
    const NBox& b = inst.GetPlacedBox();
    centre = {b.minx + b.Width() / 2, b.miny + b.Height() / 2};
    angle = RotationAngle(t);
}

NWorld* LaymorWorld() { return State().world; }
NLaymorRun* LaymorRunner() { return State().runner; }
void NReadyRunner() { UpdateRunner(); }

// Clears the instances and leaves the components, so the same order can be nested again.
void NReinit() { World()->DeleteInstsFrom(0); }

// The text belongs to the state: the pointer holds until the next call that clears or sets the
// refusal, so a host copies it if it needs it longer.
const char* NRefusal() { return State().refusal.c_str(); }

void ResetLaymorAlgoState()
{
    // Zero sizes make NInit delete the runner and the world; the settings are put back after that.
    NInit(0, 0, 1, 0);
    EngineState& s = State();
    s.refusal.clear();
    s.update = nullptr;
    s.progress = nullptr;
    s.trace = nullptr;
    s.maxTime = 0;
    s.stopEfficiency = 0.0;
    s.seedOffset = 0;
    s.search = NSearch::ByTime;
    s.rounds = 0;
    s.finishing = true;
    s.shrinkThreads = 1;
    s.outlineHair = 0.0;
    s.wholeAcross = true;
    s.hostStopped = false;
    EngineSeed(1);
    SetEngineClock(nullptr);
    SetSpacing(kFixedSpacing);
    ResetEngineFaults();
    SetEngineFaultObserver(nullptr);
    AllowWidePieceOverlap(true);
    NLaymorRun::itter = 0;
}

// Sets up an empty marker, or with both sizes at most 0.001 frees the world. Returns 1 when done
// and 0 when refused. Settings such as seed, search and callbacks survive it; ResetLaymorAlgoState
// puts those back.
int NInit(double length, double width, int layers, int mode)
{
    EngineState& s = State();
    s.refusal.clear();
    // Before any change to the world, which the runner points to.
    DeleteRunner();
    const bool make = length > 0.001 || width > 0.001;
    // A NaN compares false and would look like a request to free the world, so sizes that are not
    // finite are sent to the check as well.
    std::string why = make || !std::isfinite(length) || !std::isfinite(width)
                          ? CheckMarkerSize(length, width, layers)
                          : std::string();
    if (!why.empty()) {
        // A refused size also drops the old marker, so later calls cannot go on with it. This
        // inner call clears the refusal, hence the reason is stored after it.
        NInit(0, 0, 1, 0);
        return Refuse(0, std::move(why));
    }
    if (make) {
        NWorld* w = World();
        FreeWorld(*w);
        w->SetBounds(NBox(0, 0, length, width));
        w->SetLayers(layers);
        w->mode = mode;
    } else if (s.world) {
        FreeWorld(*s.world);
        delete s.world;
        s.world = nullptr;
    }
    return 1;
}

// Returns the component's index in the world, or a negative number. The contours are cleaned and
// thinned for the engine, then held against the points as given, so thinning does not decide the
// final outline alone.
int NAddComp(int compId, NPoint** contours, int* pointCounts, int contourCount, int quantity, int familyKey,
             int piecesPerBundle, int rotations, int flipAllowance, int foldMask, int styleIndex,
             int sizeIndex, int pieceNumber)
{
    State().refusal.clear();
    NWorld* w = World();
    std::string why = CheckContours(contours, pointCounts, contourCount);
    if (why.empty())
        why = CheckFreedoms(quantity, w->GetLayers(), rotations, flipAllowance, foldMask);
    if (why.empty() && w->GetNofComps() >= NWorld::kMaxComps)
        why = "the engine holds at most " + std::to_string(NWorld::kMaxComps) + " components";
    if (!why.empty())
        return Refuse(-1, std::move(why));
    // The rings as given, before spikes are removed: entry 0 is the outline and entry h + 1
    // belongs to hole h.
    std::vector<std::vector<NPos>> given;
    auto ring = [&](int i) {
        std::vector<NPos> pts;
        for (int k = 0; k < pointCounts[i]; ++k)
            pts.emplace_back(contours[i][k].x, contours[i][k].y);
        given.push_back(pts);
        RemoveSpikes(pts, kTol);
        return NPolygon(pts.data(), static_cast<int>(pts.size()));
    };
    NShape outline(ring(0));
    for (int i = 1; i < contourCount; ++i) {
        if (pointCounts[i] < 3)
            continue;
        if (NPolygon hole = ring(i); hole.Count() >= 3 && hole.Area() > 0)
            outline.AddHole(hole);
        else
            given.pop_back();
    }
    outline.Normalise();
    SimplifyOutline(outline, kOutlineThinning);
    if (why = CheckOutline(outline); !why.empty())
        return Refuse(-1, std::move(why));
    // The piece as given, whole, and as far clear as the host asked.
    const NInst* fabric = w->GetBoundsInst();
    // The clearance scales with the marker's width: a share of 0.0001 on a marker 1500 across
    // gives 0.15. Without bounds it is 0, so the marker has to be set before the pieces are added.
    const double hair = State().outlineHair * (fabric ? fabric->GetPlacedBox().Height() : 0.0);
    HoldRing(outline.Outer(), given[0], hair, false);
    for (int h = 0; h < outline.HoleCount() && h + 1 < static_cast<int>(given.size()); ++h)
        HoldRing(outline.Hole(h), given[static_cast<size_t>(h) + 1], hair, true);
    auto* c = new NComp(outline);
    c->owned = 1;
    c->itsID = compId;
    c->quantity = quantity;
    c->familyKey = familyKey;
    // A bundle has at least one piece; 0 and negative values are raised to 1.
    c->piecesPerBundle = std::max(piecesPerBundle, 1);
    c->rotations = rotations;
    c->flipAllowance = flipAllowance;
    c->foldMask = foldMask;
    c->styleIndex = styleIndex;
    c->sizeIndex = sizeIndex;
    c->pieceNumber = pieceNumber;
    // A piece wider than the marker in every turn it may take can never be laid.
    if (const NInst* b = w->GetBoundsInst()) {
        const double across = b->GetPlacedBox().Height(), need = NarrowestAcross(*c);
        if (need > across + kTol) {
            delete c;
            char buf[160];
            std::snprintf(buf, sizeof buf,
                          "it is wider than the marker in every allowed turn (%g across, the marker %g)",
                          need, across);
            return Refuse(-1, buf);
        }
    }
    const int index = w->AddComp(c);
    // A component the world did not take is still ours to free.
    if (index < 0)
        delete c;
    return index;
}

int NAddInst(int compId, NPoint* centre, double angle, int flip, int foldMask)
{
    State().refusal.clear();
    NWorld* w = World();
    NComp* comp = w->GetCompById(compId);
    if (!comp)
        return Refuse(-1, "no component has id " + std::to_string(compId));
    // The null test comes first, as the other terms read through the pointer.
    if (!centre || !std::isfinite(centre->x) || !std::isfinite(centre->y) || !std::isfinite(angle) ||
        std::fabs(centre->x) > kMaxCoordinate || std::fabs(centre->y) > kMaxCoordinate)
        return Refuse(-1, "its centre or angle is not a finite number within the engine's limit");
    if (std::string why = CheckFoldCode(foldMask); !why.empty())
        return Refuse(-1, std::move(why));
    if (w->GetNofInsts() >= NWorld::kMaxInsts)
        return Refuse(-1, "the engine holds at most " + std::to_string(NWorld::kMaxInsts) + " instances");
    auto* inst = new NInst(comp);
    const NBox& r = comp->GetRect();
    // The component's own box centre is the point that has to land on the given centre.
    const NPos c0(r.minx + r.Width() / 2, r.miny + r.Height() / 2);
    NTransform t;
    t.RotateAbout(angle, NPos(0, 0));
    if (flip)
        t.Scale(1, -1);
    // Turn and mirror are applied first, and the shift makes up for where they put the centre.
    // With c0 = (10, 5) and a counter-clockwise quarter turn the image is (-5, 10), so a wanted
    // centre of (100, 50) needs a shift of (105, 40).
    const NPos image = t.Apply(c0);
    t.Translate(centre->x - image.x, centre->y - image.y);
    inst->ApplyTransform(t);
    inst->SetFold(foldMask);
    inst->owned = 1;
    const int index = w->AddInst(inst, true);
    if (index < 0)
        delete inst;
    return index;
}

void NSetUpdateCB(NUpdateCB cb) { State().update = cb; }
void NSetProgressCB(NProgressCB cb) { State().progress = cb; }
void NSetTraceCB(NTraceCB cb) { State().trace = cb; }

// Bit 0 sets nesting by sets and bit 1 the orientation by sets, so 3 turns on both. The flags live
// in the world: without one the call does nothing.
void NSetBySets(int bits)
{
    if (NWorld* w = State().world) {
        w->SetBySets((bits & 1) != 0);
        w->SetBySetsOrient((bits & 2) != 0);
    }
}

// Added to the run's time value to form the seed, at the next timed NDoNest.
void NSetSeed(int offset) { State().seedOffset = offset; }

void NSetSearch(NSearch search, int rounds)
{
    State().search = search;
    State().rounds = std::max(rounds, 0);
}

void NSetFinishing(bool on) { State().finishing = on; }

// Read while a piece is added, so a change does not reach components already in the world. NaN,
// infinite and negative shares count as 0.
void NSetOutlineHair(double share) { State().outlineHair = std::isfinite(share) && share > 0 ? share : 0.0; }

void NSetWholeAcross(bool on) { State().wholeAcross = on; }

void NSetShrinkThreads(int threads) { State().shrinkThreads = std::clamp(threads, 1, kMaxShrinkThreads); }

void NSetTime(int maxTime, double stopEfficiency)
{
    State().maxTime = maxTime;
    State().stopEfficiency = stopEfficiency;
}

// Runs one search on the world as it stands and returns 1 when it ran, 0 without a world or with a
// refused marker. The result stays in the world, to be read with NGetNest(0, ...).
int NDoNest()
{
    EngineState& s = State();
    s.refusal.clear();
    if (!s.world)
        return 0;
    // Checked here and not only in NInit, because NAutoNest changes the bounds between the two.
    if (const NInst* b = s.world->GetBoundsInst()) {
        const NBox r = b->GetPlacedBox();
        if (std::string why = CheckMarkerAspect(r.Width(), r.Height()); !why.empty())
            return Refuse(0, std::move(why));
    }
    int t = s.maxTime;
    int strategy = 0;
    switch (t) {
    case kNestByMatching: strategy = 1; break;
    case kNestByRectangles: strategy = 2; break;
    case kNestByIrregular: strategy = 3; break;
    case kNestByRectIrregular: strategy = 4; break;
    default: break;
    }
    if (strategy > 0) {
        // The strategies build the marker their own way, in one second.
        s.world->SetStrategy(strategy);
        UpdateRunner();
        s.runner->RunByMatching(strategy, s.stopEfficiency, 1);
        SettleOnFabric(*s.world);
        return 1;
    }
    // The seed comes from the full time value, before the 60000s are taken off: a time of 30 with
    // offset 2 seeds with 32, and 60030 seeds differently from 30.
    EngineSeed(static_cast<uint32_t>(t) + static_cast<uint32_t>(s.seedOffset));
    UpdateRunner();
    // A time of 60030 becomes a run of 30 without learning. This has to follow UpdateRunner, which
    // turns learning on.
    while (t >= 60000) {
        t -= 60000;
        s.runner->mayLearn = false;
    }
    const int rounds = s.rounds > 0 ? s.rounds : -1;
    // ForgetComplete before the search and KeepShortestComplete after it belong together around
    // all the timed searches.
    s.runner->ForgetComplete();
    switch (s.search) {
    case NSearch::Staged: s.runner->RunByTimeStaged(s.stopEfficiency, t, rounds); break;
    // This search gets -1.0 in place of the stored efficiency, and needs the runner's time limit
    // and start time set by hand.
    case NSearch::ThreeSlots:
        s.runner->maxTime = t;
        s.runner->startTime = EngineTime();
        s.runner->RunByTimeThree(-1.0, t, rounds, -1, -1, nullptr);
        break;
    case NSearch::ByTime: s.runner->RunByTime(s.stopEfficiency, t, rounds); break;
    }
    s.runner->KeepShortestComplete();
    SettleOnFabric(*s.world);
    return 1;
}

// Marker 0 is measured by the world; a stored marker is measured here from its instances.
int NGetStats(int marker, double* length, double* efficiency)
{
    EngineState& s = State();
    if (!HasStored(marker) || !length || !efficiency)
        return 0;
    NWorld& w = *s.world;
    if (marker == 0) {
        *length = w.GetLength(-1);
        *efficiency = w.GetEfficiency();
        return 1;
    }
    double L = 0, A = 0;
    for (const NInst* inst : StoredInsts(marker)) {
        L = std::max(L, inst->GetPlacedBox().maxx);
        // A folded piece counts for fewer layers: area 50 on 4 layers with a fold divisor of 2
        // adds 100.
        A += inst->GetComponent()->GetArea() * (w.GetLayers() / inst->GetFoldDivisor());
    }
    const NInst* b = w.GetBoundsInst();
    const double H = b ? b->GetPlacedBox().Height() : 0.0;
    *length = L;
    *efficiency = L > 0 && H > 0 ? A / L / H / w.GetLayers() : 0.0;
    return 1;
}

// The arrays must have room for each instance of the marker, as no capacity is passed in.
int NGetNest(int marker, double* length, int* compIds, NPoint* centres, double* angles, int* flips,
             int* folds, int* count)
{
    EngineState& s = State();
    if (!HasStored(marker) || !length || !count)
        return 0;
    std::vector<const NInst*> insts;
    if (marker == 0)
        for (int i = 0; i < s.world->GetNofInsts(); ++i)
            insts.push_back(s.world->GetInst(i));
    else
        insts = StoredInsts(marker);
    *count = static_cast<int>(insts.size());
    FillArrays(insts.data(), *count, compIds, centres, angles, flips, folds);
    double efficiency = 0;
    NGetStats(marker, length, &efficiency);
    return 1;
}

namespace {

// Finishing a plain timed run's marker: packed; then, until searchEnd, the three-slot
// search from the empty marker, packed too, kept when shorter; then strip shrinking until
// the deadline or the host's Stop. The host is kept alive meanwhile (with the share of the
// run's time that is over as its progress) and shown the finished marker.
constexpr std::chrono::seconds kShrinkSpell{60};

// The strip shrinking on the world and, beside it, on copies of it on threads of their
// own (each with its own seed, stopping at the end or when the world's search stops: only
// the world's search talks to the host); the shortest marker is left in the world.
NShrinkResult ShrinkInThreads(NWorld& w, NShrinkLimits limits, int threads,
                              std::chrono::steady_clock::time_point end)
{
    using Clock = std::chrono::steady_clock;
    // The copies' shrinking would move the stays (a copy has none).
    if (threads <= 1 || w.HasStays())
        return ShrinkStrip(w, limits);
    // Entry 0 is the world's own search; entry k works on copies[k - 1]. Both vectors have their
    // full size before a thread starts, so each thread writes just its own result.
    std::vector<NShrinkLimits> each(static_cast<std::size_t>(threads), limits);
    std::atomic<bool> done{false};
    for (std::size_t k = 0; k < each.size(); ++k) {
        // Seeds are drawn on this thread, in order, before any search runs.
        each[k].seed = ShrinkSeed();
        if (k > 0)
            each[k].stop = [&done, end] { return done.load() || Clock::now() >= end; };
    }
    // Copied before the search on w begins, since that search moves w's instances.
    std::vector<std::unique_ptr<NWorld>> copies;
    for (int k = 1; k < threads; ++k) {
        copies.push_back(std::make_unique<NWorld>());
        copies.back()->CopyFrom(w);
    }
    std::vector<NShrinkResult> results(static_cast<std::size_t>(threads));
    std::vector<std::thread> running;
    for (int k = 1; k < threads; ++k)
        running.emplace_back([&, k] {
            results[static_cast<std::size_t>(k)] =
                ShrinkStrip(*copies[static_cast<std::size_t>(k - 1)], each[static_cast<std::size_t>(k)]);
        });
    // The world's search runs on the calling thread, so its stop test is the one that reaches the
    // host.
    results[0] = ShrinkStrip(w, each[0]);
    // Tells the copies to stop once the world's search is over. The joins must come before the
    // return, as the threads use locals of this function by reference.
    done = true;
    for (std::thread& t : running)
        t.join();
    int shortest = 0;
    // A copy wins only by more than 1e-9, so on equal lengths the world keeps its own marker;
    // among the copies the first of the shortest is taken.
    for (int k = 1; k < threads; ++k)
        if (results[static_cast<std::size_t>(k)].ran &&
            copies[static_cast<std::size_t>(k - 1)]->GetLength(-1) < w.GetLength(-1) - 1e-9 &&
            (shortest == 0 || copies[static_cast<std::size_t>(k - 1)]->GetLength(-1) <
                                  copies[static_cast<std::size_t>(shortest - 1)]->GetLength(-1)))
            shortest = k;
    // Only the instances come back: the run's kept markers hold the world's components.
    if (shortest > 0 && !w.TakeInstsOf(*copies[static_cast<std::size_t>(shortest - 1)]))
        shortest = 0;
    NShrinkResult r = results[0];
    r.ran = r.ran || shortest > 0;
    if (shortest > 0)
        r.length = w.GetLength(-1);
    return r;
}

// Expects a run to have just ended. A marker that is incomplete or fails the soundness test is
// left as it is.
void FinishMarker(std::chrono::steady_clock::time_point begin,
                  std::chrono::steady_clock::time_point searchEnd,
                  std::chrono::steady_clock::time_point deadline)
{
    using Clock = std::chrono::steady_clock;
    EngineState& s = State();
    if (!s.world || !s.runner || !MarkerIsComplete(*s.world) || !MarkerIsSound(*s.world))
        return;
    NWorld& w = *s.world;
    Clock::time_point alive = Clock::now();
    // Builds the stop test for a step that ends at the given time. The tests share alive by
    // reference, so the host is called at most about ten times a second across the steps, and none
    // of them may outlive this function.
    const auto stopAt = [&](Clock::time_point end) {
        return [&s, &alive, end, deadline, begin] {
            const Clock::time_point now = Clock::now();
            if (now - alive >= std::chrono::milliseconds(100)) {
                alive = now;
                RunnerUpdateCB(false);
                // The percentage is of the whole time, run included: 30 s after begin with 60 s in
                // all gives 50. The guard avoids a division by zero.
                if (s.progress && deadline > begin)
                    s.progress(static_cast<int>(100 * std::chrono::duration<double>(now - begin).count() /
                                                std::chrono::duration<double>(deadline - begin).count()));
            }
            return s.hostStopped || now >= end;
        };
    };
    // The length before packing, taken as the one the host knows; a later report has to beat it.
    const double shown = w.GetLength(-1);
    PackMarker(w, *s.runner, stopAt(deadline));
    const int stays = w.GetNofStays();
    // Cut to whole seconds, so with less than one second left the second search is skipped.
    const long long left = std::chrono::duration_cast<std::chrono::seconds>(searchEnd - Clock::now()).count();
    if (left >= 1 && stays == 0 && !s.hostStopped) {
        // Copies of the packed marker are kept before the world is emptied, to be put back if the
        // second search brings nothing shorter.
        NInstList kept;
        w.CopyInstsFrom(kept, stays);
        const double best = w.GetLength(-1);
        w.DeleteLooseInstsFrom(stays);
        s.reportBelow = best - 1e-9;
        // NDoNest reads its search and time from the state. The search goes back to ByTime, which
        // NAutoNest requires before it calls here; the time setting stays changed.
        s.search = NSearch::ThreeSlots;
        NSetTime(static_cast<int>(left), 100.0);
        const bool ran = NDoNest() != 0;
        s.search = NSearch::ByTime;
        if (ran && MarkerIsComplete(w) && MarkerIsSound(w))
            PackMarker(w, *s.runner, stopAt(deadline));
        // Lifted before the shrinking, whose markers would otherwise still be measured against the
        // older limit.
        s.reportBelow = std::numeric_limits<double>::infinity();
        // A failed, incomplete, unsound or not shorter result is thrown away. UpdateRegion follows
        // because the instances were changed behind the runner's back.
        if (!ran || !MarkerIsComplete(w) || !MarkerIsSound(w) || w.GetLength(-1) >= best - 1e-9) {
            w.DeleteLooseInstsFrom(stays);
            w.PutInstCopies(kept);
            s.runner->UpdateRegion(0);
        }
    }
    // Shrinking in spells of a minute (shorter ones lose what the search has learnt):
    // after each the host is shown a shorter marker.
    double reported = shown;
    // With 150 s left the spells last 60, 60 and 30 s.
    for (Clock::time_point t0 = Clock::now(); t0 < deadline && !s.hostStopped; t0 = Clock::now()) {
        const Clock::time_point end = std::min(deadline, t0 + kShrinkSpell);
        NShrinkLimits limits;
        limits.stop = stopAt(end);
        const double span = std::chrono::duration<double>(end - t0).count();
        // The share of this spell that is over, from 0 to about 1, not of the whole run. span is
        // above 0 because the loop requires t0 < deadline.
        limits.progress = [t0, span] {
            return std::chrono::duration<double>(Clock::now() - t0).count() / span;
        };
        const NShrinkResult r = ShrinkInThreads(w, limits, s.shrinkThreads, end);
        SettleOnFabric(w);
        s.runner->UpdateRegion(0);
        if (w.GetLength(-1) < reported - 1e-9 && !s.hostStopped) {
            reported = w.GetLength(-1);
            RunnerUpdateCB(true);
        }
        // Without this a search that cannot run would be started again and again until the
        // deadline.
        if (!r.ran)
            break;
    }
    // Catches a gain from packing or the second search when no spell ran to report it. After a
    // report in the loop the two lengths are equal and nothing is sent twice.
    if (w.GetLength(-1) < reported - 1e-9 && !s.hostStopped)
        RunnerUpdateCB(true);
}

}  // namespace

// Nests the whole order in one call and fills the arrays with the result. The marker may be
// lengthened for the search; its old bounds come back when the run fails or the result fits the
// old length.
int NAutoNest(int bySets, int maxTime, double stopEfficiency, int extend, double* length, int* compIds,
              NPoint* centres, double* angles, int* flips, int* folds, int* count)
{
    EngineState& s = State();
    if (!s.world || !s.world->GetBoundsInst())
        return 0;
    NWorld& w = *s.world;
    CapInstances(w);
    const NBox bounds = w.GetBoundsInst()->GetPlacedBox();
    const double W = bounds.Width(), H = bounds.Height();
    w.SetNominalLength(W);
    if (w.GetNofComps() == 0)
        return 0;
    // Length enough to lay the pieces end to end by their longer side: 3 of 20 x 10 and 2 of 30 x
    // 5 give 120.1, so a marker of 100 is lengthened to that.
    double total = 0.1;
    for (int i = 0; i < w.GetNofComps(); ++i) {
        const NComp* c = w.GetComp(i);
        total += c->quantity * std::max(c->GetRect().Width(), c->GetRect().Height());
    }
    // Only the low byte of extend counts, so 256 does not grow the marker.
    const bool grow = (extend & 0xff) != 0;
    if (grow && std::trunc(W) < total) {
        // Whole units across (unless told to keep the width as it is), unless a piece
        // would then fit in no turn.
        double across = s.wholeAcross ? std::trunc(H) : H;
        // A width of 150.7 becomes 150, but a piece needing 150.5 in its narrowest turn brings
        // back 150.7. With a whole width the loop does not run.
        for (int i = 0; i < w.GetNofComps() && across < H; ++i)
            if (NarrowestAcross(*w.GetComp(i)) > across + kTol)
                across = H;
        w.SetBounds(NBox(0, 0, total, across));
    }
    NSetBySets(bySets);
    // A plain timed run gives the last part of its time to finishing its marker.
    // The run by time takes half of the run's share, the three-slot search the other.
    // Nesting by bundles or sets keeps what the run laid together: no finishing then.
    const bool finish = s.finishing && s.rounds == 0 && s.search == NSearch::ByTime && !HasEngineClock() &&
                        maxTime >= 2 && maxTime < 60000 && stopEfficiency >= 100.0 && bySets == 0;
    // Taken before the run, so that run and finishing together keep to maxTime.
    const auto begin = std::chrono::steady_clock::now();
    // As laymor-nest shares its time for the same order.
    const double share = RunShareOfTime(maxTime, w.GetTotalQuantity());
    s.hostStopped = false;
    // With a share of 40 s the run by time gets 20, and never less than 1.
    NSetTime(finish ? std::max(1, static_cast<int>(std::lround(share / 2))) : maxTime, stopEfficiency);
    if (!NDoNest()) {
        w.SetBounds(NBox(0, 0, W, H));
        return 0;
    }
    if (finish && !s.hostStopped)
        FinishMarker(begin, begin + std::chrono::milliseconds(static_cast<long long>(share * 1000)),
                     begin + std::chrono::seconds(maxTime));
    const int r = NGetNest(0, length, compIds, centres, angles, flips, folds, count);
    // From a marker of 100, a result of 110 is returned as 110 with the grown bounds kept, while
    // one of 85 is reported as 100 and the bounds are restored.
    if (grow && *length >= W)
        return r;
    *length = W;
    w.SetBounds(NBox(0, 0, W, H));
    return r;
}

// Fills one column in the given box and reports its pieces without adding them to the world here.
// Returns 0, with a count of 0, when the column cannot be filled.
int NFillCol(double x, double y, double width, double height, double maxLength, double ratio, int top,
             int reserved, int* compIds, NPoint* centres, double* angles, int* flips, int* folds, int* count,
             int* reserved2)
{
    (void)reserved;
    (void)reserved2;
    EngineState& s = State();
    if (!s.world || !s.world->GetBoundsInst() || !count)
        return 0;
    // Switches nesting by sets off in the world, and it stays off after this call.
    NSetBySets(0);
    UpdateRunner();
    *count = 0;
    auto col = std::make_unique<NCol>();
    if (!s.runner->FillColumn(*col, NBox(x, y, x + width, y + height), top > 0, maxLength, ratio, -1,
                              nullptr))
        return 0;
    col->MakeInstances();
    *count = col->nofInsts;
    FillArrays(col->inst, *count, compIds, centres, angles, flips, folds);
    // The instances were made just to be read out, so they are freed once the arrays are filled.
    for (int i = 0; i < col->nofInsts; ++i)
        delete col->inst[i];
    return 1;
}
