// fitora_res: the menus, window and default picture of the style database's manager.
#pragma once
#include "platform/resources.h"

enum : int {
    IDR_MANAGER_MENU = 128,
    IDD_MANAGER = 129,
    IDB_DEFAULT_PICTURE = 130,
    IDR_FILE_CONTEXT = 1010,
    IDR_PERSON_CONTEXT = 1016,
    IDR_DIMENSION_CONTEXT = 1024,
    IDD_ITEM_PROPERTIES = 1028,
    IDD_FILE_PROPERTIES = 1029,
    IDC_PROPERTY_NAME = 1016,
    IDC_PROPERTY_PATH = 1018,
    IDC_PROPERTY_BROWSE = 1019,
    ID_LOAD_STYLE = 32783,
    ID_VIEW_DIMENSIONS = 32788,
    ID_VIEW_AXIS_LINES = 32789,
    ID_OPTIONS_UNITS = 32790,
    ID_SET_IMAGE = 32794,
    ID_SET_DB = 32795,
};

// Registers fitora_res (idempotent) and returns it.
platform::ResModule LoadFitoraRes();
