/*
 * Answers questions about a device code from the one table of rows. A code from 0 to 99 is found
 * by index and others by a scan, while a code without a row shares one default entry, so the
 * returned reference stays valid for the whole run.
 */
#include "plotter/job/DeviceCodes.h"

#include "plotter/job/PlotParms.h"

const PlotDeviceInfo& PlotDevice(int code)
{
    static const PlotDeviceInfo other{};
    if (code >= 0 && code < plot_devices::kLowCodes) {
        const int row = plot_devices::kRowOfLowCode[static_cast<std::size_t>(code)];
        return row >= 0 ? plot_devices::kRows[row] : other;
    }
    for (const PlotDeviceInfo& d : plot_devices::kRows)
        if (d.code == code && d.code != 0)
            return d;
    return other;
}

int pIsCutter(int device) { return PlotDevice(device).cutter ? 1 : 0; }

int pTypePage(PlotParms* job)
{
    if (!job)
        return 0;
    // The P-code row leaves absolutePage false because the writer's model decides; without a
    // writer the answer is 0.
    if (job->device == kDevicePCode)
        return job->pcodeWriter && job->pcodeWriter->ModelSwitch("mode", "absolute") ? 1 : 0;
    return PlotDevice(job->device).absolutePage ? 1 : 0;
}

bool LiftsLazily(int device)
{
    const PlotMotionDialect m = MotionOf(device);
    return m == PlotMotionDialect::Hpgl || m == PlotMotionDialect::HpglLines ||
           m == PlotMotionDialect::Hpgl2 || m == PlotMotionDialect::PCode;
}
