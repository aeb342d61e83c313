#pragma once
// The fixture of the tests of the windows beside the editor document: the drawing library
// started in a settings home of the test's own, and a recording document holding one
// square piece of side 10 whose corners the dimensions join.
#include <gtest/gtest.h>

#include <vector>

#include "platform/testing/TestEnv.h"
#include "renderix/testing/FakeEditDocument.h"
#include "renderix/document/RenderixApp.h"
#include "resources/renderix_res/renderix_res.h"

class EditDocumentTest : public ::testing::Test {
protected:
    explicit EditDocumentTest(const char* home) : env(home) {}

    void StartWithSquare()
    {
        LoadRenderixRes();
        ASSERT_TRUE(RenderixApp().InitInstance());
        corners = doc.AddSquare();
    }
    // A dimension from one corner to another.
    CDimension* Dim(ObjectType type, int from, int to, const char* text, double offset = 2)
    {
        return doc.AddDim(type, corners[static_cast<size_t>(from)], corners[static_cast<size_t>(to)], text,
                          offset);
    }

    platform::testing::TestEnv env;
    CFakeEditDocument doc;
    std::vector<CPointType*> corners;
};
