#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StreamTestUtil.h"
#include "datrix/GenFile.h"
#include "datrix/PointrArray.h"

namespace {

// An item that counts the living instances, to see who deletes what.
struct Item : CQRObject {
    static int alive;
    explicit Item(double v = 0, const char* n = "") : value(v), name(n) { ++alive; }
    ~Item() override { --alive; }
    ObjectType GetType() override { return OBJ_GRADEVAL; }
    double value;
    CGenString name;
    int index = -1;
};
int Item::alive = 0;

// A typed list as the model's arrays build them: own data, then tagged items.
class ItemArray : public CPointrArray {
public:
    ~ItemArray() override { Clear(); }
    ObjectType GetType() override { return OBJ_GRADEARRAY; }
    void ResetItemIndex(int i) override
    {
        reindexed.push_back(i);
        if (GetAt(i))
            static_cast<Item*>(GetAt(i))->index = i;
    }
    void StoreData(CGenFile& f) override { f << GetID(); }
    void LoadData(CGenFile& f) override
    {
        int id;
        f >> id;
        SetID(id);
    }
    void StoreItem(int i, CGenFile& f) override
    {
        auto* it = static_cast<Item*>(GetAt(i));
        f << it->GetType() << it->value << it->name;
    }
    void LoadItem(int i, CGenFile& f) override
    {
        ObjectType t;
        f >> t;
        auto* it = new Item;
        SetAt(i, it);  // owned before anything else can throw
        f >> it->value >> it->name;
    }
    int MinStoredItemSize() const override { return 4 + 4 + 1; }
    std::vector<int> reindexed;
};

Item* At(const CPointrArray& a, int i) { return static_cast<Item*>(a.GetAt(i)); }

class PointrArrayTest : public ::testing::Test {
protected:
    void SetUp() override { Item::alive = 0; }
    void TearDown() override { EXPECT_EQ(Item::alive, 0); }
};

}  // namespace

TEST_F(PointrArrayTest, AutomaticGrowth)
{
    struct Case {
        int count;
        int allocated;
    } cases[] = {{100, 112}, {16, 20}, {10000, 11024}, {2, 6}};
    for (const Case& c : cases) {
        CPointrArray a;
        a.SetSize(c.count);
        a.Add(nullptr);
        EXPECT_EQ(a.GetAllocSize(), c.allocated) << c.count;
        EXPECT_EQ(a.GetSize(), c.count + 1);
    }
    CPointrArray a;
    a.SetSize(4, 7);
    a.SetSize(4, 50);  // same size: the grow step is kept
    EXPECT_EQ(a.GetGrowBy(), 7);
    a.SetSize(5);
    EXPECT_EQ(a.GetAllocSize(), 11);
    a.FreeExtra();
    EXPECT_EQ(a.GetAllocSize(), 5);
}

TEST_F(PointrArrayTest, InsertRemoveReverse)
{
    ItemArray a;
    std::vector<Item*> items;
    for (int i = 0; i < 5; ++i)
        items.push_back(new Item(i));
    for (Item* it : items)
        a.Add(it);
    Item* p = new Item(9);
    a.reindexed.clear();
    a.SetFlags(0);
    a.InsertAt(2, p, 3);
    ASSERT_EQ(a.GetSize(), 8);
    EXPECT_EQ(a.GetFlags(), 1u);
    for (int i : {2, 3, 4})
        EXPECT_EQ(a[i], p);
    EXPECT_EQ(a[5], items[2]);
    EXPECT_EQ(a.reindexed, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    a.RemoveAt(3, 2);
    ASSERT_EQ(a.GetSize(), 6);
    EXPECT_EQ(a[3], items[2]);
    EXPECT_EQ(items[2]->index, 3);

    // Past the end: the gap is null.
    CPointrArray g;
    g.InsertAt(2, items[0], 1);
    EXPECT_EQ(g.GetSize(), 3);
    EXPECT_EQ(g[0], nullptr);
    EXPECT_EQ(g[2], items[0]);

    ItemArray four;
    four.SetAutoDelete(0);
    for (int i = 0; i < 4; ++i)
        four.Add(items[i]);
    four.Reverse();
    EXPECT_EQ(four[0], items[0]);
    EXPECT_EQ(four[1], items[3]);
    EXPECT_EQ(four[2], items[2]);
    EXPECT_EQ(four[3], items[1]);
    four.RemoveAt(2, 2);
    four.Reverse();
    EXPECT_EQ(four[0], items[0]);
    EXPECT_EQ(four[1], items[3]);

    // a owns items[0..4] and p (now once): its destructor deletes each exactly once.
}

TEST_F(PointrArrayTest, ShareAndOwnership)
{
    ItemArray owner;
    owner.Add(new Item(1));
    owner.Add(new Item(2));
    CPointrArray view;
    EXPECT_EQ(view.Append(owner), 0);
    view.InsertAt(1, &owner);
    ASSERT_EQ(view.GetSize(), 4);
    EXPECT_EQ(view[1], owner[0]);
    view.InsertAt(0, &view);  // from itself
    EXPECT_EQ(view.GetSize(), 8);
    view.Copy(owner);
    EXPECT_EQ(view.GetSize(), 2);
    // A plain array's destructor leaves the items to their owner.

    ItemArray keep;
    keep.SetAutoDelete(0);
    Item* x = new Item;
    keep.Add(x);
    keep.Clear();
    EXPECT_EQ(Item::alive, 3);
    delete x;

    owner.Clear();
    EXPECT_EQ(Item::alive, 0);
    EXPECT_EQ(owner.SetAutoDelete(0), 1);
}

TEST_F(PointrArrayTest, PassesDocumentLinksAndFlags)
{
    ItemArray a;
    a.Add(new Item);
    a.Add(nullptr);
    a.Add(new Item);
    auto* doc = reinterpret_cast<CAllData*>(&a);  // any address will do
    a.SetDataPtr(doc);
    a.SetBagPtrs(&a, nullptr);
    a.SetBag1Ptr(&a);
    a.SetFlag(6);
    a.AddFlag(1);
    a.RemoveFlag(2);
    for (int i : {0, 2}) {
        EXPECT_EQ(a[i]->GetDataPtr(), doc);
        EXPECT_EQ(a[i]->GetBag0Ptr(), &a);
        EXPECT_EQ(a[i]->GetBag1Ptr(), &a);
        EXPECT_EQ(a[i]->GetFlags(), 5u);
    }
}

namespace {

Bytes ItemRecord(bool compact)
{
    Bytes v1 = compact ? Bytes{0, 0, 0xC0, 0x3F} : Bytes{0, 0, 0, 0, 0, 0, 0xF8, 0x3F};  // 1.5
    Bytes v2 = compact ? Bytes{0, 0, 0x20, 0xC0} : Bytes{0, 0, 0, 0, 0, 0, 0x04, 0xC0};  // -2.5
    return Cat({I32(375), I32(42), I16(2), I32(380), v1, {2, 'X', 'S'}, I32(380), v2, {0}, I32(999)});
}

void FillItems(ItemArray& a)
{
    a.SetID(42);
    a.Add(new Item(1.5, "XS"));
    a.Add(new Item(-2.5, ""));
}

}  // namespace

TEST_F(PointrArrayTest, RecordBytesAndReadBack)
{
    for (bool compact : {false, true}) {
        SCOPED_TRACE(compact ? "compact" : "full");
        ItemArray a;
        FillItems(a);
        CGenFileMem m;
        m.SetFrmt(compact ? CGenFile::kMagicCompact : CGenFile::kMagicFull);
        m << a;
        EXPECT_EQ(Contents(m), ItemRecord(compact));

        m.SeekBeg(0);
        ItemArray b;
        b.Add(new Item(7));  // replaced (and deleted) by the read
        m >> b;
        ASSERT_EQ(b.GetSize(), 2);
        EXPECT_EQ(b.GetID(), 42);
        EXPECT_EQ(At(b, 0)->value, 1.5);
        EXPECT_STREQ(At(b, 0)->name, "XS");
        EXPECT_EQ(At(b, 1)->value, -2.5);
        EXPECT_EQ(At(b, 1)->index, 1);
    }
}

TEST_F(PointrArrayTest, RecordsWithoutItems)
{
    CPointrArray plain;
    CGenFileMem m;
    m << plain;
    EXPECT_EQ(Contents(m), Cat({I32(0), I16(0), I32(999)}));

    // An empty record still needs its end tag.
    for (const Bytes& bad : {Cat({I32(0), I16(0)}), Cat({I32(0), I16(0), I32(998)})}) {
        CGenFileMem in;
        Fill(in, bad);
        CPointrArray x;
        try {
            in >> x;
            ADD_FAILURE() << "no error";
        } catch (const CDatrixError& e) {
            EXPECT_STREQ(e.what(), "End object missing in object type");
        }
    }

    // Strings are not stored with the array; a read leaves empty ones, never null.
    CGenStrArray s;
    s.AddString("a");
    s.AddString("b");
    CGenFileMem sm;
    sm << s;
    EXPECT_EQ(Contents(sm), Cat({I32(270), I16(2), I32(999)}));
    sm.SeekBeg(0);
    CGenStrArray t;
    sm >> t;
    ASSERT_EQ(t.GetSize(), 2);
    EXPECT_STREQ(t.GetStr(1), "");
}

TEST_F(PointrArrayTest, AbsurdCountsAreRefused)
{
    for (int16_t count : {int16_t(30000), int16_t(-1), int16_t(3)}) {
        SCOPED_TRACE(count);
        CGenFileMem in;
        Fill(in, Cat({I32(375), I32(1), I16(count), I32(380), {0, 0, 0, 0, 0, 0, 0, 0}, {0}, I32(999)}));
        ItemArray a;
        try {
            in >> a;
            ADD_FAILURE() << "no error";
        } catch (const CDatrixError& e) {
            EXPECT_STREQ(e.what(), "End object missing in object type");
        }
        EXPECT_EQ(a.GetSize(), 0);  // refused before anything was allocated
    }
}

namespace {

// A document-like reader: tags until 999, the item array under its tag.
void LoadTagged(CGenFile& f, ItemArray& a)
{
    for (;;) {
        ObjectType tag;
        f >> tag;
        if (tag == OBJ_END)
            return;
        if (tag == OBJ_GRADEARRAY)
            f >> a;
        else
            ThrowStreamError("Illegal file type");
    }
}

}  // namespace

TEST_F(PointrArrayTest, TruncatedStreamFailsAtEveryByte)
{
    TempDir dir;
    for (bool compact : {false, true}) {
        const Bytes record = ItemRecord(compact);
        const Bytes head = compact ? kHeadCompact : kHeadFull;
        const Bytes whole = Cat({head, I32(375), record, I32(999)});
        const size_t recordBegin = head.size() + 4, recordEnd = recordBegin + record.size();
        for (size_t n = 0; n <= whole.size(); ++n) {
            SCOPED_TRACE((compact ? "compact " : "full ") + std::to_string(n));
            const Bytes cut(whole.begin(), whole.begin() + n);
            std::string path = dir.File("cut" + std::to_string(compact) + "-" + std::to_string(n) + ".dat");
            WriteAll(path, cut);
            CGenFileMem mem;
            Fill(mem, cut);
            CGenFile file;
            for (CGenFile* f : {static_cast<CGenFile*>(&mem), &file}) {
                int opened = f == &mem ? f->Open(nullptr, 1) : f->Open(path.c_str(), 1);
                if (n < head.size()) {
                    EXPECT_EQ(opened, 0);
                    continue;
                }
                ASSERT_EQ(opened, 1);
                ItemArray a;
                const char* expected = nullptr;
                if (n == whole.size())
                    expected = nullptr;
                else if (n >= recordBegin && n < recordEnd)
                    expected = "End object missing in object type";
                else
                    expected = "Illegal file type";
                try {
                    LoadTagged(*f, a);
                    EXPECT_EQ(expected, nullptr);
                    ASSERT_EQ(a.GetSize(), 2);
                    EXPECT_STREQ(At(a, 0)->name, "XS");
                } catch (const CDatrixError& e) {
                    ASSERT_NE(expected, nullptr) << e.what();
                    EXPECT_STREQ(e.what(), expected);
                }
                f->Close();
            }
        }
    }
}

TEST_F(PointrArrayTest, SkipsEmbeddedBlocks)
{
    CGenFileMem m;
    Fill(m, Cat({I32(7), I32(3), {1, 2, 3}, I32(55)}));
    CPointrArray::Skip(m);
    int next;
    m >> next;
    EXPECT_EQ(next, 55);

    for (const Bytes& bad : {Cat({I32(7), I32(4), {1, 2, 3}}), Cat({I32(7), I32(-1)}), Cat({I32(7)})}) {
        CGenFileMem b;
        Fill(b, bad);
        EXPECT_THROW(CPointrArray::Skip(b), CDatrixError);
    }
}
