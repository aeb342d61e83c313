#pragma once
// The model's questions that the drawing answers: whether point labels show, how far
// they widen a contour's extents, the largest piece size, and whether a report or a
// picture is being drawn.

void InstallOutputHooks();
