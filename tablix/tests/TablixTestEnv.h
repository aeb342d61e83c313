// The world of a Tablix test: a fresh settings folder, the headless backend, tablix_res
// registered, and the desktop's "open this file" recorded instead of run.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/process.h"
#include "platform/testing/Openpyxl.h"
#include "platform/testing/TestEnv.h"
#include "resources/tablix_res/tablix_res.h"
#include "tablix/ExcelSupp.h"
#include "tablix/ExcelSuppImpl.h"

class TablixTest : public ::testing::Test {
protected:
    TablixTest()
    {
        LoadTablixRes();
        platform::SetShellOpenHandler([this](const std::string& target) {
            opened.push_back(target);
            return true;
        });
    }
    ~TablixTest() override { platform::SetShellOpenHandler(nullptr); }

    std::string Path(const std::string& name) const { return env.Path(name); }
    // A connection opened on a new workbook at the path.
    std::unique_ptr<CExcelSupp> Open(const std::string& name, platform::CellGrid* grid = nullptr)
    {
        auto x = std::make_unique<CExcelSupp>(grid);
        x->SetExcellPath(Path(name));
        EXPECT_EQ(x->OpenExcel(), 1);
        return x;
    }
    // openpyxl's answer about the workbook (the script sees `wb` and `ws`, its first sheet).
    std::string Check(const std::string& name, const std::string& script)
    {
        return platform::testing::Openpyxl(
            Path(name), "wb = openpyxl.load_workbook(path)\nws = wb.worksheets[0]\n" + script);
    }
    static std::vector<std::string> MessageTexts()
    {
        std::vector<std::string> texts;
        for (const auto& box : platform::headless::MessageBoxes())
            texts.push_back(box.text);
        return texts;
    }

    platform::testing::TestEnv env;
    std::vector<std::string> opened;
};
