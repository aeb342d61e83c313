#include "plotter/job/DeviceCodes.h"

#include <algorithm>
#include <array>

#include "plotter/job/PlotParms.h"

namespace {

using F = PlotFamily;
using M = PlotFileMode;

PlotDeviceInfo Row(int code, F family, double steps, int maxLineType, const char* ext, int nameId)
{
    PlotDeviceInfo d;
    d.code = code;
    d.family = family;
    d.stepsPerCm = steps;
    d.maxLineType = maxLineType;
    d.extension = ext;
    d.nameId = nameId;
    return d;
}

std::array<PlotDeviceInfo, 32> BuildTable()
{
    std::array<PlotDeviceInfo, 32> t{};
    size_t i = 0;
    auto add = [&](PlotDeviceInfo d) -> PlotDeviceInfo& { return t[i++] = d; };
    add(Row(10, F::Dmpl, 393.7, 10, "dmp", 4));
    add(Row(11, F::None, 393.7, 0, "plt", 1));
    add(Row(12, F::Dmpl, 393.7, 0, "cyb", 16)).forcedHeads = 1;
    add(Row(13, F::Dmpl, 393.7, 0, "cyb", 17)).forcedHeads = 1;
    add(Row(20, F::Iols, 393.7, 0, "iol", 5));
    add(Row(30, F::Hpgl, 400, 6, "hpg", 2));
    add(Row(31, F::Hpgl, 400, 0, "hpt", 3));
    add(Row(32, F::Hpgl, 400, 0, "hpg", 10));
    add(Row(33, F::Hpgl, 393.7, 1, "ggt", 6));
    add(Row(34, F::Hpgl, 393.7, 1, "ggt", 25));
    add(Row(35, F::Hpgl, 400, 6, "hpg", 42));
    add(Row(38, F::Hpgl, 400, 0, "hpe", 43));
    add(Row(39, F::Hpgl, 400, 0, "hpa", 40)).forcedHeads = 4;
    add(Row(40, F::Hpgl2, 400, 8, "hp2", 12));
    add(Row(41, F::Hpgl, 400, 6, "dp", 13)).headsLimitedTo7 = true;
    add(Row(42, F::Hpgl2, 400, 8, "hp2", 19));
    for (int code : {51, 52, 53, 54}) {
        static const char* const ext[] = {"gbr", "plt", "nc", "nc"};
        static const int ids[] = {7, 1, 8, 26};
        PlotDeviceInfo& d = add(Row(code, F::Gerber, 100, 0, ext[code - 51], ids[code - 51]));
        d.stepsScaleWithUnit = true;
        d.forcedHeads = 1;
        if (code != 53) {
            d.defaultMinLine = 15.875;
            d.maxSegment = 15.875 * 155;
            d.segmentsScaleWithUnit = true;
        }
    }
    add(Row(60, F::Eia, 393.7, 0, "eia", 9));
    add(Row(70, F::Hpgl, 1000, 6, "wil", 11)).forcedHeads = 2;
    add(Row(71, F::Hpgl, 1000, 6, "wil", 14));
    add(Row(72, F::Hpgl, 1000, 7, "hpz", 27));
    {
        PlotDeviceInfo& d = add(Row(80, F::MicroJet, 100.0 / 3.0, 0, "std", 15));
        d.forcedHeads = 1;
        d.file = M::Binary;
        d.defaultMinLine = 0.005;
    }
    {
        PlotDeviceInfo& d = add(Row(82, F::Mendra, 1000, 0, "mdr", 41));
        d.file = M::Binary;
        d.defaultMinLine = 0.005;
    }
    {
        PlotDeviceInfo& d = add(Row(85, F::PCode, 400, 10, "out", 20));
        d.file = M::Binary;
        d.maxSegment = 2460.625;
        d.segmentsScaleWithUnit = true;
    }
    add(Row(86, F::Lectra, 100, 0, "lec", 49)).file = M::Binary;
    {
        PlotDeviceInfo& d = add(Row(91, F::Tagged, 1, 0, "cmd", 18));
        d.forcedHeads = 299;
        d.defaultMinLine = 0.01;
    }
    add(Row(99, F::Recording, 1, 0, "plt", 1)).file = M::None;
    add(Row(1040, F::None, 1, 0, "hp2", 21));
    add(Row(1051, F::None, 1, 0, "nc", 48));
    return t;
}

}  // namespace

const PlotDeviceInfo& PlotDevice(int code)
{
    static const std::array<PlotDeviceInfo, 32> table = BuildTable();
    static const PlotDeviceInfo other{};
    for (const PlotDeviceInfo& d : table)
        if (d.code == code && d.code != 0)
            return d;
    return other;
}

int pIsCutter(int device)
{
    switch (device) {
    case 13:
    case 38:
    case 39:
    case 51:
    case 52:
    case 53:
    case 54:
    case 70:
    case 72:
    case 85:
    case 91: return 1;
    default: return 0;
    }
}

int pTypePage(PlotParms* job)
{
    if (!job)
        return 0;
    switch (job->device) {
    case 35:
    case 38:
    case 51:
    case 53:
    case 54:
    case 80:
    case 82: return 1;
    case 85: return job->pcodeWriter && job->pcodeWriter->ModelSwitch("mode", "absolute") ? 1 : 0;
    default: return 0;
    }
}

bool LiftsLazily(int device)
{
    switch (device) {
    case 30:
    case 32:
    case 35:
    case 38:
    case 39:
    case 40:
    case 41:
    case 42:
    case 70:
    case 71:
    case 72:
    case 85: return true;
    default: return false;
    }
}
