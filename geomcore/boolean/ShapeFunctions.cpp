#include "geomcore/boolean/ShapeFunctions.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <optional>
#include <type_traits>
#include <vector>

#include "geomcore/shared/AlgoException.h"
#include "geomcore/boolean/ZeroTrap.h"
#include "geomcore/kernel/SegmentFunctions.h"
#include "geomcore/kernel/TempSegments.h"

namespace {

constexpr double kSweepTolerance = 1e-4;
// The sweep tolerances in the order they are tried.
constexpr double kLadder[] = {1e-4, 1e-5, 5e-5, 2e-4};
constexpr double kFrame = 1e11;

// The working objects of one attempt; the records go before the stores they point into.
struct Work {
    PointBlockArena pointBlocks;  // the blocks of points (goes after it)
    std::unique_ptr<PointDeque> points =
        std::make_unique<PointDeque>(PointBlockAllocator<InterfacePoint>(&pointBlocks));
    std::unique_ptr<GeomSegmentStore> store = std::make_unique<GeomSegmentStore>();
    std::deque<GeomShapeRecord*> records;

    Work() = default;
    Work(const Work&) = delete;
    Work& operator=(const Work&) = delete;
    ~Work() { Clear(); }
    void Clear()
    {
        for (GeomShapeRecord* r : records)
            delete r;
        records.clear();
    }
};

struct Progress {
    ProgressCallback callback = nullptr;
    double value = 0.0;
    double end = 0.0;
    void Report() const
    {
        if (callback)
            callback(value);
    }
    void Add(double amount)
    {
        value += amount;
        Report();
    }
    // The last step: the value never passes the end of the range.
    void Finish(double amount)
    {
        value = std::min(value + amount, end);
        Report();
    }
};

// A shape whose contours are borrowed; the borrowed contours are never freed here.
struct ShapeView {
    InterfaceShape shape;
    ShapeView() = default;
    ShapeView(const ShapeView&) = delete;
    ShapeView& operator=(const ShapeView&) = delete;
    ~ShapeView() { shape.contours.clear(); }
};

InterfacePoint Lerp(const InterfacePoint& a, const InterfacePoint& b, double t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// Chords of a Bezier record whose distance from the curve stays below tol.
void AppendChords(const InterfaceSegment& r, double tol, std::deque<InterfaceSegment*>& out)
{
    const bool cubic = r.kind == InterfaceKindBezier3;
    const InterfacePoint p0 = r.start, p3 = r.end, c1 = r.control1, c2 = cubic ? r.control2 : r.control1;
    auto norm = [](double x, double y) { return std::hypot(x, y); };
    double m = 0.0;
    if (cubic)
        m = 6.0 * std::max(norm(p0.x - 2 * c1.x + c2.x, p0.y - 2 * c1.y + c2.y),
                           norm(c1.x - 2 * c2.x + p3.x, c1.y - 2 * c2.y + p3.y));
    else
        m = 2.0 * norm(p0.x - 2 * c1.x + p3.x, p0.y - 2 * c1.y + p3.y);
    int n = static_cast<int>(std::ceil(std::sqrt(m / (8.0 * tol))));
    n = std::clamp(n, 1, 512);
    InterfacePoint prev = p0;
    for (int i = 1; i <= n; ++i) {
        const double t = static_cast<double>(i) / n;
        InterfacePoint q;
        if (i == n) {
            q = p3;
        } else if (cubic) {
            const InterfacePoint a = Lerp(p0, c1, t), b = Lerp(c1, c2, t), c = Lerp(c2, p3, t);
            q = Lerp(Lerp(a, b, t), Lerp(b, c, t), t);
        } else {
            q = Lerp(Lerp(p0, c1, t), Lerp(c1, p3, t), t);
        }
        auto* line = new InterfaceSegment;
        line->kind = InterfaceKindLine;
        line->start = prev;
        line->end = q;
        out.push_back(line);
        prev = q;
    }
}

bool IsBezierRecord(const InterfaceSegment& s)
{
    return s.kind == InterfaceKindBezier3 || s.kind == InterfaceKindQuadBezier;
}

// The shape itself, or a copy whose Beziers became chords; knownCurved: the caller
// has met a Bezier record of the shape already.
const InterfaceShape& WithoutBeziers(const InterfaceShape& shape, double tolerance,
                                     std::unique_ptr<InterfaceShape>& holder, bool knownCurved = false)
{
    bool curved = knownCurved;
    if (!curved)
        for (const InterfaceContour* c : shape.contours)
            for (const InterfaceSegment* s : c->segments)
                curved = curved || IsBezierRecord(*s);
    if (!curved)
        return shape;
    holder = std::make_unique<InterfaceShape>();
    holder->tag = shape.tag;
    holder->simple = shape.simple;
    const double tol = std::max(tolerance, 1e-4) * 0.25;
    for (const InterfaceContour* c : shape.contours) {
        auto copy = std::make_unique<InterfaceContour>();
        copy->outer = c->outer;
        copy->closed = c->closed;
        for (const InterfaceSegment* s : c->segments) {
            if (IsBezierRecord(*s))
                AppendChords(*s, tol, copy->segments);
            else
                copy->segments.push_back(new InterfaceSegment(*s));
        }
        holder->contours.push_back(copy.release());
    }
    return *holder;
}

// A square far larger than any drawing, clockwise (y up) or counter-clockwise.
std::unique_ptr<InterfaceContour> FrameContour(bool clockwise)
{
    auto frame = std::make_unique<InterfaceContour>();
    frame->outer = 1;
    frame->closed = 1;
    std::vector<InterfacePoint> corners = {
        {kFrame, kFrame}, {kFrame, -kFrame}, {-kFrame, -kFrame}, {-kFrame, kFrame}};
    if (!clockwise)
        corners = {{kFrame, kFrame}, {-kFrame, kFrame}, {-kFrame, -kFrame}, {kFrame, -kFrame}};
    for (int i = 0; i < 4; ++i) {
        auto* s = new InterfaceSegment;
        s->kind = InterfaceKindLine;
        s->start = corners[i];
        s->end = corners[(i + 1) % 4];
        frame->segments.push_back(s);
    }
    return frame;
}

// Loads one caller shape into records (combined alone first when it is not known
// to be clean); every record made gets the tag record. With a frame the record
// describes everything outside the shape. The shape is loaded as it is, which stops
// at its first Bezier record, if any: it is then loaded again with its curves as
// chords (what the first try added to the deque and the store stays there unused).
// So the curves are looked for in the pass that loads the shape, not in one of their
// own over every record. recordsPresent: the caller has checked (AnyMissing) that
// no contour or segment record of the shape is null.
void LoadFramed(const InterfaceShape& original, std::deque<GeomShapeRecord*>& records, PointDeque* points,
                GeomSegmentStore* store, double tolerance, const ShapeTagRecord* tag, bool withFrame,
                bool recordsPresent)
{
    std::unique_ptr<InterfaceShape> flat;
    std::optional<ShapeView> view;  // only for a frame: an empty queue still allocates
    std::unique_ptr<InterfaceContour> frame;
    if (withFrame)
        frame = FrameContour(original.simple == 0);
    const auto framed = [&](const InterfaceShape& shape) -> const InterfaceShape* {
        if (!withFrame)
            return &shape;
        view.emplace();
        view->shape.contours = shape.contours;
        if (shape.simple == 0)
            view->shape.contours.push_back(frame.get());
        else
            view->shape.contours.push_front(frame.get());
        view->shape.simple = shape.simple;
        view->shape.tag = shape.tag;
        return &view->shape;
    };
    // Into the operation's store, so that no segment is a heap object of its own.
    auto record = std::make_unique<GeomShapeRecord>();
    const InterfaceShape* source = framed(original);
    if (!LoadShapeContoursWithoutCurves(source, record.get(), points, store, tolerance, 1, recordsPresent)) {
        record = std::make_unique<GeomShapeRecord>();
        source = framed(WithoutBeziers(original, tolerance, flat, true));
        LoadShapeContours(source, record.get(), points, store, tolerance, 1);
    }
    record->tagRecord = tag;
    if (source->simple != 0) {
        records.push_back(record.release());
        return;
    }
    std::deque<GeomShapeRecord*> alone{record.get()};
    Weld_Combine combine(kSweepTolerance, nullptr, points, store);
    combine.inputRecords = &alone;
    combine.Run();
    const std::size_t before = records.size();
    CollectShapeRecords(&combine, &records, store, 1);
    for (std::size_t i = before; i < records.size(); ++i)
        records[i]->tagRecord = tag;
}

// LoadFramed into the work's records, for a shape AnyMissing has checked.
void LoadShape(const InterfaceShape& shape, Work& work, double tolerance, const ShapeTagRecord* tag,
               bool withFrame)
{
    LoadFramed(shape, work.records, work.points.get(), work.store.get(), tolerance, tag, withFrame, true);
}

void DeleteFrom(std::deque<InterfaceShape*>& out, std::size_t keep)
{
    while (out.size() > keep) {
        AlgoShapeDelete(out.back());
        out.pop_back();
    }
}

// Puts the n segments of the contour's block into its queue, in order.
void QueueSegmentBlock(InterfaceContour& contour, InterfaceSegment* first, std::size_t n)
{
    const std::size_t before = contour.segments.size();
    contour.segments.resize(before + n);
    auto at = contour.segments.begin() + static_cast<std::ptrdiff_t>(before);
    for (std::size_t i = 0; i < n; ++i, ++at)
        *at = first + i;
}

// Gives the contour n segment records in one block the contour holds, written by
// fill(first record) (each with WriteResultSegment), in the order they lie.
template <class Fill>
void FillResultContour(InterfaceContour& contour, std::size_t n, Fill fill)
{
    if (n == 0)
        return;
    InterfaceSegment* first = nullptr;
    try {
        first = contour.NewSegmentBlock(n);
    } catch (const std::bad_alloc&) {
        ThrowAlgoException(AlgoNoMemory);
    }
    fill(first);
    QueueSegmentBlock(contour, first, n);
}

}  // namespace

void WriteResultContour(InterfaceContour& contour, const std::deque<GeomSegment*>& segments)
{
    FillResultContour(contour, segments.size(), [&segments](InterfaceSegment* first) {
        for (std::size_t i = 0; i < segments.size(); ++i)
            WriteResultSegment(first[i], segments[i]);
    });
}

namespace {

// One clean shape needs no sweep: its copy is its union, overlap and combination.
void AppendCopy(const InterfaceShape& shape, std::deque<InterfaceShape*>& out, bool computeBox)
{
    auto copy = std::make_unique<InterfaceShape>(shape);
    copy->simple = 1;
    copy->boundValid = 0;
    if (computeBox && !copy->contours.empty()) {
        GeomBoundBox box;
        for (const InterfaceSegment* s : copy->contours.front()->segments) {
            InterfaceBoundBox b;
            CalculateBound(*s, &b);
            box.SetFromCoordinates(std::min(box.xmin, b.xmin), std::min(box.ymin, b.ymin),
                                   std::max(box.xmax, b.xmax), std::max(box.ymax, b.ymax));
        }
        copy->bound = {box.xmin, box.ymin, box.xmax, box.ymax};
        copy->boundValid = 1;
    }
    out.push_back(copy.release());
}

// Whether a shape, contour or segment record is missing. Only the queues are read:
// whether a shape holds Bezier records is found as it is loaded. A queue is read in
// pieces of 64 records copied out (a deque's copy moves each block's stretch at once)
// and searched where they lie contiguous. Its blocks lie wherever the caller's
// allocations put them, each line a miss when read in turn: as each piece is
// checked, the lines of the piece two on are fetched (a hint).
bool AnyMissing(const std::deque<InterfaceShape*>& in)
{
    constexpr std::size_t kPiece = 64;
    InterfaceSegment* piece[kPiece];
    for (const InterfaceShape* s : in) {
        if (!s)
            return true;
        for (const InterfaceContour* c : s->contours) {
            if (!c)
                return true;
            const std::deque<InterfaceSegment*>& segments = c->segments;
            const std::size_t n = segments.size();
            auto at = segments.begin();
            std::size_t k = 0;
            for (; k + kPiece <= n; k += kPiece) {
                if (k + 3 * kPiece <= n) {
                    // From its first record on, as far as its block runs that way.
                    const char* ahead =
                        reinterpret_cast<const char*>(&at[static_cast<std::ptrdiff_t>(2 * kPiece)]);
                    for (std::size_t j = 0; j < kPiece * sizeof(InterfaceSegment*); j += 64)
                        __builtin_prefetch(ahead + j);
                }
                std::copy_n(at, kPiece, piece);
                at += static_cast<std::ptrdiff_t>(kPiece);
                if (std::find(piece, piece + kPiece, nullptr) != piece + kPiece)
                    return true;
            }
            for (; k < n; ++k, ++at)
                if (!*at)
                    return true;
        }
    }
    return false;
}

enum class ListOp { Or, And };

int OrAnd(ListOp op, std::deque<InterfaceShape*>& in, std::deque<InterfaceShape*>& out, double tolerance,
          int count, bool computeBox, ProgressCallback callback, ProgressRange range)
{
    const int n = static_cast<int>(in.size());
    if (n == 0)
        return ShapeDone;
    if (AnyMissing(in))
        return AlgoInvalidInput;
    Progress progress{callback, range.start, range.end};
    // A clean shape alone goes through the sweep like any list: it is the result, and
    // runs the way every union's result runs, not the way it came in.
    const int need = count == -1 ? 1 : count;
    if (n == 1 && (in[0]->simple == 0 || (op == ListOp::And && need > 1))) {
        int code = ShapeDone;
        if (op == ListOp::Or || need <= 1)
            code = ShapeCombine(in, out, tolerance, callback, range);
        progress.value = range.end;
        progress.Report();
        return code;
    }
    const ShapeTagRecord tag{in[0]->tag, -1};
    int code = ShapeDone;
    for (double sweepTol : kLadder) {
        const double span = range.end - progress.value;
        progress.Report();
        const double step = 0.45 * span / n;
        Work work;
        try {
            for (std::size_t k = 0; k < in.size(); ++k) {
                LoadShape(*in[k], work, tolerance, nullptr, false);
                progress.Add(step);
            }
        } catch (AlgoException e) {
            return e;
        }
        std::unique_ptr<Pure_Boolean> operation;
        if (op == ListOp::Or)
            operation = std::make_unique<Weld_Or>(sweepTol, &tag, work.points.get(), work.store.get());
        else
            operation = std::make_unique<Weld_And>(sweepTol, &tag, work.points.get(), work.store.get(),
                                                   count == -1 ? n : count);
        operation->inputRecords = &work.records;
        operation->writeResultRecords = true;
        operation->path = ShapeFunctionPath();
        const double beforeSweep = progress.value + 0.35 * 0.5 * span;
        try {
            progress.Add(0.35 * 0.5 * span);
            operation->Run();
            progress.Add(0.65 * 0.5 * span);
        } catch (AlgoException e) {
            if (e == AlgoGiveUp)
                return e;
            code = e;
            progress.value = beforeSweep;
            continue;
        }
        progress.Add(0.5 * 0.05 * span);
        CollectResultShapes(operation.get(), out, op == ListOp::And && computeBox);
        progress.Finish(0.5 * 0.05 * span);
        return ShapeDone;
    }
    return code;
}

// Loads every shape with its own tag record (first shape the highest index).
void LoadTagged(std::deque<InterfaceShape*>& in, Work& work, double tolerance,
                std::vector<std::unique_ptr<ShapeTagRecord>>& tags, Progress& progress, double step)
{
    const int n = static_cast<int>(in.size());
    tags.clear();
    for (int i = 0; i < n; ++i) {
        tags.push_back(
            std::make_unique<ShapeTagRecord>(ShapeTagRecord{in[i]->tag, static_cast<int16_t>(n - 1 - i)}));
        LoadShape(*in[i], work, tolerance, tags.back().get(), false);
        progress.Add(step);
    }
}

// Runs the operation that make() builds with each sweep tolerance in turn until one
// succeeds; returns 0 or the code of the last failure.
template <typename Make>
int RunLadder(Make make, std::unique_ptr<Pure_Boolean>& operation)
{
    int code = ShapeDone;
    for (double sweepTol : kLadder) {
        operation = make(sweepTol);
        try {
            operation->Run();
            return ShapeDone;
        } catch (AlgoException e) {
            operation.reset();
            if (e == AlgoGiveUp)
                return e;
            code = e;
        }
    }
    return code;
}

// The operation Op over the records of work, with each sweep tolerance in turn.
template <typename Op, typename... Extra>
int RunOverRecords(Work& work, const ShapeTagRecord* tag, int recordTagMode,
                   std::unique_ptr<Pure_Boolean>& operation, Extra... extra)
{
    return RunLadder(
        [&](double t) {
            auto op = std::make_unique<Op>(t, tag, work.points.get(), work.store.get(), extra...);
            op->recordTagMode = recordTagMode;
            if constexpr (std::is_same_v<Op, Weld_Combine> || std::is_same_v<Op, Even_Combine>)
                op->path = ShapeFunctionPath();
            op->inputRecords = &work.records;
            op->writeResultRecords = true;
            return op;
        },
        operation);
}

// The one-shape path of the combination: a clean shape is its own result.
int CombineOne(InterfaceShape& shape, std::deque<InterfaceShape*>& out, double tolerance, Progress& progress)
{
    if (shape.simple != 0) {
        AppendCopy(shape, out, false);
        progress.value = progress.end;
        progress.Report();
        return ShapeDone;
    }
    const ShapeTagRecord tag{shape.tag, -1};
    Work work;
    progress.Report();
    try {
        std::unique_ptr<InterfaceShape> flat;
        const InterfaceShape& source = WithoutBeziers(shape, tolerance, flat);
        auto record = std::make_unique<GeomShapeRecord>();
        LoadShapeContours(&source, record.get(), work.points.get(), work.store.get(), tolerance, 1);
        work.records.push_back(record.release());
        Weld_Combine combine(kSweepTolerance, &tag, work.points.get(), work.store.get());
        combine.inputRecords = &work.records;
        combine.writeResultRecords = true;
        combine.path = ShapeFunctionPath();
        combine.Run();
        CollectResultShapes(&combine, out, false);
    } catch (AlgoException e) {
        return e;
    }
    progress.value = progress.end;
    progress.Report();
    return ShapeDone;
}

}  // namespace

void LoadShapeRecords(const InterfaceShape& shape, std::deque<GeomShapeRecord*>& records, PointDeque* points,
                      GeomSegmentStore* store, double tolerance, const ShapeTagRecord* tag)
{
    LoadFramed(shape, records, points, store, tolerance, tag, false, false);
}

int ShapeOr(std::deque<InterfaceShape*>& in, std::deque<InterfaceShape*>& out, double tolerance,
            ProgressCallback progress, ProgressRange range)
{
    return OrAnd(ListOp::Or, in, out, tolerance, -1, false, progress, range);
}

int ShapeAnd(std::deque<InterfaceShape*>& in, std::deque<InterfaceShape*>& out, double tolerance, int count,
             bool computeBox, ProgressCallback progress, ProgressRange range)
{
    return OrAnd(ListOp::And, in, out, tolerance, count, computeBox, progress, range);
}

int ShapeCombine(std::deque<InterfaceShape*>& in, std::deque<InterfaceShape*>& out, double tolerance,
                 ProgressCallback callback, ProgressRange range)
{
    const int n = static_cast<int>(in.size());
    if (n == 0)
        return ShapeDone;
    if (AnyMissing(in))
        return AlgoInvalidInput;
    Progress progress{callback, range.start, range.end};
    if (n == 1)
        return CombineOne(*in[0], out, tolerance, progress);
    const ShapeTagRecord tag{in[0]->tag, -1};
    int code = ShapeDone;
    for (double sweepTol : kLadder) {
        const double span = range.end - progress.value;
        progress.Report();
        Work work;
        std::vector<std::unique_ptr<ShapeTagRecord>> tags;
        try {
            LoadTagged(in, work, tolerance, tags, progress, 0.5 * span / n);
        } catch (AlgoException e) {
            return e;
        }
        Weld_Combine combine(sweepTol, &tag, work.points.get(), work.store.get());
        combine.recordTagMode = 1;
        combine.path = ShapeFunctionPath();
        combine.inputRecords = &work.records;
        combine.writeResultRecords = true;
        progress.Add(0.35 * 0.45 * span);
        try {
            combine.Run();
        } catch (AlgoException e) {
            if (e == AlgoGiveUp)
                return e;
            code = e;
            continue;
        }
        progress.Add(0.65 * 0.45 * span + 0.5 * 0.05 * span);
        CollectResultShapes(&combine, out, false);
        progress.Finish(0.5 * 0.05 * span);
        return ShapeDone;
    }
    return code;
}

int ShapeSeparate(std::deque<InterfaceShape*>& in, std::deque<InterfaceShape*>& out, double tolerance,
                  ProgressCallback callback, ProgressRange range)
{
    const int n = static_cast<int>(in.size());
    if (n == 0)
        return ShapeDone;
    if (AnyMissing(in))
        return AlgoInvalidInput;
    Progress progress{callback, range.start, range.end};
    if (n == 1)
        return CombineOne(*in[0], out, tolerance, progress);
    const ShapeTagRecord tag{in[0]->tag, -1};
    const double span = range.end - range.start;
    progress.Report();
    Work work;
    std::vector<std::unique_ptr<ShapeTagRecord>> tags;
    try {
        LoadTagged(in, work, tolerance, tags, progress, 0.45 * span / n);
    } catch (AlgoException e) {
        return e;
    }
    std::unique_ptr<Pure_Boolean> operation;
    progress.Add(0.35 * 0.25 * span);
    int code = RunOverRecords<Weld_Combine>(work, &tag, 1, operation);
    if (code != ShapeDone)
        return code;
    progress.Add(0.65 * 0.25 * span);
    CollectResultShapes(operation.get(), out, false);
    progress.Add(0.5 * 0.05 * span);
    progress.Add(0.5 * 0.25 * span);
    code = RunOverRecords<Even_Combine>(work, &tag, 1, operation);
    if (code != ShapeDone)
        return code;
    progress.Add(0.5 * 0.25 * span);
    CollectResultShapes(operation.get(), out, false);
    progress.Finish(0.5 * 0.05 * span);
    return ShapeDone;
}

int ShapePunch(InterfaceShape& a, InterfaceShape& b, std::deque<InterfaceShape*>& out, double tolerance,
               bool computeBox, ProgressCallback callback, ProgressRange range)
{
    if (AnyMissing({&a, &b}))
        return AlgoInvalidInput;
    Progress progress{callback, range.start, range.end};
    const double span = range.end - range.start;
    progress.Report();
    const ShapeTagRecord tag{b.tag, -1};
    Work work;
    try {
        LoadShape(a, work, tolerance, nullptr, true);
        progress.Add(0.25 * span);
        LoadShape(b, work, tolerance, nullptr, false);
    } catch (AlgoException e) {
        return e;
    }
    progress.Add(0.25 * span);
    progress.Add(0.35 * 0.45 * span);
    std::unique_ptr<Pure_Boolean> operation;
    const int code = RunOverRecords<Weld_And>(work, &tag, 0, operation, 2);
    if (code != ShapeDone)
        return code;
    progress.Add(0.65 * 0.45 * span + 0.5 * 0.05 * span);
    CollectResultShapes(operation.get(), out, computeBox);
    progress.Finish(0.5 * 0.05 * span);
    return ShapeDone;
}

// Both passes run with one sweep tolerance; when either fails, the shapes this call
// appended are taken back before the next tolerance is tried.
int ShapeStamp(InterfaceShape& a, InterfaceShape& b, std::deque<InterfaceShape*>& out, double tolerance,
               bool computeBox, ProgressCallback callback, ProgressRange range)
{
    if (AnyMissing({&a, &b}))
        return AlgoInvalidInput;
    Progress progress{callback, range.start, range.end};
    const std::size_t keep = out.size();
    int code = ShapeDone;
    for (double sweepTol : kLadder) {
        const double span = range.end - progress.value;
        progress.Report();
        bool failed = false;
        for (int pass = 0; pass < 2 && !failed; ++pass) {
            const ShapeTagRecord tag{pass == 0 ? b.tag : a.tag, -1};
            Work work;
            Weld_And operation(sweepTol, &tag, work.points.get(), work.store.get(), 2);
            try {
                LoadShape(b, work, tolerance, nullptr, false);
                progress.Add(0.15 * span);
                LoadShape(a, work, tolerance, nullptr, pass == 0);
                progress.Add(0.1 * span + 0.35 * 0.2 * span);
                operation.inputRecords = &work.records;
                operation.writeResultRecords = true;
                operation.Run();
            } catch (AlgoException e) {
                code = e;
                failed = true;
                break;
            }
            progress.Add(0.65 * 0.2 * span + 0.5 * 0.05 * span);
            CollectResultShapes(&operation, out, computeBox);
            if (pass == 0)
                progress.Add(0.5 * 0.05 * span);
            else
                progress.Finish(0.5 * 0.05 * span);
        }
        if (!failed)
            return ShapeDone;
        DeleteFrom(out, keep);
        if (code == AlgoGiveUp || code == AlgoInvalidInput)
            return code;
    }
    return code;
}

int ZeroTrapWeld(std::deque<InterfaceShape*>& in, std::deque<InterfaceShape*>& out, double tolerance)
{
    if (in.size() < 2)
        return ShapeDone;
    if (AnyMissing(in))
        return AlgoInvalidInput;
    Work work;
    ZeroTrapDriver driver(tolerance, &in, work.points.get(), work.store.get());
    try {
        driver.CombinePieces();
        driver.WeldPieces();
    } catch (AlgoException e) {
        return e;
    }
    AppendWalkedShapes(driver, out);
    return ShapeDone;
}

void AppendWalkedShapes(ZeroTrapDriver& driver, std::deque<InterfaceShape*>& out)
{
    std::vector<GeomSegment*> segments;
    while (driver.NextShape()) {
        auto shape = std::make_unique<InterfaceShape>();
        shape->simple = 1;
        shape->tag = driver.CurrentShape()->tag;
        while (driver.NextContour()) {
            auto contour = std::make_unique<InterfaceContour>();
            contour->outer = shape->contours.empty() ? 1 : 0;
            contour->closed = 1;
            LoopPiece piece;
            segments.clear();
            while (driver.NextItem(&piece))
                segments.push_back(piece.segment);
            FillResultContour(*contour, segments.size(), [&segments](InterfaceSegment* first) {
                for (std::size_t i = 0; i < segments.size(); ++i)
                    WriteResultSegment(first[i], segments[i]);
            });
            shape->contours.push_back(contour.release());
        }
        out.push_back(shape.release());
    }
}

void AlgoShapeDelete(InterfaceShape* shape) { delete shape; }

void AlgoShapesDelete(std::deque<InterfaceShape*>& shapes, int)
{
    for (InterfaceShape* s : shapes)
        delete s;
    shapes.clear();
}

void CollectResultShapes(Pure_Boolean* operation, std::deque<InterfaceShape*>& out, bool computeBox)
{
    while (operation->NextResultShape()) {
        auto shape = std::make_unique<InterfaceShape>();
        shape->simple = 1;
        const ShapeTagRecord* tag = operation->CurrentShapeTag();
        shape->tag = operation->recordTagMode == 1 ? (tag ? tag->tag : nullptr) : operation->GetFixedTag(tag);
        GeomBoundBox box;
        while (operation->NextResultContour()) {
            auto contour = std::make_unique<InterfaceContour>();
            const bool first = shape->contours.empty();
            contour->outer = first ? 1 : 0;
            contour->closed = 1;
            // The contour's pieces, read where they lie (as NextResultSegment reads them)
            // from both ends at once, so that the walk waits on two chains of nodes
            // instead of one (the box is the same whichever order it grows in).
            // Where the loop's area check noted its segments, they are read from there
            // in order instead.
            const LoopPieceList& pieces = *operation->CurrentPieces();
            GeomSegment* const* noted = operation->CurrentNotedSegments();
            const std::size_t n = pieces.size();
            // Where the area check wrote the loop's records too, the contour takes them.
            if (InterfaceSegment* written = noted ? operation->TakeCurrentRecords() : nullptr) {
                contour->AdoptSegmentBlock(written, n);
                QueueSegmentBlock(*contour, written, n);
                if (first && computeBox)
                    for (std::size_t k = 0; k < n; ++k)
                        box.Unite(noted[k]->GetBoundBox());
                shape->contours.push_back(contour.release());
                continue;
            }
            FillResultContour(*contour, n, [&](InterfaceSegment* records) {
                const bool unite = first && computeBox;
                if (noted) {
                    for (std::size_t k = 0; k < n; ++k) {
                        WriteResultSegment(records[k], noted[k]);
                        if (unite)
                            box.Unite(noted[k]->GetBoundBox());
                    }
                    return;
                }
                auto front = pieces.begin();
                auto back = pieces.end();
                for (std::size_t k = 0; k < n / 2; ++k, ++front) {
                    --back;
                    WriteResultSegment(records[k], front->segment);
                    WriteResultSegment(records[n - 1 - k], back->segment);
                    if (unite) {
                        box.Unite(front->segment->GetBoundBox());
                        box.Unite(back->segment->GetBoundBox());
                    }
                }
                if (n % 2 != 0) {
                    WriteResultSegment(records[n / 2], front->segment);
                    if (unite)
                        box.Unite(front->segment->GetBoundBox());
                }
            });
            shape->contours.push_back(contour.release());
        }
        if (computeBox && !box.IsEmpty()) {
            shape->bound = {box.xmin, box.ymin, box.xmax, box.ymax};
            shape->boundValid = 1;
        }
        out.push_back(shape.release());
    }
}

namespace {
// CollectShapeRecords, or with intoLast its variant for the holes of an offset:
// the very first loop is passed over, and the rest go into the list's last record
// when there is one.
void CollectRecords(Pure_Boolean* operation, std::deque<GeomShapeRecord*>* records, GeomSegmentStore* store,
                    int direction, bool intoLast)
{
    if (!store || !records)
        throw AlgoInvalidInput;
    bool first = true;
    const bool toLast = intoLast && !records->empty();
    while (operation->NextResultShape()) {
        std::unique_ptr<GeomShapeRecord> made;
        GeomShapeRecord* record = nullptr;
        if (toLast) {
            record = records->back();
        } else {
            made = std::make_unique<GeomShapeRecord>();
            record = made.get();
            record->tagRecord = operation->CurrentShapeTag();
        }
        record->orientation = direction == 1 ? 1 : -1;
        while (operation->NextResultContour()) {
            if (intoLast && first) {
                first = false;
                continue;
            }
            auto contour = std::make_unique<GeomContour>(0);
            GeomSegment* segment = nullptr;
            while (operation->NextResultSegment(&segment)) {
                if (direction == 1) {
                    contour->segments.push_back(segment);
                } else {
                    operation->ReverseSegment(segment);
                    contour->segments.push_front(segment);
                }
            }
            record->contours.push_back(contour.release());
        }
        if (made)
            records->push_back(made.release());
    }
}
}  // namespace

void CollectShapeRecords(Pure_Boolean* operation, std::deque<GeomShapeRecord*>* records,
                         GeomSegmentStore* store, int direction)
{
    CollectRecords(operation, records, store, direction, false);
}

void CollectIntoLastRecord(Pure_Boolean* operation, std::deque<GeomShapeRecord*>* records,
                           GeomSegmentStore* store, int direction)
{
    CollectRecords(operation, records, store, direction, true);
}
