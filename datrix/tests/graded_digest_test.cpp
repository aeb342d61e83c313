// Digests of everything a graded document holds after the operations that rebuild
// its grading: the per-size steps, positions and handles of every point, and the
// bytes it stores. The expected digests were taken from a build that is known to
// be right; a change in any of them is a change in results, not in speed.

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <numbers>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "StreamTestUtil.h"
#include "datrix/AllData.h"
#include "datrix/Contour.h"
#include "datrix/DblRect.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "datrix/GradeVal.h"
#include "datrix/VectorT.h"

namespace {

// FNV-1a over the bit patterns of the values fed in.
class Digest {
public:
    void Add(const void* p, size_t n)
    {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i)
            m_h = (m_h ^ b[i]) * 0x100000001b3ULL;
    }
    void Add(double v) { Add(&v, sizeof v); }
    void Add(int v) { Add(&v, sizeof v); }
    uint64_t Value() const { return m_h; }

private:
    uint64_t m_h = 0xcbf29ce484222325ULL;
};

constexpr int kSizes = 7;
constexpr int kBase = 3;

// The contours a document's refresh refreshes (no point groups), piece by piece.
std::vector<CContour*> Contours(CAllData& doc)
{
    std::vector<CContour*> all;
    CElementArray* pieces = doc.GetElementArray();
    for (int i = 0; i < pieces->GetSize(); ++i)
        for (int j = 0; j < pieces->GetAt(i)->GetSize(); ++j)
            if (auto* c = dynamic_cast<CContour*>(pieces->GetAt(i)->GetObj(j));
                c && c->GetType() != OBJ_CONTOUR_POINTGROUP)
                all.push_back(c);
    return all;
}

// Wavy pieces (three unless told; corners every fifth point, grade points every
// fourth, so stretches of curves cross grade points) with an inner open contour;
// every grade point grows unevenly over the size run. With marks, each piece also
// holds a group of graded points, which only the pass over every piece places in
// its sizes. The contours are refreshed on `workers` threads (0: as the
// document's own refresh chooses).
std::unique_ptr<CAllData> MakeGradedDocument(int pieceCount = 3, int workers = 0, bool marks = false)
{
    auto doc = std::make_unique<CAllData>();
    doc->CreateObjects();
    CSizeList* sizes = doc->GetSizeList();
    for (int s = 0; s < kSizes; ++s)
        sizes->AddSize(CGenString("S"), 0, 0, 1);
    sizes->SetBaseSize(sizes->GetAt(kBase));
    sizes->SetVisible(1);
    for (int k = 0; k < pieceCount; ++k) {
        CElement* piece = doc->GetElementArray()->AddNewElem();
        for (ObjectType kind : {OBJ_CONTOUR_OUTER, OBJ_CONTOUR_INTERNAL, OBJ_CONTOUR_POINTGROUP}) {
            const bool group = kind == OBJ_CONTOUR_POINTGROUP;
            if (group && !marks)
                continue;
            auto* c = static_cast<CContour*>(piece->CreateGeomArray(kind));
            const bool outer = kind == OBJ_CONTOUR_OUTER;
            c->SetClosed(outer ? 1 : 0);
            const int n = outer ? 37 + 6 * k : (group ? 6 : 11);
            for (int i = 0; i < n; ++i) {
                const double a = 2 * std::numbers::pi * i / n;
                const double r = (outer ? 30 : 10) + 3 * std::sin(5 * a + k);
                CPointInfo p(50.0 * k + r * std::cos(a), 20.0 * k + r * std::sin(a));
                p.SetCurvePoint(i % 5 != 0);
                p.SetGradePoint(group || i % 4 == 0 || (!outer && i == n - 1));
                CPointType* q = c->AddPoint(&p);
                if (!p.GetGradePoint())
                    continue;
                auto* g = new CGradeArray(sizes);
                for (int s = 0; s < kSizes; ++s) {
                    g->Val(s)->Dx(0.3 * std::cos(a + s) + 0.05 * k);
                    g->Val(s)->Dy(0.2 * std::sin(2 * a - s) - 0.01 * i);
                }
                q->SetGradeArray(g);
            }
        }
        doc->AddElementToMap(piece);
    }
    doc->GetElementArray()->SetAbsVals();
    if (workers > 0)
        RefreshContours(Contours(*doc), 1, workers);
    else
        doc->GetElementArray()->RefreshAllContours(1);
    return doc;
}

Bytes Stored(CAllData& doc, bool compact)
{
    CGenFileMem m;
    m.SetFrmt(compact ? CGenFile::kMagicCompact : CGenFile::kMagicFull);
    EXPECT_EQ(m.Open(nullptr, 2), 1);
    doc.Store(m);
    return Contents(m);
}

std::unique_ptr<CAllData> Loaded(const Bytes& bytes)
{
    auto doc = std::make_unique<CAllData>();
    CGenFileMem m;
    Fill(m, bytes);
    EXPECT_EQ(m.Open(nullptr, 1), 1);
    EXPECT_EQ(doc->Load(m), 1) << doc->GetLoadError();
    return doc;
}

// Every contour point: position, handles, then per size its step, its place and
// that size's handles.
uint64_t GradingDigest(CAllData& doc)
{
    Digest d;
    CSizeList* sizes = doc.GetSizeList();
    CElementArray* pieces = doc.GetElementArray();
    for (int i = 0; i < pieces->GetSize(); ++i) {
        CElement* piece = pieces->GetAt(i);
        for (int j = 0; j < piece->GetSize(); ++j) {
            auto* c = dynamic_cast<CContour*>(piece->GetObj(j));
            if (!c)
                continue;
            for (int k = 0; k < c->GetSize(); ++k) {
                CPointType* p = c->GetPoint(k);
                for (double v : {p->x, p->y, p->z, p->GetVpx(), p->GetVpy(), p->GetVmx(), p->GetVmy()})
                    d.Add(v);
                CGradeArray* g = p->GetGradeArray();
                d.Add(g ? g->GetSize() : -1);
                for (int s = 0; g && s < g->GetSize(); ++s) {
                    const CGradeVal* v = g->Val(s);
                    d.Add(v->Dx());
                    d.Add(v->Dy());
                    d.Add(v->AbsX());
                    d.Add(v->AbsY());
                }
                for (int s = 0; s < sizes->GetSize(); ++s) {
                    const CSizePoint a = p->Abs(sizes->GetAt(s));
                    for (double v : {a.X(), a.Y(), a.Z(), a.GetVpx(), a.GetVpy(), a.GetVmx(), a.GetVmy()})
                        d.Add(v);
                }
            }
        }
    }
    return d.Value();
}

uint64_t BytesDigest(const Bytes& b)
{
    Digest d;
    d.Add(b.data(), b.size());
    return d.Value();
}

}  // namespace

TEST(GradedDocumentDigest, LoadRefreshRebaseTransformAndStoreKeepTheirResults)
{
    std::unique_ptr<CAllData> made = MakeGradedDocument();
    const Bytes full = Stored(*made, false);
    std::unique_ptr<CAllData> doc = Loaded(full);
    CSizeList* sizes = doc->GetSizeList();
    CElementArray* pieces = doc->GetElementArray();

    struct Step {
        const char* what;
        std::function<uint64_t()> digest;
        uint64_t expected;
    } steps[] = {
        {"made", [&] { return GradingDigest(*made); }, 0xf3a7acf207710c31ULL},
        {"stored full", [&] { return BytesDigest(full); }, 0x813b7816396c4fc8ULL},
        {"stored compact", [&] { return BytesDigest(Stored(*made, true)); }, 0x43372205fa7530acULL},
        {"loaded", [&] { return GradingDigest(*doc); }, 0x43fc8acd84a5103bULL},
        {"re-stored", [&] { return BytesDigest(Stored(*doc, false)); }, 0x86bdc788f83d6e5dULL},
        {"two sizes hidden",
         [&] {
             sizes->GetAt(1)->SetVisible(0);
             sizes->GetAt(5)->SetVisible(0);
             pieces->RefreshAllContours(1);
             return GradingDigest(*doc);
         },
         0xc11c410abf4b2a57ULL},
        {"turned about two axes",
         [&] {
             CTransformT t;
             t.Rotate(CVectorT(0.3, 0.0, 0.7, 0.0));
             t.Translate(CVectorT(2.5, -1, 0.5, 0));
             for (int i = 0; i < pieces->GetSize(); ++i)
                 pieces->GetAt(i)->Transform(t);
             pieces->RefreshAllContours(1);
             return GradingDigest(*doc);
         },
         0x93fab4b2d4c74cbULL},
        // A rebase grades every contour in every size afresh, the hidden ones too.
        {"rebased",
         [&] {
             doc->ChangeBaseSize(sizes->GetAt(kSizes - 2));
             return GradingDigest(*doc);
         },
         0xe1d4fbdc580c37f2ULL},
        {"moved with its neighbours",
         [&] {
             auto* c = static_cast<CContour*>(pieces->GetAt(1)->GetObj(0));
             CPointType offset(0.75, -0.5, 0.0);
             c->MovePoint(c->GetPoint(6), offset, 1);
             pieces->RefreshAllContours(1);
             return GradingDigest(*doc);
         },
         0xe367f7e100221c8eULL},
        {"bounds in every size",
         [&] {
             Digest d;
             for (int i = 0; i < pieces->GetSize(); ++i) {
                 const CDblRect r = static_cast<CContour*>(pieces->GetAt(i)->GetObj(0))->GetMinMax();
                 for (double v : {r.CenterX(), r.CenterY(), r.Width(), r.Height()})
                     d.Add(v);
             }
             return d.Value();
         },
         0x4edc7c590d0b9f3dULL},
        {"re-stored after all", [&] { return BytesDigest(Stored(*doc, false)); }, 0x621bea6141f931f7ULL},
    };
    for (const Step& s : steps) {
        const uint64_t got = s.digest();
        EXPECT_EQ(got, s.expected) << s.what << " 0x" << std::hex << got;
    }
}

// Contours graded on several threads come out as on one, visible sizes or not.
TEST(GradedDocumentDigest, ContoursSharedOutOverThreadsGradeAsOnOne)
{
    for (int workers : {2, 3, 8}) {
        std::unique_ptr<CAllData> made = MakeGradedDocument(3, workers);
        EXPECT_EQ(GradingDigest(*made), 0xf3a7acf207710c31ULL) << workers;
        std::unique_ptr<CAllData> doc = Loaded(Stored(*made, false));
        CSizeList* sizes = doc->GetSizeList();
        sizes->GetAt(1)->SetVisible(0);
        sizes->GetAt(5)->SetVisible(0);
        RefreshContours(Contours(*doc), 1, workers);
        EXPECT_EQ(GradingDigest(*doc), 0xc11c410abf4b2a57ULL) << workers;
    }
}

// A load large enough to share its walks over the pieces and its grading out over
// threads (where the machine has several cores) leaves what one thread's refresh
// of the same contours leaves.
TEST(GradedDocumentDigest, ALargeLoadGradesAsOneThread)
{
    std::unique_ptr<CAllData> doc = Loaded(Stored(*MakeGradedDocument(80, 0, true), false));
    const uint64_t loaded = GradingDigest(*doc);
    {
        CShowAllSizes shown(doc->GetSizeList());
        for (int i = 0; i < doc->GetElementArray()->GetSize(); ++i)
            doc->GetElementArray()->GetAt(i)->SetAbsVals();
    }
    RefreshContours(Contours(*doc), 1, 1);
    EXPECT_EQ(GradingDigest(*doc), loaded);
}

TEST(GradedDocumentDigest, PiecesOneByOneOrOnThreadsGiveWhatTheThreeWalksGive)
{
    const Bytes full = Stored(*MakeGradedDocument(), false);
    // A loaded document with a size hidden (or the whole list), graded buttons (which only the
    // absolute places reach; one with fewer values than sizes, which taking the list
    // grows) and the pieces turned: the refresh has new places and handles to work
    // out in every size.
    auto refreshed = [&](int how, int listShown) {
        std::unique_ptr<CAllData> doc = Loaded(full);
        CSizeList* sizes = doc->GetSizeList();
        CElementArray* pieces = doc->GetElementArray();
        sizes->GetAt(2)->SetVisible(0);
        sizes->SetVisible(listShown);
        auto* buttons = static_cast<CContour*>(pieces->GetAt(1)->CreateGeomArray(OBJ_CONTOUR_POINTGROUP));
        CPointType* button = buttons->AddPoint(nullptr);
        auto* g = new CGradeArray();
        for (int s = 0; s < kSizes; ++s)
            g->Add(CGradeVal(0.1 * s, -0.2 * s));
        button->SetGradeArray(g);
        auto* shortGrade = new CGradeArray();
        for (int s = 0; s < 3; ++s)
            shortGrade->Add(CGradeVal(-0.3, 0.1 * s));
        buttons->AddPoint(nullptr)->SetGradeArray(shortGrade);
        CTransformT t;
        t.Rotate(CVectorT(0.0, 0.0, 0.4, 0.0));
        for (int i = 0; i < pieces->GetSize(); ++i)
            pieces->GetAt(i)->Transform(t);
        // The last two ways also map the pieces afresh.
        if (how >= 3) {
            doc->GetMap().RemoveAll();
            pieces->ResetIDs();
            doc->SetLastId(CAllData::kFirstLastId);
        }
        switch (how) {
        case 0:
            pieces->SetSizeList(sizes);
            pieces->SetAbsVals();
            pieces->RefreshAllContours(1);
            break;
        case 1: pieces->SetSizesAndRefresh(sizes, 1); break;
        case 2: pieces->SetSizesAndRefresh(sizes, 1, 1); break;  // a thread per piece
        case 3: pieces->MapSizeAndRefresh(doc.get(), sizes, 1); break;
        default: pieces->MapSizeAndRefresh(doc.get(), sizes, 1, 1); break;
        }
        // Every object's id, and whether the map finds it by it.
        Digest ids;
        for (int i = 0; i < pieces->GetSize(); ++i)
            for (int j = 0; j < pieces->GetAt(i)->GetSize(); ++j) {
                CGeometryArray* a = pieces->GetAt(i)->GetObj(j);
                ids.Add(a->GetID());
                for (int k = 0; k < a->GetSize(); ++k) {
                    CGeometry* g = a->GetGeometry(k);
                    ids.Add(g->GetID());
                    ids.Add(doc->GetQRObjectById(g->GetID()) == g ? 1 : 0);
                }
            }
        ids.Add(doc->GetLastId());
        return std::pair{GradingDigest(*doc), ids.Value()};
    };
    for (int listShown : {1, 0}) {
        SCOPED_TRACE(listShown);
        const auto walks = refreshed(0, listShown);
        EXPECT_NE(walks.first, GradingDigest(*Loaded(full)));
        EXPECT_EQ(refreshed(1, listShown), walks);
        EXPECT_EQ(refreshed(2, listShown), walks);
        const auto mapped = refreshed(3, listShown);
        EXPECT_EQ(mapped.first, walks.first);
        EXPECT_NE(mapped.second, walks.second);  // new ids
        EXPECT_EQ(refreshed(4, listShown), mapped);
    }
}

// Sizes in which both ends of a chord keep their places (no steps there, or none at
// all for some grade points) turn the points between them alike: those sizes grade
// as every other does.
TEST(GradedDocumentDigest, SizesWhereGradePointsStayPutGradeAsTheOthers)
{
    std::unique_ptr<CAllData> made = MakeGradedDocument();
    CElementArray* pieces = made->GetElementArray();
    int graded = 0;
    for (int i = 0; i < pieces->GetSize(); ++i)
        for (int j = 0; j < pieces->GetAt(i)->GetSize(); ++j) {
            CGeometryArray* a = pieces->GetAt(i)->GetObj(j);
            for (int k = 0; k < a->GetSize(); ++k) {
                CGradeArray* g = a->GetGeometry(k)->GetGradeArray();
                if (!g)
                    continue;
                // Every third grade point stays put in every size, the others in the
                // two sizes at either end of the run.
                const bool still = graded++ % 3 == 0;
                for (int s = 0; s < g->GetSize(); ++s)
                    if (still || s < 2 || s >= kSizes - 2) {
                        g->Val(s)->Dx(0.0);
                        g->Val(s)->Dy(0.0);
                    }
            }
        }
    pieces->SetAbsVals();
    pieces->RefreshAllContours(1);
    EXPECT_EQ(GradingDigest(*made), 0x3d3e7594e55ef054ULL);
    std::unique_ptr<CAllData> doc = Loaded(Stored(*made, false));
    EXPECT_EQ(GradingDigest(*doc), 0x809311d8d0131d43ULL);
}

namespace {

// What a load leaves: whether it loaded and its error text, every graded place and
// handle, the bytes it stores again (ids and sizes among them) and the last id.
struct LoadOutcome {
    int ok = 0;
    std::string error;
    uint64_t grading = 0;
    uint64_t stored = 0;
    int lastId = 0;
    bool operator==(const LoadOutcome&) const = default;
};

std::ostream& operator<<(std::ostream& os, const LoadOutcome& o)
{
    return os << o.ok << " '" << o.error << "' 0x" << std::hex << o.grading << " 0x" << o.stored << std::dec
              << " " << o.lastId;
}

// A load of bytes (the full-format header first), from memory or from a file, with
// the pieces refreshed while the rest is read (ahead) or after the whole stream.
LoadOutcome LoadOutcomeOf(const Bytes& bytes, bool ahead, const TempDir* fromFile = nullptr)
{
    auto doc = std::make_unique<CAllData>();
    doc->SetRefreshAheadBytes(ahead ? 0 : ULONG_MAX);
    LoadOutcome o;
    if (fromFile) {
        // The same path for every load: a document keeps (and stores) its path.
        const std::string path = fromFile->File("document.dat");
        WriteAll(path, bytes);
        double version = 0;
        o.ok = doc->Load(path.c_str(), version);
    } else {
        CGenFileMem m;
        Fill(m, bytes);
        if (m.Open(nullptr, 1) != 1)
            return o;
        o.ok = doc->Load(m);
    }
    o.error = doc->GetLoadError();
    if (o.ok) {
        o.grading = GradingDigest(*doc);
        o.stored = BytesDigest(Stored(*doc, false));
        o.lastId = doc->GetLastId();
    }
    return o;
}

}  // namespace

// A load that places and refreshes the pieces on a second thread while it reads the
// rest of the stream (large loads do, from memory or a file) keeps the pinned results, and so does any
// stream of records in another order or number, or cut short, or with stray bytes
// that look like the size list's place: each loads as it does with the refresh
// after the read, to the same results or the same error.
TEST(GradedDocumentDigest, ARefreshAheadOfTheReadLoadsAsOneAfterIt)
{
    std::unique_ptr<CAllData> made = MakeGradedDocument(12, 0, true);
    const Bytes full = Stored(*MakeGradedDocument(), false);
    {
        auto doc = std::make_unique<CAllData>();
        doc->SetRefreshAheadBytes(0);
        CGenFileMem m;
        Fill(m, full);
        ASSERT_EQ(m.Open(nullptr, 1), 1);
        ASSERT_EQ(doc->Load(m), 1) << doc->GetLoadError();
        EXPECT_EQ(GradingDigest(*doc), 0x43fc8acd84a5103bULL);
        EXPECT_EQ(BytesDigest(Stored(*doc, false)), 0x86bdc788f83d6e5dULL);
    }
    const Bytes stored = Stored(*made, false);
    // Another size list: the same count, another base and other names and ids.
    CSizeList other;
    for (int s = 0; s < kSizes; ++s) {
        other.AddSize(CGenString("T"), 0, 0, 1);
        other.GetAt(s)->SetID(900 + s);
    }
    other.SetBaseSize(other.GetAt(1));
    // Records written as Store writes them (after the header).
    auto records = [&](const std::function<void(CGenFileMem&)>& write) {
        CGenFileMem m;
        m.SetFrmt(CGenFile::kMagicFull);
        EXPECT_EQ(m.Open(nullptr, 2), 1);
        m << OBJ_ALLDATA;
        write(m);
        return Contents(m);
    };
    CElementArray& pieces = *made->GetElementArray();
    CSizeList& sizes = *made->GetSizeList();
    auto sizesAfterHeader = [](CGenFileMem& m, CSizeList& list) {
        m << OBJ_HDR_306 << 0 << OBJ_SIZELIST << list;
    };
    const Bytes piecesThenSizes = records([&](CGenFileMem& m) {
        m << OBJ_ELEMENTARRAY << pieces;
        sizesAfterHeader(m, sizes);
        m << OBJ_END;
    });
    auto cut = [](const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + static_cast<long>(n)); };
    auto plus = [](Bytes b, const Bytes& more) {
        b.insert(b.end(), more.begin(), more.end());
        return b;
    };
    CGenFileMem strayList;
    strayList.SetFrmt(CGenFile::kMagicFull);
    ASSERT_EQ(strayList.Open(nullptr, 2), 1);
    sizesAfterHeader(strayList, other);
    const Bytes strayWithHead = Contents(strayList);
    const Bytes stray(strayWithHead.begin() + static_cast<long>(kHeadFull.size()), strayWithHead.end());
    const Bytes noSizes = records([&](CGenFileMem& m) { m << OBJ_ELEMENTARRAY << pieces << OBJ_END; });
    CElement* last = pieces.GetAt(pieces.GetSize() - 1);
    // The size list's record across a file stream's block of 64 KiB: header values
    // before it up to the block's end.
    const Bytes acrossBlocks = records([&](CGenFileMem& m) {
        m << OBJ_ELEMENTARRAY << pieces;
        const unsigned long block = 1ul << 16;
        const unsigned long target = (m.GetLength() + 200 + block - 1) / block * block - 60;
        while (m.GetLength() + 8 < target)
            m << OBJ_HDR_303 << 1;
        sizesAfterHeader(m, sizes);
        m << OBJ_END;
    });
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"as stored", stored},
        {"a second size list after the first", records([&](CGenFileMem& m) {
             m << OBJ_ELEMENTARRAY << pieces;
             sizesAfterHeader(m, sizes);
             sizesAfterHeader(m, other);
             m << OBJ_END;
         })},
        {"the size list before the pieces", records([&](CGenFileMem& m) {
             sizesAfterHeader(m, sizes);
             m << OBJ_ELEMENTARRAY << pieces << OBJ_END;
         })},
        {"no header value before the size list", records([&](CGenFileMem& m) {
             m << OBJ_ELEMENTARRAY << pieces << OBJ_SIZELIST << sizes << OBJ_END;
         })},
        {"two piece records", records([&](CGenFileMem& m) {
             m << OBJ_ELEMENTARRAY << pieces;
             sizesAfterHeader(m, sizes);
             m << OBJ_ELEMENTARRAY << pieces << OBJ_END;
         })},
        {"another size list after the end", plus(piecesThenSizes, stray)},
        {"a size list after the end only", plus(noSizes, stray)},
        {"the size list's place inside a piece", records([&](CGenFileMem& m) {
             const std::array<int, 5> values = {OBJ_HDR_306, 0, OBJ_SIZELIST, 7, 0};
             for (int v = 0; v < 5; ++v)
                 last->SetValue(v, values[static_cast<size_t>(v)]);
             m << OBJ_ELEMENTARRAY << pieces << OBJ_END;
             for (int v = 0; v < 5; ++v)
                 last->SetValue(v, 0);
         })},
        {"a damaged size list",
         plus(cut(noSizes, noSizes.size() - 4),
              Cat({I32(OBJ_HDR_306), I32(0), I32(OBJ_SIZELIST), I32(OBJ_SIZELIST), I32(1), I32(0), I32(5)}))},
        {"the size list across a file's blocks", acrossBlocks},
        {"cut in the pieces", cut(stored, stored.size() / 2)},
        {"cut in the size list", cut(piecesThenSizes, piecesThenSizes.size() - 40)},
        {"cut before the end", cut(stored, stored.size() - 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LoadOutcome after = LoadOutcomeOf(c.bytes, false);
        EXPECT_EQ(LoadOutcomeOf(c.bytes, true), after);
        const TempDir dir;
        const LoadOutcome fileAfter = LoadOutcomeOf(c.bytes, false, &dir);
        EXPECT_EQ(LoadOutcomeOf(c.bytes, true, &dir), fileAfter);
    }
    EXPECT_EQ(LoadOutcomeOf(stored, false).ok, 1);
}
