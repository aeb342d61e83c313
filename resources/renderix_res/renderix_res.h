// renderix_res: the texts and marker pictures of the made-to-measure drawing library.
#pragma once
#include "platform/resources.h"

enum : int {
    IDB_PIN = 7000,
    IDB_PIN_MASK = 7001,
    IDB_OVERDEF = 7008,
    IDB_OVERDEF_MASK = 7009,
    IDS_HORIZONTAL_TO_HORIZONTAL = 61448,
    IDS_VERTICAL_TO_VERTICAL = 61449,
    IDS_NOT_GRADE_DIMENSION = 61450,
    IDS_DIAGONAL_TO_LINE = 61452,
};

// The dialog templates and their controls.
enum : int {
    IDD_EXPRESSION_EDITOR = 103,
    IDC_EXPR_NAME = 7000,
    IDC_EXPR_TEXT = 7001,
    IDC_EXPR_VARIABLES = 7003,
    IDC_EXPR_ADD = 7004,
    IDC_EXPR_PLUS = 7006,
    IDC_EXPR_MINUS = 7007,
    IDC_EXPR_TIMES = 7008,
    IDC_EXPR_DIVIDE = 7009,
    IDC_EXPR_VALUE = 7010,
    IDD_WORKING_UNITS = 215,
    IDC_UNITS_DECIMAL_INCH = 1201,
    IDC_UNITS_MILLIMETERS = 1202,
    IDC_UNITS_CENTIMETERS = 1203,
    IDC_UNITS_INCHES = 1204,
    IDC_UNITS_DECIMAL_TOLERANCE = 1244,
    IDC_UNITS_FRACTION_TOLERANCE = 1245,
    IDD_FILE_PREVIEW = 487,
    IDC_FILE_STANDARD = 1119,
    IDC_FILE_PREVIEW = 7012,
};

// Adds the dialog templates to the module (RenderixDialogs.cpp).
void AddRenderixDialogs(platform::ResourceModule& m);

// Registers renderix_res (idempotent) and returns it.
platform::ResModule LoadRenderixRes();
