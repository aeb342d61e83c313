/*
 * Runs piecework::ForEach over pointers into a vector and counts the visits per piece in atomics.
 * A piece's index is its pointer's distance from the vector's start, so the callback needs no
 * counter shared between threads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "datrix/PieceWork.h"

TEST(PieceWork, EveryPieceOnceOnAnyNumberOfThreads)
{
    std::vector<int> items(97);
    std::vector<int*> pieces;
    for (int& i : items)
        pieces.push_back(&i);
    for (int threads : {1, 2, 4, 9}) {
        std::vector<std::atomic<int>> seen(items.size());
        // Pieces may run on several threads at once, so the counters are atomic. Nine threads do
        // not divide 97 pieces evenly.
        piecework::ForEach(pieces, threads, [&](int* p) { seen[static_cast<size_t>(p - items.data())]++; });
        for (size_t i = 0; i < seen.size(); ++i)
            ASSERT_EQ(seen[i].load(), 1) << threads << " threads, piece " << i;
    }
    piecework::ForEach(std::vector<int*>{}, 4, [](int*) { FAIL(); });
}

TEST(PieceWork, TheEarliestFailureIsRaised)
{
    std::vector<int> items(200);
    std::vector<int*> pieces;
    for (int& i : items)
        pieces.push_back(&i);
    for (int threads : {1, 4}) {
        std::vector<std::atomic<int>> seen(items.size());
        try {
            piecework::ForEach(pieces, threads, [&](int* p) {
                const long i = p - items.data();
                seen[static_cast<size_t>(i)]++;
                // Piece 150 may fail first in time, yet 61 must be raised. Nothing is asserted
                // about pieces after 61.
                if (i == 61 || i == 150)
                    throw std::runtime_error(std::to_string(i));
            });
            ADD_FAILURE() << "no failure raised";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "61") << threads << " threads";
        }
        // Every piece before the failing one was done, as a walk in order does.
        for (size_t i = 0; i <= 61; ++i)
            EXPECT_EQ(seen[i].load(), 1) << threads << " threads, piece " << i;
    }
}
