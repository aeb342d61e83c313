// What a person does in the Measure Server dialog, for the tests that run the lookup as a
// caller: the caller's places with entry values that show what was left untouched, a list's
// item chosen, a button pressed, a cell of the crosstab clicked.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "gaugen/control/GaugenExports.h"
#include "gaugen/dialogs/MeasureServerDlg.h"

namespace gaugen::testing {

struct Caller {
    double value = 123.0;
    std::string name = "entry name", description = "entry description";
    std::int32_t country = -1, pattern = -1, size = -1, measure = -1, units = 1, sizeType = -1;
    int Run()
    {
        return GetStandardMeasureValue(&value, &name, &description, &country, &pattern, &size, &measure,
                                       &units, &sizeType, nullptr);
    }
    CallerValues Places()
    {
        return {&value, &name, &description, &country, &pattern, &size, &measure, &units, &sizeType};
    }
    // Every place still holds its entry value.
    void ExpectUntouched() const
    {
        EXPECT_EQ(value, 123.0);
        EXPECT_EQ(name, "entry name");
        EXPECT_EQ(description, "entry description");
        EXPECT_EQ(country, -1);
        EXPECT_EQ(pattern, -1);
        EXPECT_EQ(size, -1);
        EXPECT_EQ(measure, -1);
        EXPECT_EQ(sizeType, -1);
        EXPECT_EQ(units, 1);
    }
};

inline CMeasureServerDlg& Server(platform::Dialog& d) { return dynamic_cast<CMeasureServerDlg&>(d); }

// Chooses the item of that text in a list, as a click on it does.
inline void ChooseItem(platform::Dialog& d, int combo, const std::string& text)
{
    platform::Window* list = d.GetDlgItem(combo);
    for (int i = 0; i < list->GetCount(); ++i)
        if (list->GetItemText(i) == text) {
            list->UserSelectRows({i}, i);
            return;
        }
    ADD_FAILURE() << "no item " << text;
}

// A click on a button: nothing while it is disabled.
inline void Press(platform::Dialog& d, int id)
{
    platform::Window* button = d.GetDlgItem(id);
    if (button && button->IsWindowEnabled())
        button->NotifyParent(platform::BN_CLICKED);
}

// The grid's row and column whose headings name the measure and the size (-1 where none does).
inline std::pair<int, int> CellOf(platform::Dialog& d, const std::string& measure, const std::string& size)
{
    platform::CellGrid& grid = Server(d).Grid();
    int row = -1, col = -1;
    for (int r = 1; r <= grid.GetRowCount(); ++r)
        if (grid.GetValueRowCol(r, 0) == measure)
            row = r;
    for (int c = 0; c <= grid.GetColCount(); ++c)
        if (grid.GetValueRowCol(0, c) == size)
            col = c;
    return {row, col};
}

// The grid cell of that measure's row and that size's column, clicked.
inline void ClickCell(platform::Dialog& d, const std::string& measure, const std::string& size)
{
    const auto [row, col] = CellOf(d, measure, size);
    ASSERT_TRUE(row > 0 && col >= 0) << measure << " / " << size;
    Server(d).Grid().UserClickCell(row, col);
}

}  // namespace gaugen::testing
