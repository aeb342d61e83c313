#pragma once
// The unit codes of the suite's settings and files: 1 mm, 2 cm, 3 inch, 4 foot, 5 yard,
// 6 metre. Every program converts through these two, so a unit means the same everywhere.

// The length of one unit in cm; 1 for cm and any other code.
double UnitLengthCm(int unit);
// The area of one square unit in square cm; 1 for square cm and any other code.
double UnitAreaCm2(int unit);
