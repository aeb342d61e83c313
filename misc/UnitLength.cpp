/*
 * Gives the factor that turns a measure into cm or square cm: 2 units of code 3 are 2 * 2.54 =
 * 5.08 cm. The area factors are the squares of the length factors.
 */
#include "misc/UnitLength.h"

double UnitLengthCm(int unit)
{
    switch (unit) {
    case 1: return 0.1;
    case 3: return 2.54;
    case 4: return 30.48;
    case 5: return 91.44;
    case 6: return 100.0;
    default: return 1.0;
    }
}

double UnitAreaCm2(int unit)
{
    // Written out: 0.1 squared is not exactly 0.01.
    switch (unit) {
    case 1: return 0.01;
    case 3: return 6.4516;
    case 4: return 929.0304;
    case 5: return 8361.2736;
    case 6: return 10000.0;
    default: return 1.0;
    }
}
