// gaugen_res: the Measure Server dialog's template.
#pragma once
#include "platform/resources.h"

enum : int {
    IDD_MEASURE_SERVER = 108,
    IDC_MEASURE_PICTURE = 202,
    IDC_EDIT_CHECK = 205,
    IDC_MEASURE_DESCRIPTION = 224,
    IDC_CLEAR_GRID = 228,
    IDC_MEASURE_FRAME = 230,
    IDC_APPLY_CHANGES = 233,
    IDC_COUNTRY = 1001,
    IDC_SIZE_FORMAT = 1002,
    IDC_PATTERN_TYPE = 1003,
    IDC_MEASURE_GRID = 1006,
};

// Registers gaugen_res (idempotent) and returns it.
platform::ResModule LoadGaugenRes();
