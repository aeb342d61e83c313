#pragma once
// Automatic kerning: glyph outlines set one after another along a path (text on a
// path). The path is smoothed into lines and arcs by the arc fitting engine; each
// glyph stands on the path in its own frame (x along the path, y to its left) and is
// pushed forward until its rear side has left the outline of what was placed before
// (the envelope) by the gap; the envelope then takes in the glyph's fore side.
//
// What one placement makes and drops (the glyph's chain, its rear profiles) goes to a
// scratch store emptied at the next glyph; the envelope's points and segments go to the
// lasting store, which is made afresh from the live envelope once it holds several
// times that: memory follows the envelope, not the number of calls. Side profiles and
// the contact search are in KerningProfiles.cpp.
#include <deque>
#include <memory>
#include <vector>

#include "geomcore/fitting/KerningEnvelope.h"
#include "geomcore/fitting/PolyArcFitter.h"
#include "geomcore/kernel/ContourWalk.h"
#include "geomcore/kernel/Intersection.h"
#include "geomcore/kernel/SegmentStore.h"

using KerningChain = std::deque<GeomSegment*>;
using KerningPoints = std::deque<InterfacePoint*>;

class KerningEngine {
public:
    KerningEngine(const std::deque<InterfaceSegment*>& path, double fitTolerance, bool reversePath);
    KerningEngine(const KerningEngine&) = delete;
    KerningEngine& operator=(const KerningEngine&) = delete;
    ~KerningEngine();

    // A path without records gives an engine without a path (nothing can be placed).
    void SetPath(const std::deque<InterfaceSegment*>& records);
    bool ReplacePath(const std::deque<InterfaceSegment*>& records, ContourPosition& position);
    // NearestOnContour over the path (with the point tolerance), the same answer, for
    // a point near the path found by the path's boxes.
    double NearestOnPath(ContourPosition& pos);
    bool Place(KerningChain& glyph, KerningPoints& envelopePoints, const InterfacePoint& start,
               double previousWidth, double gap, double sideFraction, bool turnWithPath);

    // Chain operations.
    void BuildPolyline(const KerningPoints& points, KerningChain& chain);
    static void VertexBox(const KerningChain& chain, GeomBoundBox& box);
    static void TranslateChain(KerningChain& chain, InterfacePoint v);
    static void RotateChain(KerningChain& chain, double c, double s);
    void PlaceOnPath(KerningChain& chain);
    void TakeOffPath(KerningChain& chain);

    // Profiles: the side facing back along the path and the one facing forward, each
    // closed by two long tails.
    void RearProfile(KerningChain& glyph, KerningChain& profile);
    void ForeProfile(KerningChain& glyph, KerningChain& profile);
    void LeftSideProfile(KerningChain& glyph, KerningChain& profile);
    void RightSideProfile(KerningChain& glyph, KerningChain& profile);
    void AddProfileTails(KerningChain& profile, int direction);

    InterfacePoint* NewPoint(const InterfacePoint& p) { return &Current().points.emplace_back(p); }
    GeomSegment* NewLine(InterfacePoint* a, InterfacePoint* b) { return Current().segments.AddLine(a, b); }

    struct Stores {
        PointDeque points;
        GeomSegmentStore segments;
    };
    // The envelope's and the path's lengthening (lasting), and one placement's
    // leftovers (scratch, emptied by BeginGlyph).
    std::unique_ptr<Stores> lasting = std::make_unique<Stores>();
    std::unique_ptr<Stores> scratch = std::make_unique<Stores>();
    // Whether NewPoint and NewLine make scratch objects.
    bool toScratch = false;
    // The lasting store is made afresh once it holds more points than compactionRatio
    // per envelope segment and compactionFloor.
    std::size_t compactionRatio = 4;
    std::size_t compactionFloor = 4096;
    // NewPoint and NewLine make scratch objects while one stands.
    struct ScratchScope {
        explicit ScratchScope(KerningEngine& e) : engine(e), before(e.toScratch) { e.toScratch = true; }
        ~ScratchScope() { engine.toScratch = before; }
        ScratchScope(const ScratchScope&) = delete;
        ScratchScope& operator=(const ScratchScope&) = delete;
        KerningEngine& engine;
        bool before;
    };
    // A new glyph: the scratch store emptied.
    void BeginGlyph() { scratch = std::make_unique<Stores>(); }
    // The points both stores hold.
    std::size_t StoredPoints() const { return lasting->points.size() + scratch->points.size(); }
    double fitTolerance;
    double pointTolerance = 1e-4;
    // Points of an envelope list this close (PointsEqual) are one vertex of the chain
    // read from it: the later ones are dropped.
    static constexpr double repeatTolerance = 1e-4;
    double gap = 0.0;
    double sideFraction = 0.0;
    bool turnWithPath = false;
    bool reversePath;
    bool found = false;
    double advance = 0.0;
    KerningChain path;
    std::unique_ptr<PolyArcFitter> arcFitter;
    KerningPoints* envelopePoints = nullptr;
    // The envelope chain, with the boxes of its segments (the searches' filter).
    EnvelopeChain envelope;
    double previousWidth = 0.0;
    KerningChain* glyphChain = nullptr;
    GeomBoundBox glyphBox;
    ContourPosition anchor;
    KerningChain profile;
    double glyphWidth = 0.0;
    double glyphHeight = 0.0;
    double glyphCentreX = 0.0;
    GeomSegment* segment = nullptr;
    bool segmentIsArc = false;
    bool segmentClockwise = false;
    double segmentRadius = 0.0;
    InterfacePoint position;
    InterfacePoint slope{1.0, 0.0};

private:
    bool PlaceAt();
    void ExtendPathBackwards();
    void SearchAlongPath();
    double SearchRange(double step);
    double SearchStep() const;
    void MergeEnvelope();
    // The envelope segment crossed (-1 for none) and, in crossed, that segment.
    int FindEnvelopeCrossing(GeomSegment* tail, IntersectionRecord& out, bool wantLast,
                             GeomSegment*& crossed);
    // The fore profile joined to the envelope where its tails cross it (i1, i2; -1
    // for none): the envelope's segment i1 cut at the crossing goes before the
    // profile, its segment i2 starts where the profile ends. The segments are given
    // with their positions (crossed1 is segment i1, beforeHead segment i1 - 1 or null,
    // crossed2 segment i2).
    struct EnvelopeCut {
        GeomSegment* crossed1 = nullptr;
        GeomSegment* beforeHead = nullptr;
        GeomSegment* crossed2 = nullptr;
    };
    void JoinEnvelopeHead(KerningChain& fore, int i1, const InterfacePoint& crossing, const EnvelopeCut& cut);
    void JoinEnvelopeTail(KerningChain& fore, const InterfacePoint& crossing, const EnvelopeCut& cut);
    // The new envelope whole: the old one's segments before i1, the joined profile,
    // the old one's from i2.
    void WholeEnvelope(const KerningChain& fore, int i1, int i2, KerningChain& whole) const;
    // The caller's list written whole from fore, whose glyph's fore side (with the
    // joins) lies at [laidFrom, laidFrom + laidCount) of the points.
    void WriteEnvelope(const KerningChain& fore, std::size_t laidFrom, std::size_t laidCount);
    Stores& Current() { return toScratch ? *scratch : *lasting; }
    // The live envelope and the path's lengthening copied into a new lasting store
    // (their points shared as before), the old one freed.
    void CompactStores();
    // The lines put before the path's start (path[0, count)).
    int m_pathExtensions = 0;
    // The start the caller gave the placement under way.
    InterfacePoint m_placeStart;
    EnvelopeChain m_pathIndex;
    bool m_pathIndexed = false;
    // Whether the caller handed back the envelope points this engine wrote last: the
    // envelope chain it merged them from then serves as it is. What is read is the
    // list's length and the points watched (below), never the whole list, so that a
    // glyph's placement costs the same however long the line is: a caller that
    // changes the envelope hands in other point objects (copies), another length, or
    // moves points where the next glyph meets it; points edited in place elsewhere
    // along the line, the list's length kept, are not seen.
    bool EnvelopeIsCurrent() const;
    // After a write of the caller's list: its length, and the points watched, with
    // their objects and coordinates: the list's ends and the stretch written for the
    // glyph placed (its fore side, the next glyph's contact) with a neighbour each side.
    void WatchWritten(std::size_t from, std::size_t count);

    struct WrittenPoint {
        std::size_t position;
        const InterfacePoint* object;
        InterfacePoint at;
    };
    std::size_t m_writtenCount = 0;
    std::vector<WrittenPoint> m_watched;
    bool m_envelopeCurrent = false;

    // WriteEnvelope for a caller holding the points last written, where the joined
    // profile took the place of the envelope's segments from i1 (from the first
    // where i1 < 1) to i2 (to the last where i2 is -1): the points before i1 and
    // after i2 stay as they are.
    void SpliceEnvelope(const KerningChain& fore, int i1, int i2, const EnvelopeCut& cut);
    // After a write, the envelope chain is what a reading of the list written makes:
    // each vertex that repeats the last one kept is gone (see DropRepeatedVertices).
    // The positions, ascending, of the caller's points it no longer holds: the list
    // loses them when it is next spliced.
    std::vector<std::size_t> m_repeats;
    // The segments such a walk keeps.
    std::vector<GeomSegment*> m_kept;
    // Where the list written begins and ends at one vertex, a reading closes the chain
    // there: the next placement reads the list afresh.
    void ReadAfreshIfClosed();
    // What FindEnvelopeCrossing's tail reaches of the envelope.
    std::vector<std::size_t> m_reaching;
    std::vector<GeomSegment*> m_reachingSegments;
};

// How far the glyph's profile, sweeping forward along one path segment from
// position, must travel until it has left the obstacle (the envelope) by the gap.
struct ContactSearch {
    double tolerance = 1e-4;
    const EnvelopeChain* obstacle = nullptr;
    KerningChain* profile = nullptr;
    KerningEngine* engine = nullptr;
    double range = 0.0;
    double gap = 0.0;
    bool turnWithPath = false;
    double angle = 0.0;
    GeomSegment* segment = nullptr;
    InterfacePoint position;
    double startRatio = 0.0;
    bool isArc = false;
    bool clockwise = false;
    double radius = 0.0;
    InterfacePoint centre;
    InterfacePoint normal;
    double cosAngle = 1.0;
    double sinAngle = 0.0;

    // The ratio on the segment where the glyph must stand; true when it is below 1.
    bool Run(double* ratio);

private:
    bool RunSearch(bool turning, double* ratio);
    // The box every sweep of this search lies in (false: no bound is used).
    bool SweepRegion(GeomBoundBox& region) const;
    // The contact fraction of v against s with v's sweep already made (null: made here).
    double Contact(GeomSegment* sweep, GeomSegment* s, const InterfacePoint& v, bool forward, bool turning);
    void PrepareSegment();
    static bool IsClockwiseCorner(GeomSegment* corner, GeomSegment* next);
    bool Straddles(GeomSegment* s, const InterfacePoint& v) const;
    // v turned about c by the search angle, in the path's sense (forward) or against it.
    InterfacePoint Turned(const InterfacePoint& v, const InterfacePoint& c, bool forward) const;
    bool TurnsClockwise(bool forward) const { return forward ? clockwise : !clockwise; }
};

// The exported class.
class Auto__Kerning {
public:
    Auto__Kerning(std::deque<InterfaceSegment*>& path, bool reversePath);
    Auto__Kerning(const Auto__Kerning&) = delete;
    Auto__Kerning(Auto__Kerning&&) noexcept = default;
    Auto__Kerning& operator=(Auto__Kerning&&) noexcept = default;
    ~Auto__Kerning();
    // Copies the results; each object keeps its own engine.
    Auto__Kerning& operator=(const Auto__Kerning& other);

    // False when the glyph does not fit before the path's end (or there is no path or
    // the glyph makes no segment): slope, shift and box then take their defaults and
    // the envelope stays as it was.
    bool AddCharacter(std::deque<InterfacePoint*>& glyph, std::deque<InterfacePoint*>& envelopePoints,
                      InterfaceBoundBox& previousBox, InterfacePoint defaultSlope, InterfacePoint start,
                      double gap, double sideFraction, bool turnWithPath);

    const InterfacePoint& GetSlope() const { return slope; }
    const InterfacePoint& GetShift() const { return shift; }
    const InterfaceBoundBox& GetBoundBox() const { return boundBox; }

    bool result = false;
    InterfacePoint slope{1.0, 0.0};
    InterfacePoint shift{0.0, 0.0};
    InterfaceBoundBox boundBox;
    std::unique_ptr<KerningEngine> engine;
};
