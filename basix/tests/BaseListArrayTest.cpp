/*
 * Tests the intrusive list, the growing pointer array and the point arithmetic of the base
 * library. The list tests relink named elements and read the result back as a string, checking the
 * back links on the way, while deletions are read from a log the destructors write. The array
 * tests pin down exact capacities as well as contents, so a change to the growth rule shows up
 * here.
 */
#include <gtest/gtest.h>

#include <vector>

#include "basix/base/BaseList.h"
#include "basix/base/BasePointType.h"
#include "basix/base/BasePtrArray.h"

namespace {

// A list element known by its letter. A given before places the new element in front of that one.
// When died is set, the destructor appends the letter to it, so the vector is not owned and must
// outlive the element.
struct Named : CBaseList {
    explicit Named(char n, CBaseList* before = nullptr, std::vector<char>* gone = nullptr)
        : CBaseList(before), name(n), died(gone)
    {}
    ~Named() override
    {
        if (died)
            died->push_back(name);
    }
    char name;
    std::vector<char>* died;
};

// The names forwards from the head, checking every back link on the way.
std::string Walk(CBaseList* any)
{
    std::string s;
    CBaseList* prev = nullptr;
    // Any element will do as the start, since the walk first goes to the head; null gives an empty
    // string. The cast requires that the list holds nothing but Named elements.
    for (CBaseList* e = any ? any->get_first() : nullptr; e; e = e->get_next()) {
        EXPECT_EQ(e->get_prev(), prev);
        s += static_cast<Named*>(e)->name;
        prev = e;
    }
    return s;
}

TEST(BaseList, RelinkingKeepsBothDirections)
{
    struct Case {
        const char* what;
        std::string expect;
        // Does the relinking and returns an element of the list to be compared, not necessarily
        // its head.
        std::function<CBaseList*(Named&, Named&, Named&, Named&, Named&)> run;
    };
    // a, b, c are linked a-b-c; x, y are linked x-y.
    const std::vector<Case> cases = {
        {"invers_list from the middle returns the old tail", "cba",
         [](Named&, Named& b, Named& c, Named&, Named&) {
             EXPECT_EQ(b.invers_list(), &c);
             return &b;
         }},
        {"insert_list_befor splices a run", "axyb",
         [](Named& a, Named& b, Named& c, Named& x, Named&) {
             // With c taken out first, x-y lands between a and b, and c must be left as a list of
             // its own.
             c.disconnect();
             x.insert_list_befor(&b);
             EXPECT_EQ(Walk(&c), "c");
             return &a;
         }},
        {"insert_after moves an element", "acb",
         [](Named&, Named& b, Named& c, Named&, Named&) {
             b.insert_after(&c);
             return &c;
         }},
        {"insert_befor moves an element", "cab",
         [](Named& a, Named&, Named& c, Named&, Named&) {
             c.insert_befor(&a);
             return &a;
         }},
        {"insert_list_after appends at the tail", "abcxy",
         [](Named& a, Named&, Named&, Named& x, Named&) {
             // The roles differ from insert_list_befor: here the argument's list is attached to
             // the tail of the list the call is made on, although a is its head.
             a.insert_list_after(&x);
             return &x;
         }},
        {"disconnect leaves the neighbours linked", "ac",
         [](Named& a, Named& b, Named&, Named&, Named&) {
             b.disconnect();
             EXPECT_EQ(b.get_num_elements(), 1);
             return &a;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case relinks its elements, so every round builds fresh ones.
        Named na('a'), nb('b'), nc('c'), nx('x'), ny('y');
        nb.insert_after(&na);
        nc.insert_after(&nb);
        ny.insert_after(&nx);
        CBaseList* any = c.run(na, nb, nc, nx, ny);
        EXPECT_EQ(Walk(any), c.expect);
        // Unlink before the locals die, so destruction order cannot matter.
        for (Named* e : {&na, &nb, &nc, &nx, &ny})
            e->disconnect();
    }
}

TEST(BaseList, ConstructionDelAndRemoveList)
{
    std::vector<char> gone;
    // Built from the back: b goes in front of c, then a in front of b.
    auto* c = new Named('c', nullptr, &gone);
    auto* b = new Named('b', c, &gone);
    auto* a = new Named('a', b, &gone);
    EXPECT_EQ(Walk(c), "abc");
    EXPECT_EQ(a->get_num_elements(), 3);
    EXPECT_EQ(c->get_first(), a);
    EXPECT_EQ(a->get_last(), c);
    const CBaseList* nil = nullptr;
    EXPECT_EQ(nil ? nil->get_num_elements() : 0, 0);

    // del on the head answers null and keeps the rest linked.
    EXPECT_EQ(a->del(), nullptr);
    EXPECT_EQ(Walk(b), "bc");
    auto* d = new Named('d', nullptr, &gone);
    d->insert_after(c);
    // Called from the middle of b-c-d. The log then shows the follower d destroyed first, then b,
    // and c itself last; the leading a comes from the del above.
    EXPECT_EQ(c->remove_list(), nullptr);
    EXPECT_EQ(std::string(gone.begin(), gone.end()), "adbc");

    Named copySource('s');
    Named t('t');
    t.insert_after(&copySource);
    // A copy takes the letter but not the links; otherwise two elements would claim the same
    // neighbour.
    Named copy(copySource);
    EXPECT_EQ(copy.get_prev(), nullptr);
    EXPECT_EQ(copy.get_next(), nullptr);
    // Both elements are locals, so they are unlinked before either is destroyed.
    t.disconnect();
}

TEST(BasePtrArray, GrowthSteps)
{
    CBasePtrArray a;
    EXPECT_EQ(a.GetGrowBy(), 0);
    std::vector<int> capacities;
    int item = 0;
    for (int i = 0; i < 60; ++i) {
        EXPECT_EQ(a.Add(&item), i);
        // Records a capacity only when it differs from the last one, so the vector lists the
        // reallocations.
        if (capacities.empty() || capacities.back() != a.GetAllocated())
            capacities.push_back(a.GetAllocated());
    }
    // One slot first, then steps of 4 until the size reaches 40, then size / 8.
    EXPECT_EQ(capacities, (std::vector<int>{1, 5, 9, 13, 17, 21, 25, 29, 33, 37, 41, 46, 51, 57, 64}));

    struct Case {
        int size, step, expectGrowBy;
    };
    // With 3 set beforehand, the step 7 is ignored because the size stays at 5, -1 keeps the 3
    // while growing, and 9 replaces it.
    for (const Case& c : std::vector<Case>{{5, 7, 3}, {6, -1, 3}, {7, 9, 9}}) {
        CBasePtrArray b;
        b.SetSize(5, 3);
        b.SetSize(c.size, c.step);
        EXPECT_EQ(b.GetGrowBy(), c.expectGrowBy) << c.size << " " << c.step;
    }
}

TEST(BasePtrArray, InsertRemoveCopyAndLargeCounts)
{
    int v[8];
    CBasePtrArray a;
    for (int& x : v)
        a.Add(&x);
    // Leaves v[0], v[1], v[5], v[6], v[7]; the insertion below then puts v[7] twice behind v[0].
    a.RemoveAt(2, 3);
    ASSERT_EQ(a.GetSize(), 5);
    EXPECT_EQ(a.GetAt(2), &v[5]);
    a.InsertAt(1, &v[7], 2);
    EXPECT_EQ(a.GetSize(), 7);
    EXPECT_EQ(a[1], &v[7]);
    EXPECT_EQ(a[2], &v[7]);
    EXPECT_EQ(a[3], &v[1]);
    CBasePtrArray b(a);
    b.InsertAt(0, &a);
    EXPECT_EQ(b.GetSize(), 14);
    EXPECT_EQ(a.GetSize(), 7);
    // The source is the array being shifted, so its contents must be taken as they were before the
    // call: b[2] has to be the old b[0].
    b.InsertAt(2, &b);  // from itself
    EXPECT_EQ(b.GetSize(), 28);
    EXPECT_EQ(b[2], &v[0]);
    b.FreeExtra();
    EXPECT_EQ(b.GetAllocated(), 28);
    b.RemoveAll();
    EXPECT_EQ(b.GetAllocated(), 0);

    // Counts past 32767 are reported whole, also when a whole array is inserted.
    CBasePtrArray big;
    for (int i = 0; i < 40000; ++i)
        big.Add(&v[0]);
    EXPECT_EQ(big.GetSize(), 40000);
    EXPECT_EQ(big.GetUpperBound(), 39999);
    CBasePtrArray twice;
    twice.InsertAt(0, &big);
    twice.InsertAt(0, &big);
    EXPECT_EQ(twice.GetSize(), 80000);

    CBasePtrArray owning;
    // Clear frees what the array holds, so heap blocks are needed here; the addresses of local
    // variables used above would not do.
    owning.Add(::operator new(16));
    owning.Add(::operator new(16));
    owning.Clear();  // frees the items (checked under the sanitizer)
    EXPECT_EQ(owning.GetSize(), 0);
    EXPECT_EQ(owning.SetAutoDelete(0), 1);
}

TEST(BasePointType, Arithmetic)
{
    CBasePointType a(1, 2), b(3, -4), d;
    EXPECT_EQ(d.x, 0.0);
    EXPECT_EQ(d.y, 0.0);
    CBasePointType s = a + b;
    EXPECT_DOUBLE_EQ(s.x, 4);
    EXPECT_DOUBLE_EQ(s.y, -2);
    s = a - b;
    EXPECT_DOUBLE_EQ(s.x, -2);
    EXPECT_DOUBLE_EQ(s.y, 6);
    s = a * 2.5;
    EXPECT_DOUBLE_EQ(s.x, 2.5);
    EXPECT_DOUBLE_EQ(s.y, 5);
    // The three steps build on each other: 4, -2, then back to 1, 2, then 3, 6.
    a += b;
    a -= b;
    a *= 3;
    EXPECT_DOUBLE_EQ(a.x, 3);
    EXPECT_DOUBLE_EQ(a.y, 6);
}

}  // namespace
