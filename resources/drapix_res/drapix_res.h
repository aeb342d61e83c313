// drapix_res: the drape control's texts, its about box, its simulation parameter page and
// the drape view's cursors.
#pragma once
#include "platform/resources.h"
#include "platform/types.h"

enum : int {
    IDS_DRAPIX = 1,                // "MyDrapix Control"
    IDS_DRAPIX_PPG = 2,            // "MyDrapix Property Page"
    IDS_DRAPIX_PPG_CAPTION = 200,  // "General"

    IDD_ABOUTBOX_DRAPIX = 1,
    IDI_ABOUTDLL = 1,  // the control's icon
    IDC_ABOUT_ICON = 1100,

    IDD_PROPPAGE_DRAPIX = 200,
    IDC_ITERATIONS = 1000,
    IDC_TIME_STEP = 1001,
    IDC_GRAVITY = 1002,
    IDC_COLLISION_TOL = 1003,
    IDC_DAMPING = 1004,
    IDC_RESOLUTION = 1005,
    IDC_EDGE_CONST = 1006,
    IDC_RESTITUTION = 1007,
    IDC_UNIT_MASS = 1008,
    IDC_USE_GRAVITY = 1009,
    IDC_USE_WORLD_DAMPING = 1010,
    IDC_INITIAL_VELOCITY = 1011,
    IDC_BEND_CONST = 1012,
    IDC_WORLD_DAMPING = 1013,
    IDC_STITCH_CONST = 1014,

    // The drape view's cursors (kept as icons of the module, with their hot spots below).
    IDCUR_PICKED = 106,
    IDCUR_ROTATE = 201,
    IDCUR_PAN = 202,
    IDCUR_ZOOM = 203,
};

// The point of a cursor picture that is the pointer's position; {0, 0} for an id that is
// no cursor.
platform::Point DrapixCursorHotSpot(int id);

// Registers "drapix_res" (idempotent) and returns it.
platform::ResModule LoadDrapixRes();
