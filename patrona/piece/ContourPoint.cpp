/*
 * Implements a contour point together with the two things it carries: a linked chain of attached
 * objects and an array of notches. Copying a point clones both, unless the caller leaves them out,
 * so the copy has objects of its own. A notch's IndexInPoint holds its place in the array and also
 * tells DeleteAll whether to delete it, so code that moves notches has to keep it right. Changes
 * to the notch list are announced through NoteMarkState. When sizes are added, the point extends
 * its own position data first and then passes the count on to its notches.
 */
#include "patrona/piece/ContourPoint.h"

#include <cmath>
#include <new>
#include <strings.h>

#include "datrix/SlotPool.h"
#include "patrona/notches/Notch.h"

// ---- CAttachedObject -----------------------------------------------------------------

CAttachedObject::CAttachedObject(CListNode* before) : CListNode(before) {}

// The list node is built afresh instead of being copied, so the copy does not take over the
// source's neighbours in its chain.
CAttachedObject::CAttachedObject(const CAttachedObject& source)
    : CListNode(), plotPen(source.plotPen), name(source.name), selected(source.selected)
{}

CAttachedObject::~CAttachedObject() = default;

void CAttachedObject::MirrorPerSize(std::span<const double>, std::span<const double>, std::span<const double>,
                                    std::span<const double>)
{}

Cpoint_type CAttachedObject::GetPositionDistance(int size, double& distance, double x, double y) const
{
    const Cpoint_type p = GetPosition(size);
    distance = std::hypot(p.x - x, p.y - y);
    return p;
}

// Treats the object as a single point: its position for the size is the answer, wherever the given
// coordinates lie.
void CAttachedObject::NearestPointTo(const Ccont&, const CContourPoint&, int size, double, double,
                                     double& outX, double& outY) const
{
    const Cpoint_type p = GetPosition(size);
    outX = p.x;
    outY = p.y;
}

void CAttachedObject::ExportToBlock(CExportBlock&, double, double, const char*, int, CContourPoint&,
                                    const Ccont&)
{}
void CAttachedObject::ScaleUniform(double factor) { Scale(factor, factor, 0); }

// ---- CNotchArray ---------------------------------------------------------------------

CNotchArray::~CNotchArray() { DeleteAll(); }

// Null can mean an index out of range or an empty entry, since Add accepts null.
Cnotch* CNotchArray::GetAt(int index) const
{
    if (index < 0 || index >= GetSize())
        return nullptr;
    return items[static_cast<size_t>(index)];
}

// Brings the stored indices back in line with the places from the given one onwards; the entries
// before it are taken to be right already.
void CNotchArray::Renumber(int from)
{
    for (int i = from < 0 ? 0 : from; i < GetSize(); ++i)
        if (items[static_cast<size_t>(i)])
            items[static_cast<size_t>(i)]->IndexInPoint = i;
}

int CNotchArray::Add(Cnotch* notch)
{
    CContourPoint::NoteMarkState();
    items.push_back(notch);
    const int index = GetSize() - 1;
    if (notch)
        notch->IndexInPoint = index;
    return index;
}

void CNotchArray::InsertAt(int position, Cnotch* notch, int n)
{
    if (n < 1)
        return;
    // Positions outside the array are moved to its nearest end, so with 3 entries position 9
    // appends.
    if (position < 0)
        position = 0;
    if (position > GetSize())
        position = GetSize();
    CContourPoint::NoteMarkState();
    items.insert(items.begin() + position, static_cast<size_t>(n), notch);
    // The entries behind the insertion have shifted, so their stored indices are out of date too.
    Renumber(position);
}

void CNotchArray::InsertArrayAt(int position, CNotchArray& other)
{
    // A vector must not be given a range of its own elements to insert, so the same array is
    // turned away.
    if (&other == this || other.items.empty())
        return;
    if (position < 0)
        position = 0;
    if (position > GetSize())
        position = GetSize();
    CContourPoint::NoteMarkState();
    items.insert(items.begin() + position, other.items.begin(), other.items.end());
    Renumber(position);
}

// Takes notches out without deleting them; the index -1 marks them as no longer held by this
// array. Returns the number of entries left, which is unchanged if the arguments are out of range.
int CNotchArray::RemoveAt(int position, int n)
{
    if (position < 0 || position >= GetSize() || n < 1)
        return GetSize();
    // Comparing with the remaining count avoids an overflow of position + n. With 5 entries and
    // position 3, n = 10 becomes 2.
    if (n > GetSize() - position)
        n = GetSize() - position;
    CContourPoint::NoteMarkState();
    for (int i = position; i < position + n; ++i)
        if (items[static_cast<size_t>(i)])
            items[static_cast<size_t>(i)]->IndexInPoint = -1;
    items.erase(items.begin() + position, items.begin() + position + n);
    Renumber(position);
    return GetSize();
}

// Hands the notches over without copying them. Add gives each its new index, empty entries are
// dropped, and clearing the list at the end leaves the destination as the holder. Moving to itself
// would append to the list while it is being read.
void CNotchArray::MoveAllTo(CNotchArray& destination)
{
    if (&destination == this)
        return;
    CContourPoint::NoteMarkState();
    for (Cnotch* notch : items)
        if (notch) {
            notch->IndexInPoint = -1;
            destination.Add(notch);
        }
    items.clear();
}

void CNotchArray::DeleteAll()
{
    // Entries with a negative stored index were detached elsewhere and are not ours.
    if (!items.empty())
        CContourPoint::NoteMarkState();
    for (Cnotch*& notch : items) {
        if (notch && notch->IndexInPoint >= 0) {
            notch->IndexInPoint = -1;
            delete notch;
        }
        notch = nullptr;
    }
    items.clear();
}

void CNotchArray::ExtendSizes(int n)
{
    // The total has to stay below MaxSizeCount, the same limit that AppendSizes checks.
    if (n < 1 || n + Design().SizeCount > MaxSizeCount - 1)
        return;
    for (Cnotch* notch : items)
        if (notch)
            notch->ExtendSizes(n);
}

// ---- CContourPoint -------------------------------------------------------------------

void* CContourPoint::operator new(std::size_t n)
{
    static_assert(sizeof(CContourPoint) % alignof(CContourPoint) == 0);
    return slotpool::Take(slotpool::kPieceContourPoints, n);
}

void CContourPoint::operator delete(void* p, std::size_t)
{
    slotpool::Give(slotpool::kPieceContourPoints, p);
}

// Turns the pool's bad_alloc into the null pointer that a nothrow new has to return.
void* CContourPoint::operator new(std::size_t n, const std::nothrow_t&) noexcept
{
    try {
        return operator new(n);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// The language calls this form when a constructor throws after a nothrow new.
void CContourPoint::operator delete(void* p, const std::nothrow_t&) noexcept
{
    operator delete(p, sizeof(CContourPoint));
}

CContourPoint::CContourPoint() { Reset(); }

CContourPoint::CContourPoint(double px, double py, int a, int b)
{
    // Has to come first, because it sets both tags to 0.
    Reset();
    SetX(px);
    SetY(py);
    tagA = a;
    tagB = b;
}

CContourPoint::CContourPoint(const CContourPoint& source, int withoutAttached, int withoutNotches)
    : CPointPosition()
{
    Reset();
    CPointPosition::CopyFrom(source);
    // The copy does not take the source's index and starts with -1.
    index = -1;
    selected = source.selected;
    seamWidth = source.seamWidth;
    cornerParam = source.cornerParam;
    seamFlag = source.seamFlag;
    hasSecondWidth = source.hasSecondWidth;
    secondSeamWidth = source.secondSeamWidth;
    cornerType = source.cornerType;
    tagA = source.tagA;
    tagB = source.tagB;
    ruleNo1 = source.ruleNo1;
    ruleNo2 = source.ruleNo2;
    if (!withoutAttached)
        CopyAttachedFrom(source);
    if (!withoutNotches)
        CopyNotchesFrom(source);
    workMark = 0;
    movieName = source.movieName;
    pointName = source.pointName;
}

CContourPoint::~CContourPoint() { notches.DeleteAll(); }

// Forgets the attached chain without deleting it, so a point that still has one needs
// DeleteAttached first. The notches are left as they are.
void CContourPoint::Reset()
{
    NoteMarkState();
    index = -1;
    selected = workMark = tagA = tagB = cornerType = 0;
    seamWidth = cornerParam = secondSeamWidth = 0.0;
    seamFlag = hasSecondWidth = 0;
    attached = nullptr;
    ruleNo1 = ruleNo2 = 0;
    ClearGrading();
}

void CContourPoint::CopyAttachedFrom(const CContourPoint& source)
{
    // Clones are linked in front of a sentinel so that they keep the source's order.
    CListNode tail;
    for (CAttachedObject* object = source.attached; object; object = object->GetNextAttached())
        object->Clone(&tail);
    // If something stands before the sentinel, the head of the list is the first clone and the
    // cast is valid. With no clones the head would be the sentinel itself, which is a plain list
    // node.
    attached = tail.GetPrev() ? static_cast<CAttachedObject*>(tail.GetHead()) : nullptr;
    // The sentinel is a local variable, so it has to leave the chain before the function returns.
    tail.Unlink();
}

// Appends to the notches already there. Empty entries are left out, so later notches can get a
// lower index than in the source.
void CContourPoint::CopyNotchesFrom(const CContourPoint& source)
{
    for (const Cnotch* notch : source.notches)
        if (notch)
            notches.Add(new Cnotch(*notch, false));
}

void CContourPoint::SyncSizes()
{
    CPointPosition::SyncSizes();
    const CDesignContext& design = Design();
    for (Cnotch* notch : notches) {
        if (!notch)
            continue;
        // The two shapes follow different counts of the design.
        notch->FirstSetShape.SetCountAll(design.SizeCount);
        notch->SecondSetShape.SetCountAll(design.SecondSetSizeCount);
    }
}

void CContourPoint::AppendSizes(int count)
{
    // The design's count is only read here. With 5 sizes and count 2 the point's data is set to 7
    // and the notches are extended by 2.
    const int sizes = Design().SizeCount;
    if (count < 1 || sizes + count >= MaxSizeCount)
        return;
    SetSizeCount(sizes + count);
    for (Cnotch* notch : notches)
        if (notch)
            notch->ExtendSizes(count);
}

void CContourPoint::DeleteAttached()
{
    if (attached) {
        attached->DeleteChain();
        NoteMarkState();
    }
    attached = nullptr;
}

// The offset dx, dy matters only to the comparison of positions. Tags, selection and movieName are
// not compared.
int CContourPoint::IsSameAs(const CContourPoint& other, double dx, double dy) const
{
    const double tolerance = Design().Tolerance;
    if (!CPointPosition::IsSameAs(other, dx, dy))
        return 0;
    if (cornerType != other.cornerType || seamFlag != other.seamFlag ||
        hasSecondWidth != other.hasSecondWidth)
        return 0;
    if (std::fabs(seamWidth - other.seamWidth) > tolerance ||
        std::fabs(cornerParam - other.cornerParam) > tolerance)
        return 0;
    // A second width that is switched off on both points may hold different values.
    if (hasSecondWidth && std::fabs(secondSeamWidth - other.secondSeamWidth) > tolerance)
        return 0;
    const CAttachedObject* a = attached;
    const CAttachedObject* b = other.attached;
    for (; a && b; a = a->GetNextAttached(), b = b->GetNextAttached())
        if (!a->IsEqual(b))
            return 0;
    // One chain still has objects left, so their lengths differ.
    if (a || b)
        return 0;
    if (ruleNo1 != other.ruleNo1 || ruleNo2 != other.ruleNo2)
        return 0;
    if (strcasecmp(pointName.c_str(), other.pointName.c_str()) != 0)
        return 0;
    if (notches.GetSize() != other.notches.GetSize())
        return 0;
    for (int i = 0; i < notches.GetSize(); ++i) {
        const Cnotch* n1 = notches.GetAt(i);
        const Cnotch* n2 = other.notches.GetAt(i);
        // An empty entry counts as a difference, even against another empty one.
        if (!n1 || !n2 || !n1->IsEqual(*n2))
            return 0;
    }
    return 1;
}
