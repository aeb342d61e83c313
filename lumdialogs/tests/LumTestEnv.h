// A clean world for the dialog library's tests, with utility_res registered.
#pragma once
#include "platform/testing/TestEnv.h"
#include "resources/utility_res/utility_res.h"

class LumTestEnv : public platform::testing::TestEnv {
public:
    LumTestEnv() : TestEnv("lumdlg") { LoadUtilityRes(); }
};
