// A notch's places per size in a design file are those its contour gives it: a save writes
// them so whatever the document held, and a read of a file that carries stale places puts
// the notches back onto the contours of every size.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/designfile/SampleDesign.h"
#include "patrona/designfile/tests/DesignStreamTestUtil.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/PatronaTest.h"

namespace {

namespace fs = std::filesystem;
using platform::testing::ReadAll;

class NotchPlacesOnFile : public PatronaTest {
protected:
    void TearDown() override
    {
        CloseHeldDesignFile();
        PatronaTest::TearDown();
    }
    // Base point and tip of every notch at every size, in piece, point and notch order.
    static std::vector<double> NotchPlaces()
    {
        std::vector<double> v;
        CPieceArray& pieces = *Design().PieceArray;
        for (int i = 0; i < pieces.GetCount(1); ++i)
            for (int k = 0; k < pieces.GetAt(i)->GetPointCount(); ++k)
                for (const Cnotch* n : pieces.GetAt(i)->GetPointAt(k)->GetNotches())
                    for (int s = 0; s < Design().SizeCount; ++s) {
                        const CNotchShape& shape = n->FirstSetShape;
                        v.insert(v.end(), {shape.BaseX.GetAt(s), shape.BaseY.GetAt(s), shape.EndX.GetAt(s),
                                           shape.EndY.GetAt(s)});
                    }
        return v;
    }
    // Every size's notch at the base size's place and no tip worked out.
    static void MakeStale()
    {
        const int base = Design().BaseSizeIndex;
        CPieceArray& pieces = *Design().PieceArray;
        for (int i = 0; i < pieces.GetCount(1); ++i)
            for (int k = 0; k < pieces.GetAt(i)->GetPointCount(); ++k)
                for (Cnotch* n : pieces.GetAt(i)->GetPointAt(k)->GetNotches())
                    for (int s = 0; s < Design().SizeCount; ++s) {
                        CNotchShape& shape = n->FirstSetShape;
                        shape.BaseX.SetAt(s, shape.BaseX.GetAt(base));
                        shape.BaseY.SetAt(s, shape.BaseY.GetAt(base));
                        shape.EndX.SetAt(s, 0.0);
                        shape.EndY.SetAt(s, 0.0);
                    }
    }
    static void ExpectNear(const std::vector<double>& a, const std::vector<double>& b)
    {
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i)
            EXPECT_NEAR(a[i], b[i], 1e-5) << "value " << i;
    }
    std::string Folder(const char* name) const
    {
        const fs::path dir = fs::path(env.Home()) / name;
        fs::create_directories(dir);
        return dir.string();
    }
};

TEST_F(NotchPlacesOnFile, TheSampleHasItsNotchesOnTheContourOfEverySize)
{
    BuildSampleDesign();
    const std::vector<double> made = NotchPlaces();
    // Sizes S and L lie 4 mm and more off M at the notches: a notch's places differ from size to size,
    // and each tip lies its depth from its base.
    ASSERT_EQ(made.size(), 5u * 3u * 4u);
    for (size_t n = 0; n < 5; ++n) {
        const double* m = &made[n * 12];
        EXPECT_GT(std::hypot(m[0] - m[4], m[1] - m[5]), 0.3) << "notch " << n << ": S at M's place";
        EXPECT_GT(std::hypot(m[8] - m[4], m[9] - m[5]), 0.3) << "notch " << n << ": L at M's place";
        for (int s = 0; s < 3; ++s)
            EXPECT_NEAR(std::hypot(m[4 * s + 2] - m[4 * s], m[4 * s + 3] - m[4 * s + 1]), 0.6, 1e-9)
                << "notch " << n << " size " << s;
    }
}

TEST_F(NotchPlacesOnFile, ASaveWritesTheContoursPlacesNotStaleOnes)
{
    BuildSampleDesign();
    const std::string path = Folder("saved") + "/sample.dsn";
    ASSERT_EQ(SaveDesignFile(path, SaveScopeDesign, 0, 0), 1);
    CloseHeldDesignFile();
    const DesignBytes placed = ReadAll(path);

    BuildSampleDesign();
    MakeStale();
    ASSERT_EQ(SaveDesignFile(path, SaveScopeDesign, 0, 0), 1);
    CloseHeldDesignFile();
    EXPECT_EQ(ReadAll(path), placed);
}

TEST_F(NotchPlacesOnFile, AFileWithStalePlacesOpensWithTheNotchesOnTheContours)
{
    BuildSampleDesign();
    const std::vector<double> expected = NotchPlaces();
    MakeStale();
    // Written by the stream writer itself, as an older program wrote its files.
    const std::string path = Folder("old") + "/sample.dsn";
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    WriteDesignStream(file, SaveScopeDesign, 0, 0, 1, 1);
    ASSERT_EQ(std::fclose(file), 0);

    ClearDesign(0, 0, 0);
    ASSERT_EQ(OpenDesignFile(path), DesignReadOk);
    ExpectNear(NotchPlaces(), expected);
}

}  // namespace
