// capturo_res: the movie list dialog's and the about box's templates, the program icons,
// and the texts of the window menu's item and of the list editor's tips.
#pragma once
#include "platform/resources.h"

enum : int {
    // The window menu's item; window menu commands 16 to 31 open the about box.
    IDM_ABOUTBOX = 0x0010,
    IDD_ABOUTBOX = 100,
    IDS_ABOUTBOX = 101,
    IDD_MOVIE_LIST = 102,
    IDI_ABOUT = 128,
    IDR_MAINFRAME = 129,
    IDC_ABOUT_ICON = 1100,
    IDC_ABOUT_VERSION = 1101,
    IDC_MOVIE_CAPTION = 1000,
    IDC_MOVIE_LIST = 1001,
    IDC_ADD_MOVIES = 1002,
    IDC_RUN = 1003,
    IDC_REPEAT = 1004,
    IDC_OPEN_BATCH = 1005,
    IDC_SAVE_BATCH = 1006,
    IDC_MERGE_BATCH = 1007,
    IDC_NEW_LIST = 1008,
    IDC_MOVIE_HELP = 1009,
    // The list editor's buttons, and the place the editor takes in the template.
    IDC_EDITOR_NEW = 1010,
    IDC_EDITOR_DELETE = 1011,
    IDC_EDITOR_UP = 1012,
    IDC_EDITOR_DOWN = 1013,
    IDC_MOVIE_LIST_PLACE = 1014,
    // The tips of the list editor's buttons.
    IDS_EDITOR_NEW_TIP = 20531,
    IDS_EDITOR_DELETE_TIP = 20532,
    IDS_EDITOR_UP_TIP = 20533,
    IDS_EDITOR_DOWN_TIP = 20534,
};

// Registers capturo_res (idempotent) and returns it.
platform::ResModule LoadCapturoRes();
