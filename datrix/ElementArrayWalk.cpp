// The piece array's walks over all pieces for the document-wide operations.

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "datrix/AllData.h"
#include "datrix/Contour.h"
#include "datrix/Dimension.h"
#include "datrix/ElementArray.h"
#include "datrix/GradeVal.h"
#include "datrix/ImageFile.h"
#include "datrix/ShareOut.h"

CShowAllSizes::CShowAllSizes(CSizeList* list) : m_list(list)
{
    if (!m_list)
        return;
    m_visible = m_list->GetVisible();
    for (int i = 0; i < m_list->GetSize(); ++i) {
        CSizeT* size = m_list->GetAt(i);
        m_sizes.push_back(size ? size->GetVisible() : 0);
        // A size that is not shown is not graded: every one is, for the while.
        if (size)
            size->SetVisible(1);
    }
    m_list->SetVisible(1);
}

CShowAllSizes::~CShowAllSizes()
{
    if (!m_list)
        return;
    m_list->SetVisible(m_visible);
    for (int i = 0; i < m_list->GetSize() && i < static_cast<int>(m_sizes.size()); ++i)
        if (CSizeT* s = m_list->GetAt(i))
            s->SetVisible(m_sizes[i]);
}

void CElementArray::GetMinMax(CDblRect& r)
{
    if (GetSize() == 0 || !GetAt(0))
        return;
    r = GetAt(0)->GetMinMax();
    for (int i = 1; i < GetSize(); ++i)
        if (CElement* piece = GetAt(i))
            piece->InflateMinMaxRect(r);
}

void CElementArray::SetAllIDs()
{
    if (!m_pData)
        return;
    for (int i = 0; i < GetSize(); ++i)
        if (CElement* piece = GetAt(i))
            m_pData->AddElementToMap(piece);
}

void CElementArray::SetDataPtrAndIDs(CAllData* data)
{
    // Each piece takes the document and its ids while its objects are in the cache.
    m_pData = data;
    for (int i = 0; i < GetSize(); ++i) {
        CElement* piece = GetAt(i);
        if (!piece)
            continue;
        piece->SetDataPtr(data);
        if (data)
            data->AddElementToMap(piece);
    }
}

void CElementArray::ResetIDs()
{
    m_id = -1;
    for (int i = 0; i < GetSize(); ++i)
        if (CElement* piece = GetAt(i))
            piece->ResetIDs();
}

void CElementArray::ClearGnodePointers()
{
    for (int i = 0; i < GetSize(); ++i)
        if (CElement* piece = GetAt(i))
            piece->ClearGnodePointers();
}

void CElementArray::SetModified()
{
    for (int i = 0; i < GetSize(); ++i)
        if (CElement* piece = GetAt(i))
            piece->SetModified();
}

void CElementArray::SetContoursP()
{
    for (int i = 0; i < GetSize(); ++i)
        if (CElement* piece = GetAt(i))
            piece->SetContourP();
}

void CElementArray::RemoveUnAttachedSegs()
{
    for (int i = 0; i < GetSize(); ++i)
        if (CElement* piece = GetAt(i))
            piece->RemoveUnAttachedSegs();
}

void CElementArray::MoveToDCM()
{
    for (int i = 0; i < GetSize(); ++i) {
        CElement* piece = GetAt(i);
        for (int j = 0; piece && j < piece->GetSize(); ++j)
            if (CGeometryArray* a = piece->GetObj(j))
                a->MoveToDCM();
    }
}

void CElementArray::SetGeomIDs()
{
    for (int i = 0; i < GetSize(); ++i) {
        CElement* piece = GetAt(i);
        if (!piece)
            continue;
        for (int j = 0; j < piece->GetSize(); ++j)
            if (CGeometryArray* a = piece->GetObj(j))
                a->SetGeomIDs();
        if (piece->GetImage())
            piece->SetImageId(piece->GetImage()->GetID());
    }
}

void CElementArray::ChangeBaseSize(CSizeT* s)
{
    for (int i = 0; i < GetSize(); ++i) {
        CElement* piece = GetAt(i);
        for (int j = 0; piece && j < piece->GetSize(); ++j) {
            if (CGeometryArray* a = piece->GetObj(j)) {
                a->SetDataPtr(m_pData);
                a->ChangeBaseSize(s);
            }
        }
    }
}

namespace {

// Asks the processor for the cache line at b, to be written.
[[gnu::always_inline]] inline void FetchLineForWriting(const char* b)
{
#if defined(__GNUC__) && defined(__x86_64__)
    // As in CPointrArray: the instruction stays in a loop that calls out.
    asm volatile("prefetchw %0" : : "m"(*b));
#else
    __builtin_prefetch(b, 1);
#endif
}

// Asks the processor for the cache lines of [p, p + bytes), to be written, four a turn;
// out of line, so that the walk's loop keeps its registers.
[[gnu::noinline]] void FetchForWriting(const void* p, std::size_t bytes)
{
    const char* const end = static_cast<const char*>(p) + bytes;
    // From the start of the line that holds p.
    const char* b = static_cast<const char*>(p) - reinterpret_cast<std::uintptr_t>(p) % 64;
    for (; end - b > 3 * 64; b += 4 * 64) {
        FetchLineForWriting(b);
        FetchLineForWriting(b + 64);
        FetchLineForWriting(b + 128);
        FetchLineForWriting(b + 192);
    }
    for (; b < end; b += 64)
        FetchLineForWriting(b);
}

// The piece's objects take the size list; with `places` also their absolute places,
// as SetAbsVals gives them while CShowAllSizes(shown) holds: an array of that list
// takes them as if the list were shown, whatever its flag. The places of an object's
// grade arrays are worked out once all its points have the list, by when the values
// they read and write, asked for as each array took the list, have arrived.
void SetPieceSizeList(CElement* piece, CSizeList* list, bool places = false, CSizeList* shown = nullptr)
{
    thread_local std::vector<CGradeArray*> graded;
    for (int j = 0; piece && j < piece->GetSize(); ++j) {
        CGeometryArray* a = piece->GetObj(j);
        if (!a)
            continue;
        graded.clear();
        for (int k = 0; k < a->GetSize(); ++k) {
            // The refresh that follows reads every part of a contour point.
            a->PrefetchAhead(k, CPointrArray::kPrefetchDistanceWhole, sizeof(CPointInfo));
            CGeometry* g = a->GetGeometry(k);
            if (!g)
                continue;
            g->SetSizeList(list);
            if (CGradeArray* grade = places ? g->GetGradeArray() : nullptr) {
                if (grade->GetSize() > 0)
                    FetchForWriting(grade->Val(0),
                                    static_cast<std::size_t>(grade->GetSize()) * sizeof(CGradeVal));
                graded.push_back(grade);
            }
        }
        // CGeometry::SetAbsVals of each, with the list's flag given.
        for (CGradeArray* grade : graded)
            grade->SetAbsVals(nullptr, shown && grade->GetSizeList() == shown);
    }
}

// The piece's j-th object when a refresh refreshes it (outlines, seams and internal
// contours), else null.
CContour* RefreshedContour(CElement* piece, int j)
{
    CGeometryArray* a = piece->GetObj(j);
    if (!a)
        return nullptr;
    const ObjectType t = a->GetType();
    if (t != OBJ_CONTOUR_OUTER && t != OBJ_CONTOUR_SEAM && t != OBJ_CONTOUR_INTERNAL)
        return nullptr;
    return static_cast<CContour*>(a);
}

void RefreshPieceContours(CElement* piece, int mark)
{
    for (int j = 0; piece && j < piece->GetSize(); ++j)
        if (CContour* c = RefreshedContour(piece, j)) {
            if (mark)
                c->SetChanged(mark);
            c->Refresh(1);
        }
}

}  // namespace

void CElementArray::SetSizeList(CSizeList* list)
{
    for (int i = 0; i < GetSize(); ++i)
        SetPieceSizeList(GetAt(i), list);
}

std::vector<CContour*> CElementArray::RefreshedContours() const
{
    std::vector<CContour*> contours;
    for (int i = 0; i < GetSize(); ++i) {
        CElement* piece = GetAt(i);
        for (int j = 0; piece && j < piece->GetSize(); ++j)
            if (CContour* c = RefreshedContour(piece, j))
                contours.push_back(c);
    }
    return contours;
}

void CElementArray::RefreshAllContours(int mark) { RefreshContours(RefreshedContours(), mark); }

size_t CElementArray::RefreshThreads(const std::vector<CElement*>& pieces, CSizeList* list,
                                     size_t workPerThread)
{
    size_t objects = 0;
    for (CElement* piece : pieces)
        for (int j = 0; j < piece->GetSize(); ++j)
            if (CGeometryArray* a = piece->GetObj(j))
                objects += static_cast<size_t>(a->GetSize());
    // The grading and the handles take a turn per object and size.
    const size_t work = objects * static_cast<size_t>(std::max(1, list ? list->GetSize() : 0));
    return workPerThread > 0 ? shareout::ThreadsFor(work, workPerThread, pieces.size()) : 1;
}

namespace {

// The pieces of an array, without its empty slots.
std::vector<CElement*> PiecesOf(const CElementArray& array)
{
    std::vector<CElement*> pieces;
    pieces.reserve(static_cast<size_t>(array.GetSize()));
    for (int i = 0; i < array.GetSize(); ++i)
        if (CElement* piece = array.GetAt(i))
            pieces.push_back(piece);
    return pieces;
}

// A piece's document, size list and places, and its refresh. The absolute places are
// worked out with the document's sizes shown, of whose flags they read only the
// list's: taken in the same walk as the size list, as if it were shown, they change
// no flag that the piece's refresh reads.
void PlaceAndRefresh(CElement* piece, CAllData* mapInto, CSizeList* list, CSizeList* shownList, int mark)
{
    if (mapInto)
        piece->SetDataPtr(mapInto);
    SetPieceSizeList(piece, list, true, shownList);
    RefreshPieceContours(piece, mark);
}

}  // namespace

void CElementArray::SizesAndRefresh(CAllData* mapInto, CSizeList* list, int mark, size_t workPerThread)
{
    // Each step of a piece touches that piece's own objects (and their pooled
    // storage) and reads the size list, nothing of another piece: the pieces may be
    // taken in any order, or at once, and leave what the three walks leave. Their
    // ids are handed out in piece order as before (no other step hands out any).
    if (mapInto)
        m_pData = mapInto;
    CSizeList* shownList = m_pData ? m_pData->GetSizeList() : nullptr;
    const std::vector<CElement*> pieces = PiecesOf(*this);
    const size_t threads = RefreshThreads(pieces, list, workPerThread);
    if (threads <= 1) {
        // One walk: each piece's objects are still in the cache for the refresh.
        for (CElement* piece : pieces) {
            if (mapInto)
                mapInto->AddElementToMap(piece);
            PlaceAndRefresh(piece, mapInto, list, shownList, mark);
        }
        return;
    }
    // The ids go into the document's map on this thread while the others start on
    // the pieces: the map takes only ids (and hands out new ones), which nothing of
    // a piece's places or refresh reads.
    std::function<void()> mapIds;
    if (mapInto)
        mapIds = [&pieces, mapInto] {
            for (CElement* piece : pieces)
                mapInto->AddElementToMap(piece);
        };
    shareout::Run(
        pieces.size(), threads,
        [&pieces, mapInto, list, shownList, mark](size_t i) {
            PlaceAndRefresh(pieces[i], mapInto, list, shownList, mark);
        },
        mapIds);
}

// ---- the refresh ahead of a load ----

struct CRefreshAhead::State {
    State(CElementArray& p, CAllData* d, CSizeList* l, int m, Prepare prep)
        : pieces(p), doc(d), list(l), mark(m), prepare(std::move(prep))
    {}

    CElementArray& pieces;
    CAllData* doc;
    CSizeList* list;
    int mark;
    Prepare prepare;
    std::atomic<bool> stop{false};
    std::atomic<int> prepared{0};  // 0 not yet known, 1 the list filled, -1 not
    // Twice the pieces read, plus one once the read is over (or the work stopped).
    std::atomic<int> read{0};
    std::atomic<int> next{0};  // the next piece slot to take
    std::mutex failureLock;
    int failedSlot = INT_MAX;
    std::exception_ptr failure;
    std::thread thread;

    // Places and refreshes the piece in slot i; false after a failure, which the
    // lowest failed slot's keeps and which stops the work.
    bool Take(int i)
    {
        try {
            if (CElement* piece = pieces.GetAt(i))
                PlaceAndRefresh(piece, doc, list, doc ? doc->GetSizeList() : nullptr, mark);
            return true;
        } catch (...) {
            const std::lock_guard<std::mutex> hold(failureLock);
            if (i < failedSlot) {
                failedSlot = i;
                failure = std::current_exception();
            }
            stop = true;
            return false;
        }
    }

    void Work()
    {
        bool filled = false;
        try {
            filled = prepare(stop);
        } catch (...) {
            filled = false;  // a list it could not fill: the load reads its own
        }
        prepared = filled ? 1 : -1;
        prepared.notify_all();
        if (!filled)
            return;
        // The pieces in order, each once its reader is done with it.
        for (;;) {
            if (stop)
                return;
            const int r = read.load(std::memory_order_acquire);
            int i = next.load();
            if (i >= r / 2) {
                if (r % 2 != 0)
                    return;
                read.wait(r);
                continue;
            }
            if (next.compare_exchange_weak(i, i + 1) && !Take(i))
                return;
        }
    }

    void Join()
    {
        if (thread.joinable())
            thread.join();
    }
};

CRefreshAhead::CRefreshAhead(CElementArray& pieces, CAllData* doc, CSizeList* list, int mark, Prepare prepare)
    : m_state(std::make_unique<State>(pieces, doc, list, mark, std::move(prepare)))
{
    try {
        m_state->thread = std::thread([s = m_state.get()] { s->Work(); });
    } catch (const std::system_error&) {
        m_state->prepared = -1;  // no thread: the load goes on as without one
    }
}

CRefreshAhead::~CRefreshAhead() { Stop(); }

bool CRefreshAhead::Prepared()
{
    for (int p; (p = m_state->prepared.load()) == 0;)
        m_state->prepared.wait(0);
    return m_state->prepared.load() > 0;
}

void CRefreshAhead::Stop()
{
    m_state->stop = true;
    m_state->read.fetch_or(1, std::memory_order_release);
    m_state->read.notify_all();
    m_state->Join();
}

void CRefreshAhead::PiecesRead(int n)
{
    m_state->read.store(2 * n, std::memory_order_release);
    m_state->read.notify_one();
}

void CRefreshAhead::Finish(size_t workPerThread)
{
    State& s = *m_state;
    if (s.doc)
        s.pieces.m_pData = s.doc;
    const int count = s.pieces.GetSize();
    s.read.store(2 * count + 1, std::memory_order_release);
    s.read.notify_all();
    const std::vector<CElement*> pieces = PiecesOf(s.pieces);
    // The ahead thread is one of the threads the pieces would be shared out over.
    const size_t threads = std::max<size_t>(2, CElementArray::RefreshThreads(pieces, s.list, workPerThread));
    auto takeLeft = [&s, count] {
        for (int i; !s.stop && (i = s.next.fetch_add(1)) < count;)
            if (!s.Take(i))
                return;
    };
    std::vector<std::thread> helpers;
    for (size_t t = 2; t < threads; ++t) {
        try {
            helpers.emplace_back(takeLeft);
        } catch (const std::system_error&) {
            break;  // fewer threads, the same results
        }
    }
    // The ids, as MapSizeAndRefresh hands them out; a failure here is passed on
    // before any piece's.
    std::exception_ptr idsFailure;
    if (s.doc) {
        try {
            for (CElement* piece : pieces)
                s.doc->AddElementToMap(piece);
        } catch (...) {
            idsFailure = std::current_exception();
            s.stop = true;
        }
    }
    takeLeft();
    for (std::thread& helper : helpers)
        helper.join();
    s.Join();
    if (idsFailure)
        std::rethrow_exception(idsFailure);
    if (s.failure)
        std::rethrow_exception(s.failure);
}

void CElementArray::SetAbsVals()
{
    CShowAllSizes shown(m_pData ? m_pData->GetSizeList() : nullptr);
    for (int i = 0; i < GetSize(); ++i)
        if (CElement* piece = GetAt(i))
            piece->SetAbsVals();
}

void CElementArray::Connect()
{
    for (int i = 0; i < GetSize(); ++i) {
        CElement* piece = GetAt(i);
        if (!piece)
            continue;
        piece->ConnectDarts();
        if (piece->GetImageId() > 0 && m_pData) {
            // The id may name something other than a picture in a damaged file.
            auto* image = dynamic_cast<CImageFile*>(m_pData->GetQRObjectById(piece->GetImageId()));
            piece->SetImage(image);
            if (!image)
                piece->SetImageId(-1);
        }
    }
}

CElement* CElementArray::GetElementByGeom(CGeometry* g)
{
    for (int i = 0; g && i < GetSize(); ++i)
        if (CElement* piece = GetAt(i); piece && piece->GeometryInElement(g))
            return piece;
    return nullptr;
}

CElement* CElementArray::GetElementByGeom(int id)
{
    for (int i = 0; i < GetSize(); ++i)
        if (CElement* piece = GetAt(i); piece && piece->GeometryInElement(id))
            return piece;
    return nullptr;
}

CElement* CElementArray::GetElementByDim(CDimension* d)
{
    if (!d)
        return nullptr;
    CElement* a = GetElementByGeom(d->GetFirstGeom());
    CElement* b = GetElementByGeom(d->GetSecondGeom());
    if (a == b)
        return a;
    if (d->GetType() == OBJ_DIMPARALLEL)
        return a ? a : b;
    return nullptr;
}

int CElementArray::GeomPropChanged(CGeometry* source)
{
    for (int i = 0; i < GetSize(); ++i)
        if (CElement* piece = GetAt(i))
            piece->GeomPropChanged(source);
    RefreshAllContours(1);
    return 1;
}

CGeometry* CElementArray::GetGeomByName(CGenString& name)
{
    for (int i = 0; i < GetSize(); ++i) {
        CElement* piece = GetAt(i);
        for (int j = 0; piece && j < piece->GetSize(); ++j) {
            CGeometryArray* a = piece->GetObj(j);
            for (int k = 0; a && k < a->GetSize(); ++k)
                if (CGeometry* g = a->GetGeometry(k); g && g->GetName() == name)
                    return g;
        }
    }
    return nullptr;
}

void CElementArray::SetElP(CAllData* other)
{
    for (int i = 0; i < GetSize(); ++i)
        if (CElement* piece = GetAt(i))
            piece->SetBag0Ptr(other ? other->GetQRObjectById(piece->GetID()) : nullptr);
}
