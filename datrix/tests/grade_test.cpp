#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "GeomTestUtil.h"
#include "datrix/AllData.h"
#include "datrix/GradeVal.h"
#include "datrix/PointType.h"

namespace {

const char* const kEndMissing = "End object missing in object type";

// n visible sizes named 0, 1, ... with the base at index base (-1: none).
void MakeSizes(CSizeList& list, int n, int base)
{
    for (int i = 0; i < n; ++i)
        list.AddSize(std::to_string(i).c_str(), 0, 0, 1);
    list.SetBaseSize(base >= 0 ? list.GetAt(base) : nullptr);
    list.SetVisible(1);
}

// A grade array on list with the given steps, owned by owner.
void Grade(CPointType& owner, CSizeList& list, const std::vector<std::pair<double, double>>& steps)
{
    owner.SetGradeArray(new CGradeArray(&list));
    for (size_t i = 0; i < steps.size(); ++i) {
        owner.GetGradeArray()->Val(int(i))->Dx(steps[i].first);
        owner.GetGradeArray()->Val(int(i))->Dy(steps[i].second);
    }
}

std::vector<std::string> Names(CSizeList& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.GetSize(); ++i)
        out.push_back(static_cast<char*>(list.GetAt(i)->GetName()));
    return out;
}

}  // namespace

TEST(Grading, StepsAddUpFromTheBaseOutwards)
{
    // Five sizes, base 2; the base's own step (9, 9) is ignored everywhere.
    CSizeList list;
    MakeSizes(list, 5, 2);
    CPointType p(10.0, 20.0, 0.0);
    Grade(p, list, {{-1, -0.5}, {-2, 0}, {9, 9}, {1.5, 0.5}, {0.5, 1}});
    struct Case {
        int size;
        double offX, offY;
    } cases[] = {{0, -3, -0.5}, {1, -2, 0}, {2, 0, 0}, {3, 1.5, 0.5}, {4, 2, 1.5}};
    ASSERT_EQ(p.GetGradeArray()->SetAbsVals(), 1);
    for (const Case& c : cases) {
        CPointType off(7, 7, 7);
        EXPECT_EQ(p.GetGradeArray()->GetDeltaBySize(list.GetAt(c.size), off), 1);
        EXPECT_EQ(off.x, c.offX) << c.size;
        EXPECT_EQ(off.y, c.offY) << c.size;
        EXPECT_EQ(off.z, 0.0) << c.size;
        const CGradeVal* v = p.GetGradeArray()->Val(c.size);
        EXPECT_EQ(v->AbsX(), 10.0 + c.offX) << c.size;
        EXPECT_EQ(v->AbsY(), 20.0 + c.offY) << c.size;
        EXPECT_EQ(v->AbsZ(), 0.0);
    }
}

TEST(Grading, ThreeSizeCases)
{
    struct Case {
        int base;
        std::vector<std::pair<double, double>> steps;
        double abs0x, abs2x;
    } cases[] = {
        {1, {{-1, 0}, {100, 0}, {2, 0}}, -1, 2},  // base in the middle: d0 and d2
        {0, {{100, 0}, {1, 0}, {2, 0}}, 0, 3},    // base first: size 2 at d1 + d2
        {2, {{-1, 0}, {-2, 0}, {100, 0}}, -3, 0},
    };
    for (const Case& c : cases) {
        CSizeList list;
        MakeSizes(list, 3, c.base);
        CPointType p(0, 0, 0);
        Grade(p, list, c.steps);
        p.SetAbsVals();
        EXPECT_EQ(p.GetGradeArray()->Val(0)->AbsX(), c.abs0x) << c.base;
        EXPECT_EQ(p.GetGradeArray()->Val(2)->AbsX(), c.abs2x) << c.base;
    }
}

TEST(Grading, PreconditionsReportZeroAndChangeNothing)
{
    CSizeList list;
    MakeSizes(list, 3, 1);
    CPointType p(5, 5, 0);
    Grade(p, list, {{1, 1}, {0, 0}, {2, 2}});
    CGradeArray& g = *p.GetGradeArray();

    list.SetVisible(0);
    EXPECT_EQ(g.SetAbsVals(), 0);
    EXPECT_EQ(g.Val(2)->AbsX(), 0.0);
    list.SetVisible(1);

    CPointType untouched(4, 4, 4);
    EXPECT_EQ(g.GetDeltaBySize(nullptr, untouched), 0);
    CSizeT outside;
    outside.SetIndex(3);
    EXPECT_EQ(g.GetDeltaBySize(&outside, untouched), 0);
    outside.SetIndex(-1);
    EXPECT_EQ(g.GetDeltaBySize(&outside, untouched), 0);
    EXPECT_EQ(untouched.x, 4.0);

    list.SetBaseSize(nullptr);
    EXPECT_EQ(g.SetAbsVals(), 0);
    EXPECT_EQ(g.GetDeltaBySize(list.GetAt(0), untouched), 0);

    CGradeArray orphan(&list);  // no owner
    list.SetBaseSize(list.GetAt(0));
    EXPECT_EQ(orphan.SetAbsVals(), 0);
    CGradeArray noList;
    noList.SetNumSizes(2);
    EXPECT_EQ(noList.SetAbsVals(&p), 0);
    EXPECT_EQ(noList.GetOwner(), &p);
    // Nothing to do, and nothing breaks.
    noList.DeltasFromAbs();
    noList.BaseSizeChanged();
}

TEST(Grading, DeltasFromAbsReproducesTheSteps)
{
    CSizeList list;
    MakeSizes(list, 5, 2);
    CPointType p(3, 4, 0);
    Grade(p, list, {{-1, -0.5}, {-2, 0}, {9, 9}, {1.5, 0.5}, {0.5, 1}});
    p.SetAbsVals();
    CGradeArray& g = *p.GetGradeArray();
    for (int i = 0; i < 5; ++i)
        g.Val(i)->Dx(-100), g.Val(i)->Dy(-100);
    g.DeltasFromAbs();
    const double expect[5][2] = {{-1, -0.5}, {-2, 0}, {-100, -100}, {1.5, 0.5}, {0.5, 1}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(g.Val(i)->Dx(), expect[i][0]) << i;
        EXPECT_DOUBLE_EQ(g.Val(i)->Dy(), expect[i][1]) << i;
    }
}

TEST(Grading, BaseSizeChangedRebasesTheSteps)
{
    CSizeList list;
    MakeSizes(list, 3, 0);
    CPointType p(0, 0, 0);
    Grade(p, list, {{0, 0}, {1, 0}, {1, 0.5}});
    p.SetAbsVals();
    // The document moves the point to its position in the new base and re-bases.
    list.SetBaseSize(list.GetAt(2));
    p.Set(2, 0.5, 0);
    p.GetGradeArray()->BaseSizeChanged();
    CGradeArray& g = *p.GetGradeArray();
    EXPECT_EQ(g.Val(1)->Dx(), -1.0);
    EXPECT_EQ(g.Val(1)->Dy(), -0.5);
    EXPECT_EQ(g.Val(0)->Dx(), -1.0);
    EXPECT_EQ(g.Val(0)->AbsX(), 0.0);
    EXPECT_EQ(g.Val(1)->AbsX(), 1.0);
    EXPECT_EQ(g.Val(2)->AbsY(), 0.5);
}

TEST(Grading, TransformMovesAbsolutePointsAndRederivesSteps)
{
    CSizeList list;
    MakeSizes(list, 2, 0);
    CPointType p(1, 1, 0);
    Grade(p, list, {{0, 0}, {1, 2}});
    p.SetAbsVals();
    CTransformT t;
    t.Scale(CVectorT(2, 2, 1, 0));
    p.GetGradeArray()->Transform(t);
    EXPECT_EQ(p.GetGradeArray()->Val(1)->AbsX(), 4.0);
    EXPECT_EQ(p.GetGradeArray()->Val(1)->Dx(), 2.0);
    EXPECT_EQ(p.GetGradeArray()->Val(1)->Dy(), 4.0);
}

TEST(GradeArray, CopyingAndSizing)
{
    CSizeList list;
    MakeSizes(list, 3, 1);
    CPointType owner;
    CGradeArray a(&list);
    a.SetOwner(&owner);
    ASSERT_EQ(a.GetSize(), 3);
    a.Val(2)->Dx(5.0);
    a.Val(2)->SetAbs(1, 2, 3);

    CGradeArray b(a);
    EXPECT_EQ(b.GetOwner(), nullptr);
    EXPECT_EQ(b.GetSizeList(), &list);
    EXPECT_NE(b.Val(2), a.Val(2));
    EXPECT_EQ(b.Val(2)->Dx(), 5.0);
    EXPECT_EQ(b.Val(2)->AbsY(), 2.0);
    CGradeArray fromNull(static_cast<const CGradeArray*>(nullptr));
    EXPECT_EQ(fromNull.GetSize(), 0);

    // Equal counts: value by value, the values stay the same objects.
    CGradeArray c(&list);
    CGradeVal* kept = c.Val(0);
    c = a;
    EXPECT_EQ(c.Val(0), kept);
    EXPECT_EQ(c.Val(2)->Dx(), 5.0);
    EXPECT_EQ(c.GetOwner(), nullptr);
    // Different counts: rebuilt.
    CGradeArray d;
    d.SetNumSizes(1);
    d = a;
    EXPECT_EQ(d.GetSize(), 3);
    EXPECT_EQ(d.Val(2)->Dx(), 5.0);

    // The list grows the array, never shrinks it.
    list.AddSize("3", 0, 0, 1);
    EXPECT_EQ(a.SetSizeList(&list), 1);
    EXPECT_EQ(a.GetSize(), 4);
    EXPECT_EQ(a.Val(3)->Dx(), 0.0);
    CSizeList small;
    MakeSizes(small, 1, 0);
    EXPECT_EQ(a.SetSizeList(&small), 1);
    EXPECT_EQ(a.GetSize(), 4);
    EXPECT_EQ(a.GetSizeList(), &small);
    EXPECT_EQ(a.SetSizeList(nullptr), 0);
    EXPECT_EQ(a.GetSizeList(), &small);

    CGradeVal v(1.5, -2.5);
    v.SetAbs(7, 8, 9);
    v.Dz(3);
    v.Place().SetVmy(4);
    CGradeVal w(&v);
    EXPECT_EQ(w.Dz(), 3.0);
    EXPECT_EQ(w.AbsZ(), 9.0);
    EXPECT_EQ(w.Place().GetVmy(), 4.0);
    CGradeVal x;
    x = v;  // x and y only
    EXPECT_EQ(x.Dx(), 1.5);
    EXPECT_EQ(x.AbsY(), 8.0);
    EXPECT_EQ(x.Dz(), 0.0);
    EXPECT_EQ(x.Place().GetVmy(), 0.0);
}

TEST(GradeArray, RecordInBothFormats)
{
    CGradeArray g;
    g.SetID(42);
    g.Add(CGradeVal(0.1, -2.0));
    g.Add(CGradeVal(1.5, 0.25));
    for (bool compact : {false, true}) {
        const Bytes record =
            Cat({I32(375), I32(42), I32(999), I16(2), I32(380), Dbl(compact, 0.1), Dbl(compact, -2.0),
                 I32(380), Dbl(compact, 1.5), Dbl(compact, 0.25), I32(999)});
        EXPECT_EQ(Written(compact, [&](CGenFile& f) { f << g; }), record) << compact;
        ReadStream r(compact, record);
        CGradeArray back;
        r.f() >> back;
        EXPECT_EQ(back.GetID(), 42);
        ASSERT_EQ(back.GetSize(), 2);
        // A compact stream keeps only float precision.
        EXPECT_EQ(back.Val(0)->Dx(), compact ? double(0.1f) : 0.1);
        EXPECT_EQ(back.Val(1)->Dy(), 0.25);
        EXPECT_EQ(r.Left(), 0u);
    }
}

TEST(GradeArray, ValuesKeepTheirNumbersThroughReadsCopiesAndGrowth)
{
    // Values made in one go (the list's sizes), one added, then a record read over
    // them, copies of both kinds and a growth: every value keeps its own numbers.
    CSizeList list;
    MakeSizes(list, 2, 0);
    CGradeArray g(&list);
    g.Val(1)->Dx(4.0);
    g.Add(CGradeVal(5.0, 6.0));
    CGradeArray copy(g);
    ASSERT_EQ(copy.GetSize(), 3);
    EXPECT_EQ(copy.Val(1)->Dx(), 4.0);
    EXPECT_EQ(copy.Val(2)->Dy(), 6.0);

    const Bytes record = Cat({I32(375), I32(7), I32(999), I16(3), I32(380), F64(1), F64(2), I32(380), F64(3),
                              F64(4), I32(380), F64(5), F64(6), I32(999)});
    for (int reads = 0; reads < 2; ++reads) {
        ReadStream r(false, record);
        r.f() >> g;
        ASSERT_EQ(g.GetSize(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(g.Val(i)->Dx(), 2.0 * i + 1) << i;
            EXPECT_EQ(g.Val(i)->Dy(), 2.0 * i + 2) << i;
            EXPECT_EQ(g.Val(i)->AbsX(), 0.0) << i;
        }
    }
    g.Val(0)->SetAbs(8, 9, 1);
    CGradeArray smaller;
    smaller.SetNumSizes(1);
    smaller = g;
    EXPECT_EQ(smaller.Val(0)->AbsZ(), 1.0);
    EXPECT_NE(smaller.Val(0), g.Val(0));
    list.AddSize("2", 0, 0, 1);
    list.AddSize("3", 0, 0, 1);
    EXPECT_EQ(smaller.SetSizeList(&list), 1);
    EXPECT_EQ(smaller.GetSize(), 4);
    smaller = copy;  // a different count again: rebuilt
    EXPECT_EQ(smaller.GetSize(), 3);
    EXPECT_EQ(smaller.Val(2)->Dx(), 5.0);
}

TEST(GradeArray, PooledStorageKeepsEveryArrayApart)
{
    // Arrays and blocks of values of the pooled counts and beyond, grown one value
    // at a time, hold their own numbers; a freed array's block serves the next
    // array of its count; threads that make and free arrays at once share nothing.
    std::vector<std::unique_ptr<CGradeArray>> made;
    for (int n : {1, 7, 20, 64, 65, 130}) {
        auto g = std::make_unique<CGradeArray>();
        for (int i = 0; i < n; ++i)
            g->Add(CGradeVal(n, i));
        made.push_back(std::move(g));
    }
    for (const auto& g : made)
        for (int i = 0; i < g->GetSize(); ++i) {
            ASSERT_EQ(g->Val(i)->Dx(), g->GetSize());
            ASSERT_EQ(g->Val(i)->Dy(), i);
        }

    auto first = std::make_unique<CGradeArray>();
    first->SetNumSizes(20);
    const CGradeVal* block = first->Val(0);
    const CGradeArray* object = first.get();
    first.reset();
    CGradeArray* next = new CGradeArray();
    next->SetNumSizes(20);
    EXPECT_EQ(next, object);
    EXPECT_EQ(next->Val(0), block);
    EXPECT_EQ(next->Val(19)->AbsX(), 0.0);
    delete next;

    constexpr int kThreads = 4, kArrays = 2000;
    std::vector<std::vector<CGradeArray*>> perThread(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&perThread, t] {
            std::vector<CGradeArray*>& mine = perThread[static_cast<size_t>(t)];
            for (int i = 0; i < kArrays; ++i) {
                auto* g = new CGradeArray();
                g->SetNumSizes(3 + i % 3);
                g->Val(2)->SetDelta(t, i, 0.0);
                mine.push_back(g);
                if (i % 4 == 3) {
                    delete mine[mine.size() - 2];
                    mine.erase(mine.end() - 2);
                }
            }
        });
    for (std::thread& th : threads)
        th.join();
    std::set<const void*> seen;
    for (int t = 0; t < kThreads; ++t)
        for (CGradeArray* g : perThread[static_cast<size_t>(t)]) {
            EXPECT_TRUE(seen.insert(g).second);
            EXPECT_TRUE(seen.insert(g->Val(0)).second);
            EXPECT_EQ(g->Val(2)->Dx(), t);
        }
    // Freed by another thread than the one that made them.
    for (auto& mine : perThread)
        for (CGradeArray* g : mine)
            delete g;
}

TEST(GradeArray, FreedStorageIsReusedInAddressOrder)
{
    // Arrays freed in a scrambled order by a thread that then ends: a new thread's
    // arrays take the free storage lowest address first, as from fresh memory. So
    // for short size runs and for the longest a pattern may have (whose blocks move
    // between a thread and the pool a few at a time).
    constexpr int kArrays = 1000;
    for (const int count : {37, 211, 600}) {  // counts no other test uses
        SCOPED_TRACE(count);
        std::set<const void*> freed;
        std::thread([&freed, count] {
            std::vector<CGradeArray*> made;
            for (int i = 0; i < kArrays; ++i) {
                made.push_back(new CGradeArray());
                made.back()->SetNumSizes(count);
            }
            for (int i = 0; i < kArrays; ++i) {
                CGradeArray*& g = made[static_cast<size_t>(i * 389 % kArrays)];
                freed.insert(g->Val(0));
                delete g;
                g = nullptr;
            }
        }).join();
        std::vector<const void*> again;
        std::thread([&again, count] {
            std::vector<std::unique_ptr<CGradeArray>> made;
            for (int i = 0; i < kArrays; ++i) {
                made.push_back(std::make_unique<CGradeArray>());
                made.back()->SetNumSizes(count);
                again.push_back(made.back()->Val(0));
            }
        }).join();
        for (size_t i = 1; i < again.size(); ++i)
            ASSERT_LT(again[i - 1], again[i]) << i;
        // No freed block below the last one taken was passed over.
        const std::set<const void*> taken(again.begin(), again.end());
        size_t reused = 0;
        for (const void* f : freed) {
            if (f < again.back()) {
                EXPECT_TRUE(taken.count(f)) << f;
            }
            reused += taken.count(f);
        }
        EXPECT_GT(reused, static_cast<size_t>(kArrays) / 2);
    }
}

TEST(GradeArray, ThreadsFillingFreshStorageAtOnceShareItOut)
{
    // Several threads need new blocks of one size at the same moment: each slot goes
    // to one of them, and once all are freed a thread takes them back lowest first.
    constexpr int kThreads = 4, kArrays = 800, kCount = 41;  // a count no other test uses
    std::vector<std::vector<CGradeArray*>> perThread(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&perThread, t] {
            for (int i = 0; i < kArrays; ++i) {
                auto* g = new CGradeArray();
                g->SetNumSizes(kCount);
                g->Val(kCount - 1)->SetDelta(t, i, 0.0);
                perThread[static_cast<size_t>(t)].push_back(g);
            }
        });
    for (std::thread& th : threads)
        th.join();
    std::set<const void*> freed;
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kArrays; ++i) {
            CGradeArray* g = perThread[static_cast<size_t>(t)][static_cast<size_t>(i)];
            EXPECT_EQ(g->Val(kCount - 1)->Dx(), t);
            EXPECT_EQ(g->Val(kCount - 1)->Dy(), i);
            EXPECT_TRUE(freed.insert(g->Val(0)).second);
            delete g;
        }
    std::vector<const void*> again;
    std::thread([&again] {
        std::vector<std::unique_ptr<CGradeArray>> made;
        for (int i = 0; i < kThreads * kArrays; ++i) {
            made.push_back(std::make_unique<CGradeArray>());
            made.back()->SetNumSizes(kCount);
            again.push_back(made.back()->Val(0));
        }
    }).join();
    for (size_t i = 1; i < again.size(); ++i)
        ASSERT_LT(again[i - 1], again[i]) << i;
    const std::set<const void*> taken(again.begin(), again.end());
    for (const void* f : freed) {
        if (f < again.back()) {
            EXPECT_TRUE(taken.count(f)) << f;
        }
    }
}

TEST(GradeArray, BlocksTakenAtOnceAreThoseTakenOneByOne)
{
    // A thread that takes many blocks at once gets the ones that as many single
    // takes give, in that order, lowest address first; an array made in one of those
    // slots with one of those blocks frees both as any array.
    constexpr int kBlocks = 300, kCount = 53;  // a count no other test uses
    const auto taken = [](bool atOnce) {
        std::vector<void*> blocks(kBlocks);
        std::thread([&blocks, atOnce] {
            if (atOnce) {
                CGradeValBlocks::TakeMany(kCount, blocks.data(), kBlocks);
            } else {
                for (void*& b : blocks)
                    b = CGradeValBlocks::Take(kCount);
            }
            for (int i = 0; i < kBlocks; ++i)
                CGradeValBlocks::Give(blocks[static_cast<size_t>(i * 7 % kBlocks)], kCount);
        }).join();
        return blocks;
    };
    taken(true);  // the pool's blocks made
    const std::vector<void*> one = taken(false), many = taken(true);
    EXPECT_EQ(many, one);
    for (size_t i = 1; i < many.size(); ++i)
        ASSERT_LT(many[i - 1], many[i]) << i;

    CSizeList list;
    MakeSizes(list, kCount, 0);
    std::vector<void*> slots(2), blocks(2);
    CGradeArray::TakeSlots(slots.data(), 2);
    CGradeValBlocks::TakeMany(kCount, blocks.data(), 2);
    EXPECT_NE(slots[0], slots[1]);
    for (int k = 0; k < 2; ++k) {
        std::unique_ptr<CGradeArray> g(::new (slots[static_cast<size_t>(k)])
                                           CGradeArray(blocks[static_cast<size_t>(k)], kCount));
        EXPECT_EQ(g->GetSize(), 0);
        EXPECT_EQ(g->GetAutoDelete(), 0);
        g->SetNumSizes(kCount);  // in the block it holds
        EXPECT_EQ(g->Val(0), blocks[static_cast<size_t>(k)]);
        g->SetSizeList(&list);
        EXPECT_EQ(g->Val(kCount - 1)->Dx(), 0.0);
    }
    // Both freed slots and blocks serve the next arrays of their kind.
    auto again = std::make_unique<CGradeArray>();
    again->SetNumSizes(kCount);
    EXPECT_TRUE(again.get() == slots[1] || again.get() == slots[0]);
    EXPECT_TRUE(again->Val(0) == blocks[1] || again->Val(0) == blocks[0]);
}

TEST(GradeArray, TheBaseWalksSeeNoItems)
{
    // The values are no items of the base: its walks and slot writers leave them and
    // the count alone, and a plain array copied from a grade array holds nothing.
    CSizeList list;
    MakeSizes(list, 3, 1);
    CGradeArray g(&list);
    g.Val(2)->Dx(7.0);
    CPointrArray& base = g;
    CAllData doc;
    base.SetDataPtr(&doc);
    base.SetBagPtrs(&doc, nullptr);
    base.SetFlag(3);
    base.AddFlag(4);
    base.RemoveFlag(1);
    base.Reverse();
    base.FreeExtra();
    CQRObject stranger;
    base.Add(&stranger);
    base.InsertAt(0, &stranger);
    base.RemoveAt(0);
    EXPECT_EQ(g.GetSize(), 3);
    EXPECT_EQ(g.GetDataPtr(), &doc);
    EXPECT_EQ(g.Val(2)->Dx(), 7.0);
    CPointrArray plain;
    plain.SetAutoDelete(0);
    plain.Copy(g);
    EXPECT_EQ(plain.GetSize(), 0);
    plain.Add(&stranger);
    EXPECT_EQ(plain.Append(g), 1);
    EXPECT_EQ(plain.GetSize(), 1);
    base.Clear();
    EXPECT_EQ(g.GetSize(), 0);
}

TEST(GradeArray, DamagedRecordsFail)
{
    struct Case {
        const char* what;
        Bytes record;
        const char* text;
    } cases[] = {
        {"data part end tag", Cat({I32(375), I32(42), I32(380), I16(0), I32(999)}), "Grade Array read error"},
        {"count beyond the stream", Cat({I32(375), I32(42), I32(999), I16(20000), I32(380)}), kEndMissing},
        {"negative count", Cat({I32(375), I32(42), I32(999), I16(-1), I32(999)}), kEndMissing},
        {"missing end tag", Cat({I32(375), I32(42), I32(999), I16(0), I32(998)}), kEndMissing},
    };
    for (const Case& c : cases) {
        ReadStream r(false, c.record);
        CGradeArray g;
        EXPECT_EQ(ErrorText([&] { r.f() >> g; }), c.text) << c.what;
    }
    const Bytes good = Cat({I32(375), I32(1), I32(999), I16(1), I32(380), F64(1), F64(2), I32(999)});
    for (size_t len = 0; len < good.size(); ++len) {
        ReadStream r(false, Prefix(good, len));
        CGradeArray g;
        const std::string text = ErrorText([&] { r.f() >> g; });
        EXPECT_TRUE(text == "Grade Array read error" || text == kEndMissing) << len << " " << text;
    }
}

TEST(GradeArray, ValuesReadAlikeWhereAFileBlockOrTheStreamCutsThem)
{
    // A record of several values, decoded at once when the stream's window holds
    // them: from a file whose 64 KB block ends at every place among the values it
    // reads value by value to the same numbers; cut short at every place it fails
    // with the error of the field it cuts.
    constexpr unsigned kFileBlock = 1 << 16;
    constexpr int kValues = 4;
    for (const bool compact : {false, true}) {
        SCOPED_TRACE(compact ? "compact" : "full");
        Bytes values;
        for (int i = 0; i < kValues; ++i)
            values = Cat({values, I32(380), Dbl(compact, 0.1 * i - 3), Dbl(compact, 7.25 / (i + 1))});
        const Bytes front = Cat({I32(375), I32(9), I32(999), I16(kValues)});
        const Bytes record = Cat({front, values, I32(999)});
        const auto check = [&](CGradeArray& g) {
            ASSERT_EQ(g.GetSize(), kValues);
            for (int i = 0; i < kValues; ++i) {
                EXPECT_EQ(g.Val(i)->Dx(), compact ? double(float(0.1 * i - 3)) : 0.1 * i - 3) << i;
                EXPECT_EQ(g.Val(i)->Dy(), compact ? double(float(7.25 / (i + 1))) : 7.25 / (i + 1)) << i;
                EXPECT_EQ(g.Val(i)->Dz(), 0.0) << i;
            }
        };
        TempDir dir;
        const std::string path = dir.File("values.dsn");
        const size_t head = Head(compact, 1.3).size();
        for (size_t edge = 0; edge <= values.size(); ++edge) {
            SCOPED_TRACE(edge);
            const size_t pad = kFileBlock - head - front.size() - edge;
            WriteAll(path, Cat({Head(compact, 1.3), Bytes(pad, 0), record}));
            CGenFile f;
            ASSERT_EQ(f.Open(path.c_str(), 1), 1);
            f.SeekCur(static_cast<long>(pad));
            CGradeArray g;
            f >> g;
            ASSERT_FALSE(f.Failed());
            check(g);
        }
        ReadStream whole(compact, record);
        CGradeArray g;
        whole.f() >> g;
        check(g);
        // A count the rest cannot hold (12 bytes a value at least, and the end tag)
        // is refused before any value; a cut among the values fails on the one it
        // cuts; a cut end tag is a missing one.
        for (size_t left = 0; left + front.size() < record.size(); ++left) {
            ReadStream r(compact, Prefix(record, front.size() + left));
            CGradeArray cut;
            const bool fits = left >= kValues * 12 + 4;
            const char* text = fits && left < values.size() ? "Grade Array read error" : kEndMissing;
            EXPECT_EQ(ErrorText([&] { r.f() >> cut; }), text) << left;
        }
    }
}

TEST(SizeList, RecordAndBaseIndex)
{
    CSizeList list;
    list.SetID(50);
    EXPECT_EQ(list.AddSize("36", 0xFF0000, 1, 1), 0);
    EXPECT_EQ(list.AddSize("M", 0x00FF00, 2, 0), 1);
    EXPECT_EQ(list.GetBaseSize(), nullptr);  // AddSize makes no base
    list.GetAt(0)->SetID(101);
    list.GetAt(1)->SetID(102);
    list.GetAt(1)->SetUserValue(5);
    list.SetBaseSize(list.GetAt(1));
    const Bytes items =
        Cat({I16(2), I32(390), I32(101), Str("36"), I32(0), I32(0xFF0000), I32(1), I32(1), I32(999), I32(390),
             I32(102), Str("M"), I32(5), I32(0x00FF00), I32(2), I32(0), I32(999), I32(999)});
    const Bytes record = Cat({I32(385), I32(50), I32(1), I32(999), items});
    for (bool compact : {false, true})
        EXPECT_EQ(Written(compact, [&](CGenFile& f) { f << list; }), record);

    ReadStream r(false, record);
    CSizeList back;
    MakeSizes(back, 1, 0);  // its old base goes with its old sizes
    r.f() >> back;
    EXPECT_EQ(r.Left(), 0u);
    EXPECT_EQ(back.GetID(), 50);
    EXPECT_EQ(back.GetBaseSize(), nullptr);
    EXPECT_EQ(back.GetBaseIndex(), 1);
    back.SetBaseFromIndex();
    ASSERT_EQ(back.GetBaseSize(), back.GetAt(1));
    const CSizeT* m = back.GetAt(1);
    EXPECT_STREQ(m->GetName(), "M");
    EXPECT_EQ(m->GetID(), 102);
    EXPECT_EQ(m->GetUserValue(), 5);
    EXPECT_EQ(m->GetColor(), 0x00FF00u);
    EXPECT_EQ(m->GetLineStyle(), 2);
    EXPECT_EQ(m->GetVisible(), 0);
    EXPECT_EQ(m->GetIndex(), 1);
    EXPECT_EQ(back.GetAt(0)->GetIndex(), 0);

    // Without a base size the list writes -1.
    CSizeList none;
    none.SetID(3);
    EXPECT_EQ(Written(false, [&](CGenFile& f) { f << none; }),
              Cat({I32(385), I32(3), I32(-1), I32(999), I16(0), I32(999)}));
}

TEST(SizeList, DamagedRecordsFail)
{
    ReadStream bad(false, Cat({I32(385), I32(3), I32(-1), I32(0), I16(0), I32(999)}));
    CSizeList list;
    EXPECT_EQ(ErrorText([&] { bad.f() >> list; }), "Size List read error");

    const Bytes good = Cat({I32(385), I32(3), I32(0), I32(999), I16(1), I32(390), I32(101), Str("36"), I32(0),
                            I32(7), I32(1), I32(1), I32(999), I32(999)});
    for (size_t len = 0; len < good.size(); ++len) {
        ReadStream r(false, Prefix(good, len));
        CSizeList l;
        const std::string text = ErrorText([&] { r.f() >> l; });
        EXPECT_TRUE(text == "Size List read error" || text == kEndMissing) << len << " " << text;
    }
    ReadStream huge(false, Cat({I32(385), I32(3), I32(0), I32(999), I16(32767), I32(390)}));
    EXPECT_EQ(ErrorText([&] { huge.f() >> list; }), kEndMissing);
}

TEST(SizeList, VisibilityCopyAndIds)
{
    CSizeList list;
    MakeSizes(list, 4, 2);
    list.SetVisible(0);
    EXPECT_EQ(list.GetVisible(), 0);
    EXPECT_EQ(list.GetVisCount(), 1);
    EXPECT_EQ(list.GetAt(2)->GetVisible(), 1);
    list.SetVisible(1);
    EXPECT_EQ(list.GetVisCount(), 4);

    CSizeList copy(list);
    EXPECT_EQ(copy.GetSize(), 4);
    ASSERT_NE(copy.GetBaseSize(), nullptr);
    EXPECT_EQ(copy.GetBaseSize(), copy.GetAt(2));
    EXPECT_NE(copy.GetAt(2), list.GetAt(2));
    CSizeList noBase;
    MakeSizes(noBase, 2, -1);
    copy = noBase;
    EXPECT_EQ(copy.GetSize(), 2);
    EXPECT_EQ(copy.GetBaseSize(), nullptr);
    EXPECT_EQ(copy.GetBaseIndex(), -1);

    CAllData doc;
    list.SetDataPtr(&doc);
    list.SetAllIDs();
    EXPECT_EQ(list.GetAt(0)->GetID(), 101);
    EXPECT_EQ(list.GetAt(3)->GetID(), 104);
    EXPECT_EQ(list.GetID(), 105);
    EXPECT_EQ(doc.GetQRObjectById(103), list.GetAt(2));
    list.ResetIDs();
    EXPECT_EQ(list.GetAt(1)->GetID(), -1);
    EXPECT_EQ(list.GetID(), -1);

    list.DeleteAll();
    EXPECT_EQ(list.GetSize(), 0);
    EXPECT_EQ(list.GetBaseSize(), nullptr);
    EXPECT_EQ(list.GetBaseIndex(), -1);
}

TEST(SizeList, Merge)
{
    CSizeList other;
    MakeSizes(other, 3, 1);  // sizes "0", "1", "2"
    CSizeList one;
    one.AddSize("mine", 0, 0, 1);
    one.SetBaseSize(one.GetAt(0));
    CSizeT* base = one.GetBaseSize();
    EXPECT_EQ(one.Merge(other), 1);
    EXPECT_EQ(Names(one), (std::vector<std::string>{"0", "mine", "2"}));
    EXPECT_EQ(one.GetBaseSize(), base);
    EXPECT_EQ(base->GetIndex(), 1);
    EXPECT_EQ(one.GetBaseIndex(), 1);

    // More sizes than the other: nothing changes.
    CSizeList two;
    MakeSizes(two, 2, 0);
    EXPECT_EQ(other.Merge(one), 1);  // equal counts
    CSizeList none;
    EXPECT_EQ(two.Merge(none), 0);
    EXPECT_EQ(Names(two), (std::vector<std::string>{"0", "1"}));

    CSizeList empty;
    EXPECT_EQ(empty.Merge(other), 1);
    EXPECT_EQ(empty.GetSize(), 3);
    EXPECT_EQ(empty.GetBaseSize(), empty.GetAt(1));

    // A list without a base size (index -1) takes no more in front than the
    // other's sizes below its base.
    CSizeList orphan;
    orphan.AddSize("x", 0, 0, 1);
    EXPECT_EQ(orphan.Merge(other), 1);
    EXPECT_EQ(Names(orphan), (std::vector<std::string>{"0", "x", "2"}));
}
