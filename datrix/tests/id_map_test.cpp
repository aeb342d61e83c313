/*
 * Checks the id-to-object table both on its own and through the document that hands out ids on top
 * of it. The IdMap tests go through CAllData, which numbers objects that have no id and maps each
 * id to the object's address. The WordToPtrHtbl tests drive CWordToPtrHtbl directly with int keys,
 * comparing it with a std::map or with counts worked out by hand. Each test builds its own map or
 * document, so none depends on another having run. Values are compared by address, which is why
 * the vectors that supply them are sized up front and not grown afterwards.
 */
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <random>
#include <vector>

#include "datrix/AllData.h"

TEST(IdMap, DocumentIds)
{
    CAllData doc;
    EXPECT_EQ(doc.GetType(), OBJ_ALLDATA);
    CQRObject a, b, c(555);
    EXPECT_EQ(doc.AddQRObjectToMap(&a), &a);
    EXPECT_EQ(a.GetID(), 101);
    EXPECT_EQ(doc.AddQRObjectToMap(&c), &c);
    EXPECT_EQ(c.GetID(), 555);  // an object with an id keeps it
    // Keeping 555 does not move the counter: the last id handed out is still 101, so the next new
    // object would get 102.
    EXPECT_EQ(doc.GetLastId(), 101);

    CQRObject x, y;
    EXPECT_EQ(doc.AddIdToMap(5, &x), &x);
    // Mapping the same object to its id again succeeds, while a different object under a taken id
    // is refused with null and the first stays.
    EXPECT_EQ(doc.AddIdToMap(5, &x), &x);
    EXPECT_EQ(doc.AddIdToMap(5, &y), nullptr);
    EXPECT_EQ(doc.GetQRObjectById(5), &x);
    EXPECT_EQ(doc.GetQRObjectById(6), nullptr);

    // Removing y must not unmap x, which holds the id.
    y.SetID(5);
    EXPECT_EQ(doc.RemoveQRObjectFromMap(&y), 0);
    EXPECT_EQ(doc.GetQRObjectById(5), &x);
    x.SetID(5);
    EXPECT_EQ(doc.RemoveQRObjectFromMap(&x), 1);
    EXPECT_EQ(doc.RemoveQRObjectFromMap(&x), 0);
    EXPECT_EQ(doc.GetQRObjectById(5), nullptr);
    EXPECT_EQ(&doc.GetMap(), &doc.GetMap());
    // The table itself takes negative keys, as later tests show; it is the document that turns -1
    // down.
    EXPECT_EQ(doc.AddIdToMap(-1, &x), nullptr);
}

TEST(IdMap, IdsAboveSixteenBitsStayDistinct)
{
    CAllData doc;
    // 70000 - 65536 = 4464, so the two ids have the same low 16 bits and would collide if a key
    // were cut to a 16-bit word.
    CQRObject big(70000), low(4464);
    EXPECT_EQ(doc.AddQRObjectToMap(&big), &big);
    EXPECT_EQ(doc.AddQRObjectToMap(&low), &low);
    EXPECT_EQ(doc.GetQRObjectById(70000), &big);
    EXPECT_EQ(doc.GetQRObjectById(4464), &low);
    EXPECT_EQ(doc.GetMap().GetCount(), 2);
}

namespace {
// Adds nothing to its base, so only the type can tell it from a plain object in the lookup below.
struct Shape : CQRObject {};
}  // namespace

TEST(IdMap, GeometryLookupChecksTheKind)
{
    CAllData doc;
    Shape shape;
    CQRObject plain;
    doc.AddQRObjectToMap(&shape);
    doc.AddQRObjectToMap(&plain);
    EXPECT_EQ(doc.GetGeometryById<Shape>(shape.GetID()), &shape);
    // The plain object is mapped under this id, so the null comes from its type and not from a
    // missing entry.
    EXPECT_EQ(doc.GetGeometryById<Shape>(plain.GetID()), nullptr);
}

TEST(IdMap, NeverHandsOut999)
{
    CAllData doc;
    // The next id is the last one plus one, so 997 puts the counter two steps short of the skipped
    // number.
    doc.SetLastId(997);
    EXPECT_EQ(doc.GetNextId(), 998);
    EXPECT_EQ(doc.GetNextId(), 1000);
    EXPECT_EQ(doc.GetNextId(), 1001);
}

TEST(WordToPtrHtbl, IterationVisitsEveryEntry)
{
    CWordToPtrHtbl map;
    EXPECT_EQ(map.GetStartPosition(), nullptr);
    EXPECT_EQ(map.GetHashTableSize(), 17u);
    std::vector<int> objects(200);
    std::map<int, void*> expected;
    // Keys that share chains (16 in a row) and keys beyond 16 bits.
    for (int i = 0; i < 100; ++i) {
        // The first 50 keys are 0 to 49; after that i = 50 gives 65586 and i = 59 gives 655419,
        // whose low 16 bits are again i.
        int key = i < 50 ? i : 65536 * (i - 49) + i;
        map[key] = &objects[i];
        expected[key] = &objects[i];
    }
    map.SetAt(3, &objects[150]);  // replaces, no new entry
    expected[3] = &objects[150];
    EXPECT_EQ(map.GetCount(), 100);

    std::map<int, void*> seen;
    // GetNextAssoc hands out the entry at pos and moves pos on, leaving it null after the last
    // entry, which ends the loop.
    for (POSITION pos = map.GetStartPosition(); pos;) {
        int key;
        void* value;
        map.GetNextAssoc(pos, key, value);
        // emplace fails on a key already seen, so this catches a double visit; the comparison
        // after the loop catches a missed entry.
        EXPECT_TRUE(seen.emplace(key, value).second) << key;
    }
    EXPECT_EQ(seen, expected);

    void* v = nullptr;
    EXPECT_EQ(map.Lookup(65536 * 10 + 59, v), 1);
    EXPECT_EQ(v, &objects[59]);
    // Only 655419 was mapped, so finding 59 would mean that the high bits of the key had been
    // dropped.
    EXPECT_EQ(map.Lookup(59, v), 0);
}

TEST(WordToPtrHtbl, EmptiedMapStartsAfresh)
{
    CWordToPtrHtbl map(3);
    int a = 0, b = 0;
    map.InitHashTable(5, 0);
    for (int k : {1, 2, 70000, 4464})
        map[k] = &a;
    EXPECT_EQ(map.RemoveKey(9), 0);
    for (int k : {1, 2, 70000})
        EXPECT_EQ(map.RemoveKey(k), 1);
    EXPECT_EQ(map.GetCount(), 1);
    EXPECT_EQ(map.RemoveKey(4464), 1);
    EXPECT_EQ(map.IsEmpty(), 1);
    EXPECT_EQ(map.GetStartPosition(), nullptr);
    EXPECT_EQ(map.RemoveKey(4464), 0);

    map.SetAt(4464, &b);  // a fresh table with the bucket count that was set
    EXPECT_EQ(map.GetHashTableSize(), 5u);
    void* v = nullptr;
    EXPECT_EQ(map.Lookup(4464, v), 1);
    EXPECT_EQ(v, &b);
    // Keys removed before the table emptied must not come back with the fresh one.
    EXPECT_EQ(map.Lookup(70000, v), 0);
    POSITION pos = map.GetStartPosition();
    int key = 0;
    map.GetNextAssoc(pos, key, v);
    EXPECT_EQ(key, 4464);
    EXPECT_EQ(pos, nullptr);
    // 35 / 16 is 2: keys 32 to 47 hash alike, so dense ids fall into chains of neighbours.
    EXPECT_EQ(CWordToPtrHtbl::HashKey(35), 2u);
}

TEST(WordToPtrHtbl, LookupsAgreeWithAnOrderedMapThroughGrowthAndRemoval)
{
    // Dense ids, ids far beyond them that later come within reach of the key index,
    // negative ones and removals: every lookup answers as a plain ordered map does.
    CWordToPtrHtbl map;
    map.InitHashTable(8191, 0);
    std::map<int, void*> expected;
    std::vector<int> objects(64);
    std::mt19937 gen(14);
    std::uniform_int_distribution<int> pick(0, 63);
    auto put = [&](int key) {
        void* v = &objects[static_cast<size_t>(pick(gen))];
        map[key] = v;
        expected[key] = v;
    };
    // Round 0 reaches 9000 and round 1 reaches 50000, overwriting their values; 120000 stays one
    // past the last dense key, 119999.
    for (int key : {50000, 9000, -5, 2000000000, 120000})
        put(key);
    for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < 30000; ++i)
            put(round * 30000 + i);
        // Drops 4286 keys a round. After round 0 that leaves 30000 dense keys plus 50000, -5,
        // 2000000000 and 120000, less 4286, which is 25718.
        for (int i = 0; i < 30000; i += 7) {
            const int key = round * 30000 + i;
            EXPECT_EQ(map.RemoveKey(key), expected.erase(key) ? 1 : 0);
        }
        EXPECT_EQ(map.GetCount(), static_cast<int>(expected.size()));
        // The range runs past both ends of the dense keys and covers ids of later rounds, so
        // absent keys are tested as well as mapped ones.
        for (int key = -10; key < 130000; ++key) {
            void* v = nullptr;
            const auto it = expected.find(key);
            ASSERT_EQ(map.Lookup(key, v), it != expected.end() ? 1 : 0) << key;
            if (it != expected.end()) {
                ASSERT_EQ(v, it->second) << key;
            }
        }
        void* v = nullptr;
        EXPECT_EQ(map.Lookup(2000000000, v), 1);
    }
    while (!expected.empty()) {
        EXPECT_EQ(map.RemoveKey(expected.begin()->first), 1);
        expected.erase(expected.begin());
    }
    EXPECT_EQ(map.IsEmpty(), 1);
    void* v = nullptr;
    EXPECT_EQ(map.Lookup(50000, v), 0);
    map[3] = &objects[0];
    EXPECT_EQ(map.Lookup(3, v), 1);
}

TEST(WordToPtrHtbl, InsertKeepsWhatAKeyHoldsAndMaxKeyFollowsRemovals)
{
    CWordToPtrHtbl map;
    map.InitHashTable(31, 0);
    int a = 0, b = 0;
    EXPECT_EQ(map.MaxKey(), INT_MIN);
    map.Reserve(100);
    EXPECT_EQ(map.Insert(40, &a), &a);
    // Unlike operator[] and SetAt, Insert does not replace: it returns the pointer the key ends up
    // holding, which tells the caller whether its own was taken.
    EXPECT_EQ(map.Insert(40, &b), &a);  // the first holder stays
    EXPECT_EQ(map.Insert(-3, &b), &b);
    EXPECT_EQ(map.Insert(900000, &b), &b);  // far beyond the key index
    EXPECT_EQ(map.GetCount(), 3);
    EXPECT_EQ(map.MaxKey(), 900000);
    EXPECT_EQ(map.RemoveKey(900000), 1);
    EXPECT_EQ(map.MaxKey(), 40);
    EXPECT_EQ(map.RemoveKey(40), 1);
    EXPECT_EQ(map.MaxKey(), -3);
    map[7] = &a;
    EXPECT_EQ(map.MaxKey(), 7);
    void* v = nullptr;
    EXPECT_EQ(map.Lookup(7, v), 1);
    EXPECT_EQ(v, &a);
    map.RemoveAll();
    EXPECT_EQ(map.MaxKey(), INT_MIN);
    // Keys beyond the index at first, reached by it as the map grows.
    std::vector<int> objects(3000);
    // Going down from 20993 brings the largest keys in while the map is still small.
    for (int k = 2999; k >= 0; --k)
        EXPECT_EQ(map.Insert(k * 7, &objects[static_cast<size_t>(k)]), &objects[static_cast<size_t>(k)]);
    for (int k = 0; k < 3000; ++k) {
        ASSERT_EQ(map.Lookup(k * 7, v), 1) << k;
        ASSERT_EQ(v, &objects[static_cast<size_t>(k)]) << k;
        // Mapped keys are multiples of 7, so k * 7 + 1 is never one of them.
        ASSERT_EQ(map.Lookup(k * 7 + 1, v), 0) << k;
    }
    EXPECT_EQ(map.MaxKey(), 2999 * 7);
}

TEST(WordToPtrHtbl, InsertEachAfterTheLargestKeyWentFindsTheLargestAgain)
{
    // Keys mapped together while the largest is unknown (it was removed): the freed
    // entry is taken again first, the rest come from the block.
    const struct {
        std::vector<int> keys;
        int largest, count;
    } cases[] = {{{30, 5, 6}, 30, 13}, {{5, 6, 7}, 19, 13}, {{15, 20, 3}, 20, 12}};  // 15 is kept
    for (const auto& c : cases) {
        CWordToPtrHtbl map;
        std::vector<int> objects(40);
        for (int k = 10; k <= 20; ++k)
            map.Insert(k, &objects[static_cast<size_t>(k)]);
        // Keys 10 to 19 remain, ten entries with 19 the largest. Adding 5, 6 and 7 gives 13
        // entries and still 19; adding 15, 20 and 3 gives 12, as 15 is already there.
        ASSERT_EQ(map.RemoveKey(20), 1);
        map.Reserve(static_cast<int>(c.keys.size()));
        map.InsertEach(static_cast<int>(c.keys.size()), [&](int i, int& key, void*& value) {
            key = c.keys[static_cast<size_t>(i)];
            value = &objects[static_cast<size_t>(key)];
            return true;
        });
        EXPECT_EQ(map.MaxKey(), c.largest) << c.keys[0];
        EXPECT_EQ(map.GetCount(), c.count) << c.keys[0];
        for (const int key : c.keys) {
            void* v = nullptr;
            ASSERT_EQ(map.Lookup(key, v), 1) << key;
            // Key 15 is offered the pointer it already holds, so this check is the same for kept
            // and new entries.
            EXPECT_EQ(v, &objects[static_cast<size_t>(key)]) << key;
        }
    }
}

TEST(IdMap, ObjectsMappedTogetherAsOneByOne)
{
    // New ids in order, kept ids, a refused duplicate and null entries: the same
    // map and ids either way.
    auto run = [](bool together) {
        CAllData doc;
        std::vector<CQRObject> objects(6);
        objects[1].SetID(555);
        objects[4].SetID(555);
        std::vector<CQRObject*> list;
        for (CQRObject& o : objects)
            list.push_back(&o);
        list.insert(list.begin() + 2, nullptr);
        if (together) {
            doc.AddQRObjectsToMap(list.data(), static_cast<int>(list.size()));
        } else {
            for (CQRObject* o : list)
                doc.AddQRObjectToMap(o);
        }
        std::vector<int> seen;
        for (const CQRObject& o : objects)
            seen.push_back(o.GetID());
        // A flag of 1 means the id leads back to this object. The refused duplicate gets 0, since
        // 555 leads to objects[1].
        for (const CQRObject& o : objects)
            seen.push_back(doc.GetQRObjectById(o.GetID()) == &o ? 1 : 0);
        seen.push_back(doc.GetLastId());
        seen.push_back(doc.GetMap().GetCount());
        return seen;
    };
    const std::vector<int> one = run(false);
    EXPECT_EQ(run(true), one);
    // Six ids, six flags, the last id and the count: objects[4] keeps its 555 though unmapped, and
    // neither it nor the null uses up a number, so the last id is 104 with 5 entries.
    EXPECT_EQ(one, (std::vector<int>{101, 555, 102, 103, 555, 104, 1, 1, 1, 1, 0, 1, 104, 5}));
}

TEST(WordToPtrHtbl, LargeReservationsAndBlocksServeAsSmallOnes)
{
    // A reservation or block size beyond a pooled block takes a block of its own.
    for (int blockSize : {10, 3000}) {
        CWordToPtrHtbl map(blockSize);
        map.InitHashTable(101, 0);
        std::vector<int> objects(6000);
        for (int round = 0; round < 2; ++round) {
            // 1000 fewer than the keys inserted next, so the map must also grow past its
            // reservation. The second round does the same on a map emptied by RemoveAll.
            map.Reserve(5000);
            for (int k = 0; k < 6000; ++k)
                ASSERT_EQ(map.Insert(k + 100000 * round, &objects[static_cast<size_t>(k)]),
                          &objects[static_cast<size_t>(k)]);
            for (int k = 0; k < 6000; k += 2)
                ASSERT_EQ(map.RemoveKey(k + 100000 * round), 1);
            void* v = nullptr;
            for (int k = 0; k < 6000; ++k) {
                // Even keys were removed, so k % 2 is exactly what Lookup should return: 1 for the
                // odd keys, 0 for the rest.
                ASSERT_EQ(map.Lookup(k + 100000 * round, v), k % 2) << blockSize << " " << k;
                if (k % 2) {
                    ASSERT_EQ(v, &objects[static_cast<size_t>(k)]);
                }
            }
            map.RemoveAll();
            EXPECT_EQ(map.GetCount(), 0);
        }
    }
}
