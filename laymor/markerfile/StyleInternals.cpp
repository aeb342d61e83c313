/*
 * Reads the points of a piece outline and its internal objects from the marker stream, then brings
 * them into the form the rest of the program works with. ReadPointRecord runs once for each point,
 * with a PointReadState carrying the point counter, the arcs so far and the index of a curve run
 * still open; CloseOpenCurveRun ends that run after the last point. ReadInternalObject reads one
 * object, and a contour may hold objects of its own, so the readers call each other recursively.
 * Darts and pleats attached to points keep point numbers in place of coordinates until
 * CompleteInternals resolves them, so it must run after the whole outline is read. A reader
 * returning 0 means that the piece cannot be used.
 */
#include "laymor/markerfile/StyleInternals.h"

#include <cmath>
#include <cstdlib>
#include <new>

#include "laymor/marker/Internals.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceGeometry.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/markerfile/MarkerStream.h"

namespace laymor {

namespace {

// Lengths, radii and notch sizes below this count as zero.
constexpr double kTolerance = 0.001;
constexpr int kMaxArcSections = 1999;
// Limit for a single point record; further darts and pleats are still read from the stream but not
// kept.
constexpr int kMaxAttached = 99;

// Maps any index onto 0 to n - 1, so outline walks can step past either end: with n = 5, -1 gives
// 4 and 5 gives 0. n must be above zero.
int Wrap(long long v, int n)
{
    long long r = v % n;
    return static_cast<int>(r < 0 ? r + n : r);
}

// Creates the block on first use and keeps internalCount equal to its size. The copy in the block
// carries the object's text and contour pointers, so after a successful append the caller must not
// free them. If the block cannot be allocated, the record stays as it was.
void AppendInternal(PieceRecord* record, const InternalObject& object)
{
    if (record->internals == nullptr)
        record->internals = new (std::nothrow) InternalBlock;
    if (record->internals == nullptr)
        return;
    record->internals->push_back(object);
    record->internalCount = static_cast<int>(record->internals->size());
}

// A dart point attached to point i: kind 7 from point i to i + h (held as numbers).
InternalObject AttachedDart(double x, double y, int i, int h, int operationMode, double size, double size2)
{
    InternalObject o;
    o.kind = InternalDartPoint;
    o.x = x;
    o.y = y;
    o.x2 = i;
    o.y2 = i + h;
    o.modeCode = MakeInternalModeCode(0, 0, operationMode, 0, 0);
    o.size = size;
    o.size2 = size2;
    o.toolLayer = -1;
    return o;
}

}  // namespace

// Reads tags until the end tag or the end of the input, and only then turns the collected radius,
// curve mark and attached objects into arcs and internals. A record that fails therefore adds no
// arcs or internals and does not advance pointsRead. More records than pointCount also return 0,
// which keeps the index within the outline.
int ReadPointRecord(std::FILE* file, PointReadState& state)
{
    PieceRecord* record = state.record;
    const int i = state.pointsRead;
    if (record == nullptr || i >= record->pointCount)
        return 0;
    double radius = 0.0;
    bool hasRadius = false, curveMark = false;
    std::vector<InternalObject> attached;
    // Points at the tool of the newest attached object, for a tool code that may follow it. A
    // push_back can move the vector's elements, so it is taken again after each one.
    int* lastTool = nullptr;
    for (bool end = false; !end && !AtMarkerEnd(file);) {
        const int tag = ReadMarkerByte(file);
        switch (tag) {
        case RecordTagEnd: end = true; break;
        case PointTagPosition: {
            const double x = ReadMarkerReal(file, -1), y = ReadMarkerReal(file, -1);
            // The first position fills the whole outline, so points whose records have not come
            // yet already hold a defined place.
            if (i == 0) {
                for (int k = 0; k < record->pointCount; ++k)
                    record->points[static_cast<std::size_t>(k)] = {x, y};
            } else {
                record->points[static_cast<std::size_t>(i)] = {x, y};
            }
            break;
        }
        case PointTagArcRadius: {
            const double r = ReadMarkerReal(file, -1);
            // A radius near zero is a straight segment and must not count as one, since a real
            // radius is refused when explicit sections exist.
            if (std::fabs(r) >= kTolerance) {
                radius = r;
                hasRadius = true;
            }
            break;
        }
        case PointTagCurve: curveMark = true; break;
        case PointTagIgnoredReal:
        case PointTagGradeAngle:
        case PointTagSeamWidth:
        case PointTagCornerParam:
        case PointTagSecondWidth: ReadMarkerReal(file, -1); break;
        case PointTagGradePoint:
        case PointTagHasSeam:
        case PointTagSeamOption:
        case PointTagMarked: break;
        case PointTagIgnoredInt:
        case PointTagRuleNo1:
        case PointTagRuleNo2:
        case MarkerPointTagIgnoredInt22:
        case MarkerPointTagIgnoredInt23:
        case PointTagCornerType: ReadMarkerInt(file); break;
        case PointTagOldDart: {
            const double x = ReadMarkerReal(file, -1), y = ReadMarkerReal(file, -1);
            const int h = ReadMarkerInt(file);
            // An offset of 0 would join the point to itself, so such a dart is dropped, but only
            // after its fields are consumed to keep the stream in step.
            if (h != 0 && attached.size() < kMaxAttached) {
                attached.push_back(AttachedDart(x, y, i, h, OpNone, 0.0, 0.0));
                lastTool = &attached.back().toolLayer;
            }
            break;
        }
        case PointTagAxis: {
            const int h = ReadMarkerInt(file);
            // The test fails when the two point numbers i and i + h add up to -2, for instance i =
            // 3 with h = -8; such a pleat is dropped.
            if (2 * i + h + 2 != 0 && attached.size() < kMaxAttached) {
                InternalObject pleat;
                pleat.kind = InternalPleat;
                pleat.x2 = i;
                pleat.y2 = i + h;
                pleat.toolLayer = -1;
                attached.push_back(pleat);
                lastTool = &attached.back().toolLayer;
            }
            break;
        }
        case PointTagDartNoId:
        case PointTagDart:
        case PointTagOldDartRuleless: {
            if (tag != PointTagOldDartRuleless && !SkipMarkerIntBlock(file))
                return 0;
            const double x = ReadMarkerReal(file, -1), y = ReadMarkerReal(file, -1);
            const int h = ReadMarkerInt(file);
            int t = ReadMarkerInt(file);
            double size = Marker().DefaultButtonRadius;
            // A negative code is the bitwise complement of the operation mode and announces an
            // extra size field: -3 means mode 2 with its own size, while 2 means mode 2 with the
            // default size. Reading the size in the wrong case would shift every later field.
            if (t < 0) {
                t = ~t;
                size = ReadMarkerReal(file, -1);
            }
            const double v = ReadMarkerReal(file, -1);
            if (tag == PointTagDart)
                ReadMarkerLong(file);
            if (h != 0 && attached.size() < kMaxAttached) {
                attached.push_back(AttachedDart(x, y, i, h, t, size, v));
                lastTool = &attached.back().toolLayer;
            }
            break;
        }
        case MarkerPointTagIgnoredString21:
        case PointTagMovieName:
        case PointTagAttachedName:
        case PointTagName: SkipMarkerString(file); break;
        case PointTagObjectId:
        case PointTagAttachedId: ReadMarkerLong(file); break;
        case PointTagAttachedCode: {
            const int tool = ReadMarkerInt(file);
            // Negative tools become -1, because the encoding at the end of this method can only
            // mark tools from -1 upwards. A code that comes before any dart or pleat is read and
            // ignored.
            if (lastTool != nullptr)
                *lastTool = tool < 0 ? -1 : tool;
            break;
        }
        case PointTagRuleLink:
            if (!SkipMarkerIntBlock(file))
                return 0;
            break;
        default:
            if (!UnknownMarkerTagGoesOn(end))
                return 0;
            break;
        }
    }

    // Arcs from radii and curve runs.
    const int n = record->pointCount;
    // Also entered when the point carries nothing but a run is still open, since a point without a
    // curve mark is what closes a run.
    if (hasRadius || curveMark || state.openRun >= 0) {
        if (hasRadius && state.explicitArcs)
            return 0;  // a radius after explicit sections
        if (!state.explicitArcs) {
            if (hasRadius) {
                // A radius interrupts a curve run, which then ends at the point before. A run open
                // from point 4 when point 7 brings a radius becomes 4 to 6, and the arc 7 to 8 is
                // added.
                if (state.openRun >= 0) {
                    ArcSection& run = state.arcs[static_cast<std::size_t>(state.openRun)];
                    run.to = i - 1;
                    if (run.from == run.to)
                        state.arcs.erase(state.arcs.begin() + state.openRun);
                    state.openRun = -1;
                }
                // The arc goes from this point to the next one; from the last point it wraps to
                // point 0.
                if (static_cast<int>(state.arcs.size()) < kMaxArcSections)
                    state.arcs.push_back({i, Wrap(i + 1, n), radius});
                state.pointArcs = true;
            }
            if (curveMark && state.openRun < 0) {
                if (static_cast<int>(state.arcs.size()) < kMaxArcSections) {
                    // A curve mark bends the segment that arrives at the point, so the run starts
                    // one point earlier. Marks on points 5 and 6 and none on 7 give a run from 4
                    // to 7 with radius 0, which tells it apart from a true arc. A mark on point 0
                    // starts at -1, the last point once wrapped.
                    state.arcs.push_back({i - 1, i - 1, 0.0});
                    state.openRun = static_cast<int>(state.arcs.size()) - 1;
                }
                state.pointArcs = true;
            } else if (!curveMark && state.openRun >= 0) {
                state.arcs[static_cast<std::size_t>(state.openRun)].to = i;
                state.openRun = -1;
            }
        }
    }

    // Attached objects join the internals, their points still numbers (tool below -1).
    for (InternalObject& object : attached) {
        // Marks the object as holding point numbers: tool -1 becomes -2 and tool 4 becomes -7,
        // both below -1. The same formula turns them back in CompleteInternals.
        object.toolLayer = -object.toolLayer - 3;
        AppendInternal(record, object);
    }
    ++state.pointsRead;
    return 1;
}

// Needed after the last point, as no later point is left to end the run. The end is set to
// pointCount, one past the last index, which Wrap takes to point 0.
void CloseOpenCurveRun(PointReadState& state)
{
    if (state.openRun < 0 || state.record == nullptr)
        return;
    state.arcs[static_cast<std::size_t>(state.openRun)].to = state.record->pointCount;
    state.openRun = -1;
}

namespace {

// Fields of one internal record that can only be applied once the whole record is known, because
// their meaning depends on the kind and on which other fields were present.
struct InternalReadExtras {
    double distance = 0.0;
    // Stays -1 when the record names no outline point; then the notch is not placed on the
    // outline.
    int pointIndex = -1;
    double depth = 0.0;
    double buttonSize = 0.0;
    // Mode number from the value field of a notch or button, or -1 for none; used only when no
    // mode code was read.
    int oldMode = -1;
    bool modeRecord = false;
    // In radians; the stream holds degrees.
    double angle = 0.0;
    bool contourFailed = false;
};

// Reads the objects nested in a contour until a tag that belongs to neither list form; that tag is
// consumed and ends the list. The contour is passed on as the record, so nested notches are placed
// on the contour's outline and not on the piece's, and the contour has to be read before its list.
int ReadContourInternals(std::FILE* file, InternalObject& object, int mode)
{
    for (;;) {
        if (AtMarkerEnd(file))
            return 1;
        const int tag = ReadMarkerByte(file);
        if (tag == PieceTagElement) {
            InternalObject inner;
            if (!ReadInternalObject(object.contour, inner, mode, file))
                return 0;
            // Objects whose kind ended up as 0, such as a notch with no outline to sit on, are
            // discarded here. What is kept passes its text and contour to the contour's block;
            // what is discarded has to free them itself.
            if (inner.kind > 0 && object.contour != nullptr)
                AppendInternal(object.contour, inner);
            else
                FreePieceRecord(inner.contour, 1), delete inner.text;
        } else if (tag == OldElementListTagPair) {
            ReadMarkerInt(file);
            ReadMarkerReal(file, -1);
        } else {
            return 1;
        }
    }
}

}  // namespace

namespace {

// Declared ahead because ReadInternalObject calls it, while it reaches ReadInternalObject again
// through ReadContourInternals.
int ReadInternalRecord(PieceRecord* record, InternalObject& object, int mode, std::FILE* file);

}  // namespace

// Gathers the cleanup in one place, so ReadInternalRecord can return 0 from any depth. The object
// is reset before reading, so it should own no text or contour on entry.
int ReadInternalObject(PieceRecord* record, InternalObject& object, int mode, std::FILE* file)
{
    if (ReadInternalRecord(record, object, mode, file))
        return 1;
    // A record that fails the piece leaves nothing of its own behind.
    delete object.text;
    object.text = nullptr;
    FreePieceRecord(object.contour, 1);
    return 0;
}

namespace {

// Collects fields in any number until the end tag, then settles what depends on several of them.
// The kind should come first: it sets the default mode code, decides how the value field is read
// and whether the first point counts.
int ReadInternalRecord(PieceRecord* record, InternalObject& object, int mode, std::FILE* file)
{
    object = InternalObject{};
    const MarkerState& m = Marker();
    InternalReadExtras extra;
    extra.depth = m.DefaultNotchDepth;
    extra.buttonSize = m.ButtonSetting;
    // Pairs each contour kind with how many extra fields its points carry, which
    // ReadInternalContour needs to stay in step with the stream.
    const int extraFieldsByKind[4][2] = {
        {ContourPathTagPlain, 0}, {ContourPathTagJ, 1}, {ContourPathTagK, 2}, {ContourPathTagFull, 3}};
    for (bool end = false; !end && !AtMarkerEnd(file);) {
        const int tag = ReadMarkerByte(file);
        switch (tag) {
        case RecordTagEnd: end = true; break;
        case MarkerElementTagNothing106:
        case NotchTagFlag: break;
        case ElementTagKind: {
            const int k = ReadMarkerInt(file);
            int fields = -1;
            for (const auto& entry : extraFieldsByKind)
                if (entry[0] == k)
                    fields = entry[1];
            if (fields >= 0) {
                // 0 fails the whole piece, while -1, when no contour record could be created, only
                // leaves an object of unknown kind.
                int read = ReadInternalContour(file, object, mode, fields);
                if (read == 0)
                    return 0;
                object.kind = read == 1 ? InternalContour : InternalUnknownKind;
            } else {
                object.kind = k == 17 || k == 18 ? InternalUnknownKind : k;
                // Default operation until a mode code is read: notches are cut, buttons drilled
                // and the rest drawn. A kind read after the mode code would overwrite it.
                int op = IsNotchType(k) ? OpCut : k == InternalButton ? OpDrill : OpDraw;
                object.modeCode = MakeInternalModeCode(0, 0, op, 0, 0);
            }
            break;
        }
        case ElementTagFirstPoint: {
            const double x = ReadMarkerReal(file, -1), y = ReadMarkerReal(file, -1);
            // A contour already has the centre of its bounds as its position, so the stored point
            // is read and dropped.
            if (object.kind != InternalContour) {
                object.x = x;
                object.y = y;
            }
            break;
        }
        case ElementTagSecondPoint:
            object.x2 = ReadMarkerReal(file, -1);
            object.y2 = ReadMarkerReal(file, -1);
            break;
        case ElementTagText: {
            char text[80];
            ReadMarkerString(file, text, 80);
            // A repeated text field replaces the earlier one, which would leak without this.
            delete object.text;
            object.text = new (std::nothrow) TextBlock(text);
            break;
        }
        case NotchTagMode:
        case NotchTagOrdinal:
        case ElementTagInt1:
        case ElementTagInt2:
        case ElementTagInt3:
        case ElementTagIgnoredInt2: ReadMarkerInt(file); break;
        case ElementTagOldCode:
            object.modeCode = ReadMarkerInt(file);
            extra.modeRecord = true;
            break;
        case NotchTagWidth:
            object.size = ReadMarkerReal(file, -1);
            if (object.size < kTolerance)
                object.size = m.DefaultNotchWidth;
            break;
        case ElementTagValue: {
            const double v = ReadMarkerReal(file, -1);
            // For notches and buttons this real holds a mode number. The range is tested before
            // the cast because converting NaN or a value too large for an int is undefined.
            if (IsNotchType(object.kind) || object.kind == InternalButton)
                extra.oldMode = std::isfinite(v) && std::fabs(v) < 2e9 ? static_cast<int>(v) : -1;
            else
                object.size = v;
            break;
        }
        case NotchTagDistance: extra.distance = ReadMarkerReal(file, -1); break;
        case NotchTagLength:
            extra.depth = ReadMarkerReal(file, -1);
            if (extra.depth < kTolerance)
                extra.depth = m.DefaultNotchDepth;
            break;
        case NotchTagPointIndex: extra.pointIndex = ReadMarkerInt(file); break;
        case MarkerElementTagValue: object.value = ReadMarkerInt(file); break;
        case ElementTagNothing: object.kind = InternalUnknownKind; break;
        case ElementTagLayer: object.toolLayer = ReadMarkerInt(file); break;
        case ElementTagAngle: extra.angle = ReadMarkerReal(file, -1) * M_PI / 180.0; break;
        case ElementTagFirstObjectName:
        case ElementTagSecondObjectName:
        case ElementTagObjectName:
        case ElementTagMovieName:
        case MarkerElementTagIgnoredString126:
        case ElementTagName: SkipMarkerString(file); break;
        case ElementTagSecondValue: extra.buttonSize = ReadMarkerReal(file, -1); break;
        case ElementTagSecondId:
        case ElementTagOldId:
        case ElementTagId:
        case ElementTagObjectId: ReadMarkerLong(file); break;
        case ElementTagBlock: SkipMarkerBytes(file); break;
        case ElementTagNotchList:
            if (!ReadContourInternals(file, object, mode))
                return 0;
            break;
        case ElementTagAttributeCode:
            object.modeCode = ReadMarkerLong(file);
            extra.modeRecord = true;
            break;
        case MarkerElementTagSecondDart:
            object.dartX = ReadMarkerReal(file, -1);
            object.dartY = ReadMarkerReal(file, -1);
            object.size2 = ReadMarkerReal(file, -1);
            break;
        case ElementTagFirstRuleLink:
        case ElementTagSecondRuleLink:
            if (!SkipMarkerIntBlock(file))
                return 0;
            break;
        case ElementTagLayerSection: {
            const std::int32_t start = ReadMarkerInt(file), count = ReadMarkerInt(file),
                               tool = ReadMarkerInt(file);
            // The first section fills the head node, which is part of the contour record, and
            // later ones are appended as allocated nodes in the order read. Sections that come
            // before a contour are read and dropped.
            if (object.contour != nullptr) {
                CutSegment& head = object.contour->cutChain;
                if (IsCutSegmentEmpty(head)) {
                    head = {start, count, tool, nullptr};
                } else {
                    CutSegment* last = &head;
                    while (last->next != nullptr)
                        last = last->next;
                    last->next = new (std::nothrow) CutSegment{start, count, tool, nullptr};
                }
            }
            break;
        }
        default:
            if (!UnknownMarkerTagGoesOn(end))
                return 0;
            break;
        }
    }

    // After the record.
    const double version = MarkerFile().MarkerFileVersion;
    // The old mode number counts only for versions from about 4.0 up to but not including 7.0, and
    // a mode code in the record wins over it.
    if (!extra.modeRecord && extra.oldMode >= 0 && version > 3.995 && version < 6.995)
        object.modeCode = extra.oldMode;
    if (object.kind == NotchI)
        object.size = 0.0;
    else if (IsNotchType(object.kind) && object.size < kTolerance)
        object.size = m.DefaultNotchWidth;
    // The sum of the coordinate differences is enough here, since only zero or not zero matters.
    const double span = std::fabs(object.x2 - object.x) + std::fabs(object.y2 - object.y);
    const bool notch = IsNotchType(object.kind) != 0;
    // Only a notch without length that names an outline point goes on to be placed. Everything
    // else already has its coordinates or is repaired below.
    if (span >= kTolerance || extra.pointIndex < 0 || !notch) {
        const bool zeroLengthLine = object.kind == InternalLine || object.kind == InternalBaseLine;
        if (span >= kTolerance || (!notch && !zeroLengthLine)) {
            if (object.kind == InternalText && version < 0.0) {
                object.x2 = object.y2 = 0.0;
                object.size = 0.5;
            }
            // A button keeps its size in x2, so a missing size is filled from the record or,
            // failing that, from the button setting.
            if (object.kind == InternalButton && object.x2 < kTolerance)
                object.x2 = extra.buttonSize;
        } else {
            // A line, base line or notch without length, and without a point to place it by,
            // becomes a button at its first point. A line from (10, 4) to (10, 4) turns into a
            // button at (10, 4).
            object.kind = InternalButton;
            object.x2 = extra.buttonSize;
            object.y2 = 0.0;
        }
    } else if (record == nullptr || record->pointCount <= 0) {
        // With no outline there is nowhere to put the notch; kind 0 lets ReadContourInternals
        // discard it.
        object.kind = 0;
    } else {
        PlaceNotchOnOutline(*record, object, extra.pointIndex, extra.distance, extra.depth, extra.angle);
    }
    return 1;
}

}  // namespace

// Builds a separate record for the contour and hands it to the object only at the end, so a
// failure leaves the object's earlier contour in place. Returns 1 when stored, 0 for input that
// fails the piece and -1 when no record could be created. The arc rules are those of
// ReadPointRecord, with the curve mark taken from bit 0 of the flags.
int ReadInternalContour(std::FILE* file, InternalObject& object, int mode, int extraFields)
{
    (void)mode;
    const std::int32_t n = ReadMarkerInt(file);
    const std::int32_t closed = ReadMarkerInt(file);
    // A contour longer than an outline may be is refused, not cut short; so is a count
    // the input cannot hold.
    if (n < 0 || n > kMaxOutlinePoints || !MarkerHasBytes(file, n))
        return 0;
    const int kept = n < kMaxOutlinePoints ? n : kMaxOutlinePoints;
    PieceRecord* contour = NewPieceRecord(kept);
    if (contour == nullptr)
        return -1;
    InitPieceRecord(contour, kept);
    // The stream says whether the contour is closed and the record whether it is open, hence the
    // inversion.
    contour->isOpen = closed == 0 ? 1 : 0;
    PointReadState arcs;
    arcs.record = contour;
    for (std::int32_t k = 0; k < n; ++k) {
        const double x = ReadMarkerReal(file, -1), y = ReadMarkerReal(file, -1);
        const std::int32_t flags = ReadMarkerInt(file);
        const double r = ReadMarkerReal(file, -1);
        if (extraFields >= 1) {
            // The extra fields must open with this byte; any other value means the reading has
            // lost its place, so the contour is given up.
            if (ReadMarkerByte(file) != 75) {
                FreePieceRecord(contour, 1);
                return 0;
            }
            if (!SkipMarkerIntBlock(file)) {
                FreePieceRecord(contour, 1);
                return 0;
            }
            if (extraFields >= 2)
                ReadMarkerLong(file);
            if (extraFields >= 3) {
                ReadMarkerByte(file);
                SkipMarkerString(file);
            }
        }
        // The input may end right after the last point, but not before it.
        if (AtMarkerEnd(file) && k + 1 < n) {
            FreePieceRecord(contour, 1);
            return 0;  // the contour runs past the end of the input
        }
        if (k >= kept)
            continue;  // past a full outline: read and dropped
        contour->points[static_cast<std::size_t>(k)] = {x, y};
        // An open contour has no segment after its last point and none before its first, so a
        // radius on the one and a curve mark on the other are ignored. In a closed contour of 4
        // points, a radius on point 3 gives the arc 3 to 0.
        const bool lastOfOpen = contour->isOpen && k == kept - 1;
        const bool firstOfOpen = contour->isOpen && k == 0;
        const bool curve = (flags & 1) != 0 && !firstOfOpen;
        if (std::fabs(r) >= kTolerance && !lastOfOpen) {
            if (arcs.openRun >= 0) {
                ArcSection& run = arcs.arcs[static_cast<std::size_t>(arcs.openRun)];
                run.to = k - 1;
                if (run.from == run.to)
                    arcs.arcs.erase(arcs.arcs.begin() + arcs.openRun);
                arcs.openRun = -1;
            }
            if (static_cast<int>(arcs.arcs.size()) < kMaxArcSections)
                arcs.arcs.push_back({k, Wrap(k + 1, kept), r});
        }
        if (curve && arcs.openRun < 0) {
            arcs.arcs.push_back({k - 1, k - 1, 0.0});
            arcs.openRun = static_cast<int>(arcs.arcs.size()) - 1;
        } else if (!curve && arcs.openRun >= 0) {
            arcs.arcs[static_cast<std::size_t>(arcs.openRun)].to = k;
            arcs.openRun = -1;
        }
    }
    CloseOpenCurveRun(arcs);
    // An arc whose diameter is shorter than its chord cannot join its two points.
    ArcBlock kept_arcs;
    for (const ArcSection& s : arcs.arcs) {
        // Curve runs have radius 0 and skip the test. For true arcs, radius 4 between points 10
        // apart is dropped, as 8 < 10, and the segment stays straight; radius 5 is just enough.
        if (std::fabs(s.radius) > kTolerance && kept > 0) {
            const InterfacePoint& a = contour->points[static_cast<std::size_t>(Wrap(s.from, kept))];
            const InterfacePoint& b = contour->points[static_cast<std::size_t>(Wrap(s.to, kept))];
            if (2.0 * std::fabs(s.radius) < Distance(a, b))
                continue;
        }
        kept_arcs.push_back(s);
    }
    if (!kept_arcs.empty()) {
        contour->arcs = new (std::nothrow) ArcBlock(std::move(kept_arcs));
        contour->arcCount = contour->arcs != nullptr ? static_cast<int>(contour->arcs->size()) : 0;
    }
    UpdatePieceGeometry(contour);
    // The object's position is the centre of the bounds: x from 0 to 10 and y from 2 to 6 give (5,
    // 4). An empty contour has no bounds or points, so the object keeps its coordinates.
    if (kept > 0) {
        double x0, y0, x1, y1;
        GetPieceBounds(contour, &x0, &y0, &x1, &y1);
        object.x = (x0 + x1) / 2.0;
        object.y = (y0 + y1) / 2.0;
        // The second point is where the contour ends: the last point if open, the first again if
        // closed.
        const InterfacePoint& end = contour->points[static_cast<std::size_t>(contour->isOpen ? kept - 1 : 0)];
        object.x2 = end.x;
        object.y2 = end.y;
    }
    // A second contour in the same record replaces the first, which is freed only now that the new
    // one is complete.
    FreePieceRecord(object.contour, 1);
    object.contour = contour;
    return 1;
}

// Finds the notch's base by walking the distance d along the outline from the given point, then
// sets its tip at the given depth, square to the segment or along the bisector at a corner. The
// angle, in radians, finally turns the tip about the base. Only the notch is changed, and an empty
// outline leaves it untouched.
void PlaceNotchOnOutline(const PieceRecord& record, InternalObject& notch, int pointIndex, double d,
                         double depth, double angle)
{
    const int n = record.pointCount;
    if (n <= 0)
        return;
    auto P = [&](int k) -> const InterfacePoint& {
        return record.points[static_cast<std::size_t>(Wrap(k, n))];
    };
    auto dist = [&](int a, int b) { return Distance(P(a), P(b)); };
    int p = Wrap(pointIndex, n);
    int q = Wrap(p + 1, n);
    double t = 0.0;
    if (std::fabs(d) >= kTolerance) {
        double o = dist(p, q);
        // A negative distance is walked backwards and turned into a positive one from the earlier
        // point: -3 from point 2, with 10 between points 1 and 2, becomes 7 from point 1. At most
        // n steps are taken, so an outline of coinciding points cannot loop forever.
        for (int steps = 0; d < 0.0 && steps < n; ++steps) {
            q = p;
            p = Wrap(p - 1, n);
            o = dist(p, q);
            d += o;
        }
        // Forward, whole segments are used up first: 14 over segments of 10 and 8 leaves 4 on the
        // second, so t is 0.5.
        for (int steps = 0; d > o + kTolerance && steps < n; ++steps) {
            d -= o;
            p = q;
            q = Wrap(q + 1, n);
            o = dist(p, q);
        }
        // When the distance does not fit on the segment, or the segment has no length to divide
        // by, the notch goes to the segment's end point and is handled as a corner.
        if (d - kTolerance >= o || o <= kTolerance) {
            t = 0.0;
            d = 0.0;
            p = q;
            q = Wrap(q + 1, n);
        } else {
            t = d / o;
        }
    } else {
        d = 0.0;
    }
    const InterfacePoint& A = P(p);
    const InterfacePoint& B = P(q);
    const double nx = A.x + t * (B.x - A.x), ny = A.y + t * (B.y - A.y);
    notch.x = nx;
    notch.y = ny;

    double ux, uy, f;
    // Inside a segment, u runs from the base back to A and has length d, so depth / d scales it to
    // the depth. With A (0, 0), B (10, 0), d = 4 and depth 2, u is (-4, 0), f is 0.5 and the tip
    // lies at (4, 2) or (4, -2).
    if (d >= kTolerance) {
        ux = A.x - nx;
        uy = A.y - ny;
        f = depth / d;
    } else {
        int g = -1;
        // At a corner, looks back for the nearest point that does not coincide with A, since a
        // repeated point gives no direction.
        for (int k = 1; k < n; ++k) {
            int c = Wrap(p - k, n);
            if (std::hypot(P(c).x - A.x, P(c).y - A.y) >= kTolerance) {
                g = c;
                break;
            }
        }
        double r = 1.0;
        double gx = 0.0, gy = 0.0;
        if (g >= 0) {
            gx = P(g).x - A.x;
            gy = P(g).y - A.y;
            double lg = std::hypot(gx, gy);
            // Scales the backward side to the length of the forward one. The difference of two
            // equally long sides is perpendicular to the bisector, so a quarter turn of u points
            // along it. Corner (0, 0) with neighbours (0, 5) and (10, 0) gives r = 2, u = (10,
            // -10) and a turned vector of (10, 10).
            r = lg > 0.0 ? dist(p, q) / lg : 1.0;
        }
        ux = (B.x - A.x) - r * gx;
        uy = (B.y - A.y) - r * gy;
        const double lu = std::hypot(ux, uy);
        // The sides cancel out when the outline folds back on itself; 1.0 avoids dividing by a
        // length near zero.
        f = lu <= kTolerance ? 1.0 : depth / lu;
    }
    // Tries both sides of the outline and flips f when the side opposite to its present sign gives
    // 2. Halving the step matters on narrow pieces, where a point at full depth could come out
    // beyond the far edge. If neither side ever gives 2, f keeps its sign.
    for (double s = f; s > kTolerance; s /= 2.0) {
        if (PointInPieceOutline(&record, nx + s * uy, ny - s * ux) == 2) {
            f = -f;
            break;
        }
        if (PointInPieceOutline(&record, nx - s * uy, ny + s * ux) == 2)
            break;
    }
    notch.x2 = nx + f * -uy;
    notch.y2 = ny + f * ux;
    if (notch.kind == NotchL && 2.0 * depth > d)
        notch.kind = NotchI;
    if (std::fabs(angle) > kTolerance) {
        const double c = std::cos(angle), s = std::sin(angle);
        const double vx = notch.x2 - nx, vy = notch.y2 - ny;
        notch.x2 = nx + vx * c - vy * s;
        notch.y2 = ny + vx * s + vy * c;
    }
}

// Final pass over a record's internals, to be run once after points and internals are read. A
// second run on a file older than 7.105 would convert stripe methods again and turn an 8 into 0. A
// mode other than 0 skips only the merging of darts.
void CompleteInternals(PieceRecord* record, int mode)
{
    if (record == nullptr || record->internals == nullptr)
        return;
    InternalBlock& in = *record->internals;
    const MarkerState& m = Marker();
    if (mode == 0) {
        // Dart pairs that name each other by their codes merge into one.
        for (std::size_t w = 0; w < in.size(); ++w) {
            if (in[w].kind != InternalDartPoint)
                continue;
            for (std::size_t y = w + 1; y < in.size(); ++y) {
                if (in[y].kind != InternalDartPoint)
                    continue;
                // Here the mode code of each half holds the other's position in the list: object 2
                // with code 5 pairs with object 5 with code 2. Both must agree, as an ordinary
                // mode code could equal an index by chance.
                if (in[w].modeCode != static_cast<std::int32_t>(y) ||
                    in[y].modeCode != static_cast<std::int32_t>(w))
                    continue;
                // The first half takes the second's end point as its other leg. The order counts:
                // size moves to size2 before the default replaces it, and the tool is used as the
                // operation mode before it is reset to -1.
                in[w].dartX = in[y].x2;
                in[w].dartY = in[y].y2;
                in[w].size2 = in[w].size;
                in[w].size = m.DefaultButtonRadius;
                in[w].modeCode = MakeInternalModeCode(0, 0, in[w].toolLayer, 0, 0);
                in[w].toolLayer = -1;
                in.erase(in.begin() + static_cast<long>(y));
                break;
            }
        }
    }
    const int n = record->pointCount;
    // No increment in the loop head, because erasing moves the next object into position k.
    for (std::size_t k = 0; k < in.size();) {
        InternalObject& o = in[k];
        // A tool below -1 is the mark left by ReadPointRecord; other darts and pleats already hold
        // coordinates.
        if (o.toolLayer < -1 && (o.kind == InternalDartPoint || o.kind == InternalPleat)) {
            if (n <= 0) {
                in.erase(in.begin() + static_cast<long>(k));
                continue;
            }
            auto wrapIndex = [n](double v) {
                // The number is stored as a double, so it is rounded, and NaN or huge values
                // become 0 before the conversion. Wrapping then handles offsets across the start:
                // point 0 with offset -1 gives the last point.
                long long r = std::isfinite(v) && std::fabs(v) < 1e15 ? std::llround(v) : 0;
                return Wrap(r, n);
            };
            // Both points are looked up before x2 and y2 are overwritten, since those fields hold
            // the numbers.
            const InterfacePoint& pi = record->points[static_cast<std::size_t>(wrapIndex(o.x2))];
            const InterfacePoint& pj = record->points[static_cast<std::size_t>(wrapIndex(o.y2))];
            if (o.kind == InternalDartPoint) {
                o.x2 = pi.x;
                o.y2 = pi.y;
                o.dartX = pj.x;
                o.dartY = pj.y;
            } else {
                o.x = pi.x;
                o.y = pi.y;
                o.x2 = pj.x;
                o.y2 = pj.y;
            }
            // Undoes the mark, so -7 is tool 4 again and -2 is -1. The result is never below -1,
            // so the object will not be resolved twice.
            o.toolLayer = -o.toolLayer - 3;
        }
        ++k;
    }
    const double version = MarkerFile().MarkerFileVersion;
    for (InternalObject& o : in) {
        if (o.kind == InternalContour && o.contour != nullptr)
            o.contour->toolLayer = o.toolLayer;
        NormalizeInternalModeCode(o);
        // Older files spread the stripe adjustment over number, method and the value flag; this
        // folds the three into one method code. Number 7 with method 1 becomes method 8 with
        // number 3.
        if (version < 7.105 && IsNotchType(o.kind)) {
            const int number = GetStripeAdjustNumber(o.modeCode), method = GetStripeAdjustMethod(o.modeCode);
            const bool d = o.value != 0;
            int newMethod;
            // The order of the tests matters: methods 1 and 2 combined with a high number or the
            // flag have to be caught before the cases that look only at number and flag.
            if (method == 1 && (number > 5 || d))
                newMethod = 8;
            else if (method == 2 && (number > 5 || d))
                newMethod = 9;
            else if (number > 5 && d)
                newMethod = 6;
            else if (number > 5)
                newMethod = 5;
            else if (d)
                newMethod = 7;
            else if (method == 1 || method == 2)
                newMethod = method;
            else
                newMethod = 0;
            // Numbers above 5 are mirrored, 7 to 3 and 9 to 1, as the new method now carries that
            // distinction.
            const int newNumber = number > 5 ? 10 - number : number;
            o.modeCode = MakeInternalModeCode(newNumber, newMethod, GetOperationMode(o.modeCode),
                                              GetStopMode(o.modeCode), GetCutTime(o.modeCode));
            // The flag is now part of the method, so it is cleared.
            o.value = 0;
        }
    }
    // Merging and erasing may have shortened the list, so the count is set again.
    record->internalCount = static_cast<int>(in.size());
}

}  // namespace laymor
