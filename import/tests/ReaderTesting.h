#pragma once
// What the tests of the plot-file and exchange readers share: a store filled by one reader
// from bytes held in the test, the settings file of the test's own folder, and the store's
// line and arc segments in reading order (the segments of joined chains in their place).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "import/pipeline/ImportContour.h"
#include "import/pipeline/Recognition.h"
#include "import/tests/ImportTesting.h"

namespace importtest {

using ReaderFunction = std::function<void(ImportContext&, FILE*)>;

class ReaderTest : public StoreTest {
protected:
    platform::testing::TestEnv env{"import-reader-test"};

    // The settings file (velmora.ini) of the test.
    void Settings(const std::string& text) { env.Write("velmora.ini", text); }

    void Read(const ReaderFunction& reader, const std::string& bytes)
    {
        FILE* f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::rewind(f);
        reader(ctx, f);
        std::fclose(f);
    }

    // Empties the store for the next case of a table.
    void Clear()
    {
        store.primitives.clear();
        store.currentJoined = nullptr;
        store.offsetX = 0;
        store.readerScale = 1;
    }

    const ImportPrimitive& Prim(size_t i) { return *store.primitives.at(i); }

    std::vector<const ImportPrimitive*> Segments() const
    {
        std::vector<const ImportPrimitive*> out;
        for (const auto& p : store.primitives) {
            if (p->kind == PrimJoined)
                for (const auto& s : p->segments)
                    out.push_back(s.get());
            else
                out.push_back(p.get());
        }
        return out;
    }

    // Reads random byte strings, and every prefix of `sample`: each must end (the test would
    // hang or crash otherwise) with the store in order.
    void ReadsGarbageAndPrefixes(const ReaderFunction& reader, const std::string& sample)
    {
        std::mt19937 random(63);
        for (int i = 0; i < 200; ++i) {
            std::string bytes(random() % 400, '\0');
            for (char& c : bytes)
                c = static_cast<char>(i % 2 ? random() % 256
                                            : " ,;.-0123456789ABCDEFGPRSUX\n"[random() % 28]);
            Clear();
            Read(reader, bytes);
        }
        for (size_t n = 0; n <= sample.size(); ++n) {
            Clear();
            Read(reader, sample.substr(0, n));
            for (const auto& p : store.primitives)
                EXPECT_TRUE(std::isfinite(p->x1) && std::isfinite(p->y1) && std::isfinite(p->x2) &&
                            std::isfinite(p->y2))
                    << "prefix " << n;
        }
    }
};

}  // namespace importtest
