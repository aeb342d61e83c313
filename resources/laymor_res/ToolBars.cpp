/*
 * Holds two constant tables, the tool bars and the extra menu pictures. Each is built inside its
 * function at the first call and returned by reference, so callers share one copy that lasts until
 * the program ends.
 */
#include "resources/laymor_res/laymor_res.h"

const std::vector<LaymorToolBarDef>& LaymorToolBars()
{
    // A bar that docks beside another stands after it: 59398 names 59399, the row just before.
    // Keep this when moving rows.
    static const std::vector<LaymorToolBarDef> bars = {
        {59392, 61373, "System", {5000, 0, 57600, 57601, 57603, 71, 5159, 17, 57669, 0, 60, 310}, 0, true},
        {59397,
         61262,
         "Marker",
         {5182, 5002, 5003, 5113, 0, 5144, 5218, 0, 5012, 5014, 5016, 5177, 5024},
         59392,
         true},
        {59399,
         61264,
         "Piece",
         {4539, 4543, 4538, 4540, 0, 4541, 4544, 5006, 4542, 0, 5008, 5010, 0, 5018, 5020, 5022},
         0,
         true},
        {59398, 61263, "Allignment", {5118, 5119, 5120, 5121, 5122, 5123, 5124}, 59399, true},
        {59400,
         61374,
         "Place",
         {5231, 5232, 5233, 0, 5234, 5235, 5236, 5237, 0, 5238, 5239, 5240, 5241},
         0,
         false},
        {59401, 61375, "Group", {30, 31, 0, 32, 33, 34, 0, 35, 36, 37, 0, 39, 40}, 59400, false},
        {59402, 61376, "General", {22, 80, 23, 0, 43, 5132, 5209, 44, 5211, 0, 5202}, 0, false},
    };
    return bars;
}

const std::vector<int>& LaymorMenuPictures()
{
    static const std::vector<int> ids = {5206, 5323, 85, 82, 5291, 57666, 5317, 5318, 5321};
    return ids;
}
