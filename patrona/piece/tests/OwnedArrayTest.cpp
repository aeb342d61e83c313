// Arrays that own their items: items deleted last to first with nulls skipped, each gone
// from the array before it dies; the array itself deleted or kept; an array made when none.
#include <gtest/gtest.h>

#include <vector>

#include "patrona/piece/OwnedArray.h"

namespace {

// Records the order of deaths and what the array held while each item died.
struct Item {
    Item(int n, std::vector<int>& deaths, const std::vector<Item*>*& array)
        : n(n), deaths(deaths), array(array)
    {}
    ~Item()
    {
        deaths.push_back(n);
        if (array)
            heldWhileDying.push_back(array->size());
    }
    int n;
    std::vector<int>& deaths;
    const std::vector<Item*>*& array;
    static inline std::vector<size_t> heldWhileDying;
};

TEST(OwnedArray, ItemsDieLastToFirstAndLeaveTheArrayBeforeTheyDie)
{
    std::vector<int> deaths;
    const std::vector<Item*>* watched = nullptr;
    COwnedObArray<Item> array;
    watched = &array;
    Item::heldWhileDying.clear();
    array.push_back(new Item(1, deaths, watched));
    array.push_back(nullptr);
    array.push_back(new Item(3, deaths, watched));
    array.push_back(new Item(4, deaths, watched));
    DeleteAllObjects(array);
    EXPECT_TRUE(array.empty());
    EXPECT_EQ(deaths, (std::vector<int>{4, 3, 1}));
    EXPECT_EQ(Item::heldWhileDying, (std::vector<size_t>{3, 2, 0}));
}

TEST(OwnedArray, TheArrayGoesOnlyWhenAskedAndIsMadeWhenThereIsNone)
{
    std::vector<int> deaths;
    const std::vector<Item*>* watched = nullptr;
    COwnedObArray<Item>* array = nullptr;
    ResetObjectArray(array);
    ASSERT_NE(array, nullptr);
    EXPECT_TRUE(array->empty());

    array->push_back(new Item(1, deaths, watched));
    COwnedObArray<Item>* const same = array;
    ResetObjectArray(array);
    EXPECT_EQ(array, same);
    EXPECT_TRUE(array->empty());

    array->push_back(new Item(2, deaths, watched));
    DeleteObjectArray(array, 0);
    EXPECT_EQ(array, same);
    EXPECT_TRUE(array->empty());

    array->push_back(new Item(3, deaths, watched));
    DeleteObjectArray(array, 1);
    EXPECT_EQ(array, nullptr);
    DeleteObjectArray(array, 1);  // nothing to do
    EXPECT_EQ(deaths, (std::vector<int>{1, 2, 3}));
}

}  // namespace
