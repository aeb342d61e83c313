#include "laymor/dialogs/NestingDialogs.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/nesting/BoxNesting.h"
#include "laymor/nesting/MatchNesting.h"
#include "platform/StateReset.h"

namespace laymor {

namespace {

enum : int {
    IdcPavroTime = 4596,
    IdcBoxQuick = 4700,
    IdcBoxBands = 4701,
    IdcBoxBuffer = 4702,
    IdcBoxBufferLabel = 4703,
    IdcBoxSeparate = 4704,
};

struct PavroDialogResult {
    int budget = 0;
};
PavroDialogResult& PavroResult()
{
    static PavroDialogResult r;
    return r;
}
VELMORA_STATE_STRUCT(Tools, PavroResult);

bool ReadReal(const std::string& text, double* value)
{
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

}  // namespace

int PavroDialogBudget() { return PavroResult().budget; }

bool PavroTimeDlgProc(platform::Dialog& dialog, int command)
{
    PavroDialogState& s = PavroDialog();
    switch (command) {
    case 0: {
        ++s.openings;
        PavroResult().budget = 0;
        const long minutes = std::max(1L, std::lround(s.minutes));
        dialog.SetDlgItemText(IdcPavroTime, std::to_string(minutes));
        return true;
    }
    case platform::IDOK:
        PavroResult().budget = PavroBudgetFromField(dialog.GetDlgItemText(IdcPavroTime).c_str());
        dialog.EndDialog(platform::IDOK);
        return true;
    case platform::IDCANCEL:
        PavroResult().budget = 0;
        Marker().NestingBusyState = 0;
        dialog.EndDialog(platform::IDCANCEL);
        return true;
    default: return false;
    }
}

bool NestingIntoBoxesDlgProc(platform::Dialog& dialog, int command)
{
    BoxNestingSettings& s = BoxNesting();
    switch (command) {
    case 0: {
        dialog.CheckDlgButton(IdcBoxQuick, s.quick ? platform::BST_CHECKED : platform::BST_UNCHECKED);
        dialog.CheckDlgButton(IdcBoxSeparate,
                              s.separateBundles ? platform::BST_CHECKED : platform::BST_UNCHECKED);
        dialog.SetDlgItemText(IdcBoxBands, s.bands > 0 ? std::to_string(s.bands) : std::string());
        char text[64];
        const double factor = GetLinearUnitFactor();
        std::snprintf(text, sizeof text, "%g", factor > 0 ? s.buffer / factor : s.buffer);
        dialog.SetDlgItemText(IdcBoxBuffer, text);
        FormatUnitLabel(&dialog, IdcBoxBufferLabel, 1);
        return true;
    }
    case platform::IDOK: {
        s.quick = dialog.IsDlgButtonChecked(IdcBoxQuick) == platform::BST_CHECKED;
        s.separateBundles = dialog.IsDlgButtonChecked(IdcBoxSeparate) == platform::BST_CHECKED;
        double bands = 0.0;
        s.bands = ReadReal(dialog.GetDlgItemText(IdcBoxBands), &bands) && bands >= 1.0 && bands < 1e6
                      ? static_cast<int>(bands)
                      : 0;
        double buffer = 0.0;
        s.buffer = ReadReal(dialog.GetDlgItemText(IdcBoxBuffer), &buffer) && buffer > 0.0
                       ? std::min(buffer * GetLinearUnitFactor(), kMaxMarkerExtent)
                       : 0.0;
        dialog.EndDialog(platform::IDOK);
        return true;
    }
    case platform::IDCANCEL: dialog.EndDialog(platform::IDCANCEL); return true;
    default: return false;
    }
}

}  // namespace laymor
