// The rules of the cut-contour selection: stepping a cut's ends from corner to
// corner, keeping joined cuts joined, adding, reversing and listing cuts.
#include <cmath>
#include <cstdio>

#include "misc/CutContourDlg.h"
#include "misc/MiscDLL.h"

// A contour of fewer than two points handed in without cuts stays without any, so Current can
// return null and each command checks for that.
CCutContourEdit::CCutContourEdit(const InterfacePoint* points, int count, int closed,
                                 const std::vector<tagCutNode>& cuts)
    : m_contour(points, count, closed, cuts)
{
    // A contour without cuts is one cut: all of it, forwards.
    if (m_contour.getNumNodes() == 0 && m_contour.GetSize() >= 2)
        m_contour.CutNodes().push_back({0, 0, 0});
}

// The pointer goes into the cut vector: an insert, erase or assign on Cuts() can leave it
// dangling.
tagCutNode* CCutContourEdit::Current()
{
    if (m_current < 0 || m_current >= CutCount())
        return nullptr;
    return &Cuts()[static_cast<std::size_t>(m_current)];
}

// Wraps into 0 to n-1 for negative values too, where % alone would keep the sign: with 10 points,
// -3 becomes 7. An empty contour gives 0 rather than a division by zero.
int CCutContourEdit::Mod(long long a) const
{
    const long long n = PointCount();
    if (n <= 0)
        return 0;
    long long r = a % n;
    if (r < 0)
        r += n;
    return static_cast<int>(r);
}

// A start code of 0 or more is the point itself, running forwards; a negative one is the point's
// complement, running backwards. Point 3 is thus 3 or -4, and even point 0 has two codes, 0 and
// -1.
int CCutContourEdit::StartPoint(int32_t s) const { return s >= 0 ? Mod(s) : Mod(~static_cast<long long>(s)); }

// Wraps past the last point: with 10 points, start 8 and length 5 end at point 3, while start -3
// (point 2, backwards) and length 5 end at point 7.
int CCutContourEdit::EndPoint(int32_t s, int32_t length) const
{
    return s >= 0 ? Mod(static_cast<long long>(s) + length)
                  : Mod(static_cast<long long>(StartPoint(s)) - length);
}

// The inverse of EndPoint, in edges along the cut's direction. A full turn comes out as 0, the
// same as no distance at all.
int CCutContourEdit::Span(int32_t s, int point) const
{
    const int start = StartPoint(s);
    return s >= 0 ? Mod(static_cast<long long>(point) - start) : Mod(static_cast<long long>(start) - point);
}

// With 10 points on an open contour, a cut from point 3 has room for 6 edges forwards or 3
// backwards.
int CCutContourEdit::MaxLength(int32_t s) const
{
    const int n = PointCount();
    if (Closed())
        return n;
    const int start = StartPoint(s);
    return s >= 0 ? n - 1 - start : start;
}

// A start code for point p in the direction of code s.
static int32_t CodeAt(int32_t s, int p) { return s >= 0 ? p : ~p; }

// The start stays and the end walks edge by edge to the next break point. On a closed contour of
// 10 points with break points 0, 4 and 7, a cut from 0 with length 4 lengthens to 7, and the next
// step makes it 0, the whole contour.
void CCutContourEdit::LengthStep(tagCutNode& cut, bool lengthen) const
{
    const int m = MaxLength(cut.start);
    int L = cut.length;
    if (!Closed() && lengthen && (L < 1 || L >= m))
        return;
    // A length that stands for the whole needs a number to count from: lengthening begins again at
    // 0, shortening at the full length.
    if (L < 1 || L > m - 1)
        L = lengthen ? 0 : m;
    for (;;) {
        L += lengthen ? 1 : -1;
        if (L < 1 || L > m - 1)
            break;
        if (m_freeStepping)
            break;
        if (m_contour.isBreakPoint(EndPoint(cut.start, L)))
            break;
    }
    if (Closed()) {
        if (L < 1 || L > m - 1)
            L = 0;
    } else {
        if (L < 1)
            L = 0;
        if (L > m)
            L = m;
    }
    cut.length = L;
}

void CCutContourEdit::StartStep(tagCutNode& cut, bool forward) const
{
    const int n = PointCount();
    if (n < 1)
        return;
    int start = StartPoint(cut.start);
    const bool backwards = cut.start < 0;
    if (!Closed() && !forward && ((!backwards && start == 0) || (backwards && start == n - 1)))
        return;
    int m = MaxLength(cut.start);
    int L = cut.length;
    // For a whole closed cut, a forward step counts down from n and so drops the stretch crossed;
    // a backward step counts up from 0 and so keeps just that stretch.
    if (L < 1 || L > m - 1) {
        // An open cut running to the end keeps running to the end.
        L = forward || !Closed() ? m : 0;
    }
    const int dir = backwards ? -1 : 1;
    for (;;) {
        if (forward && L < 1)
            break;
        if (!forward && Closed() && L >= n)
            break;
        if (!forward && !Closed() && m >= n - 1)
            break;
        start = Mod(static_cast<long long>(start) + (forward ? dir : -dir));
        // The length changes against the start, which keeps the end in place: with 10 points,
        // start 4 and length 3 moved back to break point 0 become start 0 and length 7, still
        // ending at 7.
        L += forward ? -1 : 1;
        if (!Closed())
            m = backwards ? start : n - 1 - start;
        if (m_freeStepping)
            break;
        if (m_contour.isBreakPoint(start))
            break;
    }
    if (L < 1 || L >= m)
        L = Closed() ? 0 : m;
    cut.start = CodeAt(cut.start, start);
    cut.length = L;
}

// Brings equal cuts to one form. With 10 points, a closed cut of start 12 and length 10 becomes
// start 2 and length 0; on an open contour, start 2 and length 0 become length 7.
void CCutContourEdit::Normalise(tagCutNode& cut) const
{
    if (PointCount() < 1)
        return;
    cut.start = CodeAt(cut.start, StartPoint(cut.start));
    if (Closed()) {
        if (cut.length < 1 || cut.length > PointCount() - 1)
            cut.length = 0;
    } else {
        const int m = MaxLength(cut.start);
        if (cut.length < 1 || cut.length > m)
            cut.length = m;
    }
}

tagCutNode CCutContourEdit::Reversed(const tagCutNode& cut) const
{
    if (cut.length <= 0)
        return {~cut.start, cut.length, cut.layer};
    const int end = EndPoint(cut.start, cut.length);
    // The old end becomes the start in the other direction: with 10 points, start 2 and length 3
    // give start -6, which is point 5 running back to 2.
    return {cut.start >= 0 ? ~end : end, cut.length, cut.layer};
}

bool CCutContourEdit::RunsClockwise(const tagCutNode& cut) const { return (cut.start < 0) != Clockwise(); }

void CCutContourEdit::AdjustOthers(const tagCutNode& oldCut)
{
    const tagCutNode* cur = Current();
    if (oldCut.length < 1 || !cur || CutCount() < 2)
        return;
    // A copy, because assign and erase below overwrite or shift the element that cur points to.
    const tagCutNode c = *cur;
    auto& cuts = Cuts();
    if (c.length <= 0) {
        // The current cut took the whole contour: it is the only cut left.
        cuts.assign(1, c);
        m_current = 0;
        return;
    }
    tagCutNode o = oldCut;
    // Both versions must run the same way, or the start of one would be compared with the end of
    // the other.
    if ((o.start < 0) != (c.start < 0))
        o = Reversed(o);
    if (o.start == c.start && o.length == c.length)
        return;
    const int A = StartPoint(o.start), B = EndPoint(o.start, o.length);
    const int C = StartPoint(c.start), D = EndPoint(c.start, c.length);
    const int n = PointCount();
    for (int k = 0; k < static_cast<int>(cuts.size());) {
        tagCutNode& other = cuts[static_cast<std::size_t>(k)];
        if (k == m_current || other.length < 1) {
            ++k;
            continue;
        }
        const int S = StartPoint(other.start), E = EndPoint(other.start, other.length);
        // A neighbour running the same way touches the current cut start to end; one running the
        // other way touches it start to start or end to end. When two cuts share both points of a
        // closed contour, the tests for C != A and D != B pick the end that really moved.
        const bool opposite = (other.start < 0) != (c.start < 0);
        int newStart = S, newEnd = E;
        if (opposite && S == A && C != A)
            newStart = C;
        else if (opposite && E == B && D != B)
            newEnd = D;
        else if (!opposite && S == B && D != B)
            newStart = D;
        else if (!opposite && E == A && C != A)
            newEnd = C;
        else {
            ++k;
            continue;
        }
        other.start = CodeAt(other.start, newStart);
        other.length = Span(other.start, newEnd);
        // Span gives 0 when the moved end meets the cut's other end: the current cut has swallowed
        // it. After the erase the next cut sits at k, so k is not advanced.
        if (other.length < 1 || other.length > n - 1) {
            cuts.erase(cuts.begin() + k);
            if (k < m_current)
                --m_current;
            continue;
        }
        ++k;
    }
}

// A cut with a positive length covers the same edges afterwards, so joined cuts keep their shared
// points and AdjustOthers is not needed.
bool CCutContourEdit::Reverse()
{
    tagCutNode* c = Current();
    if (!c)
        return false;
    *c = Reversed(*c);
    return true;
}

// Splits the current cut when it can be shortened to a corner; otherwise the current cut takes a
// first stretch and the new one fills up to the next cut. A whole closed cut from 0 with corners
// 0, 4 and 7 of 10 points becomes 0 to 4, and the new cut runs from 4 back to 0 with length 6.
bool CCutContourEdit::AddCut()
{
    tagCutNode* c = Current();
    if (!c)
        return false;
    const int m = MaxLength(c->start);
    bool shortened = false;
    if (c->length >= 1 && c->length < m) {
        tagCutNode trial = *c;
        LengthStep(trial, false);
        if (trial.length > 0) {
            c->length = trial.length;
            shortened = true;
        }
    }
    if (!shortened)
        LengthStep(*c, true);

    tagCutNode added{0, 0, 0};
    // If the current cut still covers the whole contour, the new one starts at the same point in
    // the opposite direction.
    added.start = c->length <= 0 ? ~c->start : CodeAt(c->start, EndPoint(c->start, c->length));
    if (shortened) {
        LengthStep(added, true);
    } else {
        // Up to the nearest boundary of a cut: the start of one running the same
        // way, the end of one running the other way.
        const int count = CutCount();
        int best = 0;
        for (int i = 1; i <= count; ++i) {
            const tagCutNode& k = Cuts()[static_cast<std::size_t>((m_current + i) % count)];
            const bool same = (k.start < 0) == (added.start < 0);
            const int boundary = same ? StartPoint(k.start) : EndPoint(k.start, k.length);
            const int span = Span(added.start, boundary);
            if (span > 0 && (best == 0 || span < best))
                best = span;
        }
        added.length = best;
    }
    // The insert may reallocate the vector, so c must not be used from here on.
    Cuts().insert(Cuts().begin() + m_current + 1, added);
    ++m_current;
    return true;
}

// The last remaining cut cannot be deleted. The neighbours keep their ends, so the deleted stretch
// stays uncovered.
bool CCutContourEdit::DeleteCut()
{
    if (CutCount() < 2 || !Current())
        return false;
    Cuts().erase(Cuts().begin() + m_current);
    if (m_current >= CutCount())
        m_current = 0;
    return true;
}

bool CCutContourEdit::WholeContour()
{
    tagCutNode* c = Current();
    if (!c)
        return false;
    c->start = CodeAt(c->start, 0);
    c->length = 0;
    return true;
}

bool CCutContourEdit::StartAtMarker(const InterfacePoint& marker)
{
    tagCutNode* c = Current();
    const int n = PointCount();
    if (!c || n < 2)
        return false;
    tagCutNode kept = *c;
    const int start = m_contour.findNearestPoint(marker, 0);
    const InterfacePoint& next = m_contour[Mod(start + 1)];
    const InterfacePoint& prev = m_contour[Mod(start - 1)];
    const double toNext = Distance(next, marker);
    const double toPrev = Distance(prev, marker);
    // The neighbour nearer to the marker sets the direction; at equal distances the cut runs
    // forwards. Its layer is kept, but all other cuts go.
    kept.start = toNext > toPrev ? ~start : start;
    kept.length = 0;
    Cuts().assign(1, kept);
    m_current = 0;
    return true;
}

bool CCutContourEdit::MoveCurrentTo(int position)
{
    const int count = CutCount();
    if (position < 1 || position > count || position - 1 == m_current || !Current())
        return false;
    const tagCutNode moved = *Current();
    Cuts().erase(Cuts().begin() + m_current);
    // Position counts from 1 in the finished list, so after the erase position - 1 is the right
    // index in both directions, the end of the vector included.
    m_current = position - 1;
    Cuts().insert(Cuts().begin() + m_current, moved);
    return true;
}

CCutContourEdit::StepFlags CCutContourEdit::Flags() const
{
    StepFlags f;
    const int n = PointCount();
    if (n < 3 && !(Closed() && n >= 2)) {
        f.shorten = f.lengthen = f.extendStart = false;
        return f;
    }
    if (m_current < 0 || m_current >= CutCount())
        return f;
    const tagCutNode& c = Cuts()[static_cast<std::size_t>(m_current)];
    if (c.length > 0) {
        tagCutNode t = c;
        LengthStep(t, false);
        // A trial that falls to 0 would leave no edge, so shortening is offered only when a
        // shorter piece remains.
        f.shorten = t.length > 0 && t.length != c.length;
        if (!Closed()) {
            t = c;
            LengthStep(t, true);
            f.lengthen = t.length != c.length;
            t = c;
            StartStep(t, false);
            f.extendStart = t.start != c.start;
        }
    }
    return f;
}

// Not a pure read: the stored cut is normalised, so the later tests on its length see the adjusted
// value.
std::string CCutContourEdit::ListLine(int k, const std::string& namedCaption)
{
    if (k < 0 || k >= CutCount())
        return std::string();
    tagCutNode& cut = Cuts()[static_cast<std::size_t>(k)];
    Normalise(cut);
    const char* direction = !Closed() ? "" : RunsClockwise(cut) ? "cw" : "ccw";
    const char* loop = Closed() && cut.length <= 0 ? "O" : "";
    std::string layer;
    if (cut.layer > 0)
        get_text_layer(layer, cut.layer, 0);
    else if (cut.layer < 0)
        layer = namedCaption.substr(0, 7);
    char line[96];
    std::snprintf(line, sizeof line, "%4d  %4s %2s ", k + 1, direction, loop);
    return line + layer;
}
