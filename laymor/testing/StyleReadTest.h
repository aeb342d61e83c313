#pragma once
// A fresh marker, byte stream, file values and style-reading slots for each style test,
// with its own settings home.

#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/markerfile/MarkerStream.h"
#include "laymor/markerfile/StyleReadHooks.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/testing/TestEnv.h"

namespace laymortest {

inline void ResetStyleReading()
{
    laymor::CloseClipboardSource();
    laymor::MarkerStream() = laymor::MarkerStreamState{};
    laymor::MarkerFile() = laymor::MarkerFileValues{};
    laymor::StyleHooks() = laymor::StyleReadHooks{};
}

class StyleReadTest : public MarkerTest {
protected:
    void SetUp() override
    {
        MarkerTest::SetUp();
        ResetStyleReading();
    }
    void TearDown() override
    {
        ResetStyleReading();
        MarkerTest::TearDown();
    }
};

}  // namespace laymortest
