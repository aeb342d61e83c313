// gaugen_res: the Measure Server dialog's template and menu, the Add Field dialog, the
// picture file dialog's preview pane and the picture files' filter.
#pragma once
#include "platform/resources.h"

enum : int {
    IDS_IMAGE_FILTER = 101,
    IDD_MEASURE_SERVER = 108,
    IDR_MEASURE_SERVER = 205,
    IDD_ADD_FIELD = 206,
    IDD_IMAGE_PREVIEW = 487,
    IDC_FIELD_LABEL = 211,
    IDC_IMAGE_LABEL = 212,
    IDC_FIELD_VALUE = 214,
    IDC_IMAGE_FILE = 216,
    IDC_BROWSE_IMAGE = 217,
    IDC_IMAGE_PREVIEW = 223,
    IDC_FIELD_DESCRIPTION = 224,
    IDC_DESCRIPTION_LABEL = 226,
    IDC_EDIT_STATE = 240,
    ID_EDIT_COUNTRIES = 32768,
    ID_EDIT_PATTERN_TYPES = 32769,
    ID_EDIT_SIZE_TYPES = 32770,
    ID_EDIT_PATTERN_VALUES = 32771,
    ID_ADD_SIZE = 32772,
    ID_ADD_MEASURE = 32773,
    ID_EDIT_SIZES = 32774,
    ID_EDIT_MEASURES = 32775,
    ID_EDIT_IMAGES = 32776,
    ID_OPTIONS_UNITS = 32777,
    IDC_MEASURE_PICTURE = 202,
    IDC_EDIT_CHECK = 205,
    IDC_MEASURE_DESCRIPTION = 224,
    IDC_CLEAR_GRID = 228,
    IDC_MEASURE_FRAME = 230,
    IDC_APPLY_CHANGES = 233,
    IDC_COUNTRY = 1001,
    IDC_FILE_DIALOG_PLACE = 1119,
    IDC_SIZE_FORMAT = 1002,
    IDC_PATTERN_TYPE = 1003,
    IDC_MEASURE_GRID = 1006,
};

// Registers gaugen_res (idempotent) and returns it.
platform::ResModule LoadGaugenRes();
