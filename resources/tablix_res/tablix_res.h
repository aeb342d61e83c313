// tablix_res: texts and the settings dialog template of the spreadsheet library.
#pragma once
#include "platform/resources.h"

// Registers tablix_res as "tablix_res.dll" (idempotent) and returns it; the library's own
// initialiser InitTablixResDLL.
platform::ResModule LoadTablixRes();
void InitTablixResDLL();

// The string and template ids the library loads.
enum : int {
    IDS_TABLIX_PICTURE_COLUMN = 1,
    IDD_TABLIX_SETTINGS = 101,
    IDS_TABLIX_REPLACE_WORKBOOK = 61310,
    IDS_TABLIX_CANNOT_DELETE = 61311,
    IDS_TABLIX_LIBRARY_NAME = 61312,
    IDS_TABLIX_NO_WORKBOOK_NAME = 61313,
    IDS_TABLIX_CANNOT_OPEN = 61331,
    IDS_TABLIX_NO_SUCH_SHEET = 61332,
    IDS_TABLIX_CANNOT_SAVE = 61333,
    IDS_TABLIX_NOTHING_USED = 61334,
    IDS_TABLIX_FILE_FILTER = 61335,
    IDS_TABLIX_TOO_MANY_CELLS = 61336,
    IDS_TABLIX_CANNOT_APPEND = 61337,
    IDS_TABLIX_UNCALCULATED = 61338,
};
// The controls of the settings dialog.
enum : int {
    IDC_TABLIX_PATH = 1000,
    IDC_TABLIX_APPEND = 1001,
    IDC_TABLIX_VISIBLE = 1002,
    IDC_TABLIX_BROWSE = 1003,
    IDC_TABLIX_MAIL = 1010,
};
