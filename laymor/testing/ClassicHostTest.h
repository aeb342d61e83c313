#pragma once
// The program's classic windows hosted off-screen with every slot the program fills: the
// resources, the slots, the classic layer, the view's creation and its windows.

#include <gtest/gtest.h>

#include "laymor/marker/MarkerHooks.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/shell/LaymorApp.h"
#include "laymor/testing/MarkerTest.h"
#include "resources/laymor_res/laymor_res.h"

namespace laymortest {

class ClassicHostTest : public MarkerTest {
protected:
    void SetUp() override
    {
        MarkerTest::SetUp();
        view.CreateWindowFrom(platform::DialogTemplate{"Laymor", {0, 0, 1000, 700}, {}, false}, nullptr);
        LoadLaymorRes();
        laymor::InstallLaymorHookSlots();
        ASSERT_EQ(laymor::InitClassicLayer(nullptr, nullptr), 1);
        laymor::MarkerViewCreated(&view);
        ASSERT_EQ(laymor::CreateMarkerWindows(&view), 1);
    }
    void TearDown() override
    {
        laymor::DisplayHooks() = laymor::MarkerDisplayHooks{};
        laymor::CloseClassicLayer(nullptr);
        MarkerTest::TearDown();
    }
    platform::Window view;
};

}  // namespace laymortest
