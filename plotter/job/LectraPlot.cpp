/*
 * Turns moves, lines and texts into checksummed blocks in the job's file. A block runs from
 * WriteHeader to WriteFooter, and its length goes into four bytes reserved at its start. LineTo
 * only buffers points; a move, text, pen-up or full buffer flushes them, so a polyline must be
 * ended that way before the footer is written. The byte count, checksum and newPolyline are shared
 * by all these steps.
 */
#include "plotter/job/LectraPlot.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "plotter/job/PlotParms.h"
#include "plotter/job/PlotWriters.h"

CLectraPlot::CLectraPlot(PlotParms* job) : frameLength(static_cast<int32_t>(job->pageX1)), job(job) {}

void CLectraPlot::Raw(const uint8_t* bytes, size_t n)
{
    FlushPlotOutput(job);
    if (job->file && n && std::fwrite(bytes, 1, n, job->file) != n)
        job->writeFailed = true;
}

// Counts and sums the bytes before passing them on; the length field and the footer go through Raw
// instead, which does neither.
void CLectraPlot::Write(const uint8_t* bytes, size_t n)
{
    blockBytes += static_cast<uint32_t>(n);
    for (size_t i = 0; i < n; ++i)
        checksum += bytes[i];
    Raw(bytes, n);
}

void CLectraPlot::Write(std::initializer_list<uint8_t> bytes) { Write(bytes.begin(), bytes.size()); }

// The low 24 bits of each device coordinate, most significant byte first.
void CLectraPlot::WritePoint(double x, double y)
{
    // Truncates toward zero: at 100 steps per centimetre, 12.5 becomes 1250 and goes out as 0, 4,
    // 226.
    const auto dx = static_cast<int32_t>(std::trunc(x * job->scaleX));
    const auto dy = static_cast<int32_t>(std::trunc(y * job->scaleY));
    const uint8_t b[6] = {uint8_t(dx >> 16), uint8_t(dx >> 8), uint8_t(dx),
                          uint8_t(dy >> 16), uint8_t(dy >> 8), uint8_t(dy)};
    Write(b, 6);
}

void CLectraPlot::WriteFrameSize()
{
    const auto size = static_cast<uint16_t>(static_cast<int64_t>(job->scaleX / 100 * job->pageWidthSteps));
    Write({uint8_t(size >> 8), uint8_t(size)});
}

void CLectraPlot::WriteStartBlock()
{
    blockBytes = 0;
    FlushPlotOutput(job);
    blockStart = job->file ? std::ftell(job->file) : 0;
    const uint8_t zeros[4] = {};
    Raw(zeros, 4);
}

void CLectraPlot::WriteBlockCount()
{
    // Pending output must reach the file before the seek, or it would land in the wrong place. The
    // length is stored least significant byte first, unlike the coordinates, and the seek to the
    // end lets the next block append.
    FlushPlotOutput(job);
    if (job->file) {
        const uint8_t b[4] = {uint8_t(blockBytes), uint8_t(blockBytes >> 8), uint8_t(blockBytes >> 16),
                              uint8_t(blockBytes >> 24)};
        if (std::fseek(job->file, blockStart, SEEK_SET) != 0)
            job->writeFailed = true;
        Raw(b, 4);
        if (std::fseek(job->file, 0, SEEK_END) != 0)
            job->writeFailed = true;
    }
    blockBytes = 0;
}

void CLectraPlot::WriteHeader()
{
    WriteStartBlock();
    Write({70, 158, 49, 255, 255, 255, 255, 0, 0, 0, 1, 0, 0});
    WriteFrameSize();
    Write({0, 0, 70, 80, 136, 132, 134, 128, 158, 0});
}

void CLectraPlot::WriteFooter()
{
    // The footer carries the sum of the bytes before it, so it is written raw and its 6 bytes are
    // added to the count by hand. The sum then restarts at 137, its initial value.
    const uint8_t footer[6] = {
        0x30, uint8_t(checksum >> 24), uint8_t(checksum >> 16), uint8_t(checksum >> 8), uint8_t(checksum),
        0x9F};
    Raw(footer, 6);
    checksum = 137;
    blockBytes += 6;
    WriteBlockCount();
}

void CLectraPlot::ClearBuff() { std::memset(points, 0, sizeof points); }

void CLectraPlot::FlushCoords()
{
    // The count stands before the points, which is why they are buffered: 833 points give the
    // bytes 3 and 65, then 4998 bytes of coordinates.
    if (pointCount > 0) {
        Write({uint8_t(pointCount >> 8), uint8_t(pointCount)});
        Write(points, static_cast<size_t>(pointCount) * 6);
        pointCount = 0;
        ClearBuff();
    }
    // Tested only after a flush, so a block may exceed 6000 bytes but a points record is never
    // split between blocks.
    if (blockBytes > 6000) {
        WriteFooter();
        newPolyline = 1;
        WriteHeader();
    }
}

void CLectraPlot::MoveTo(double x, double y)
{
    // Must come before the newPolyline test, since the flush can open a new block and set that
    // flag.
    FlushCoords();
    if (!newPolyline)
        Write({128, 0});
    newPolyline = 0;
    Write({0, 1});
    WritePoint(x, y);
}

void CLectraPlot::LineTo(double x, double y)
{
    if (pointCount == kMaxPoints) {
        // A full buffer goes out as one points record; the polyline goes on in the next.
        FlushCoords();
    }
    if (pointCount == 0)
        Write({129, 0});
    const auto dx = static_cast<int32_t>(std::trunc(x * job->scaleX));
    const auto dy = static_cast<int32_t>(std::trunc(y * job->scaleY));
    uint8_t* p = points + static_cast<size_t>(pointCount) * 6;
    p[0] = uint8_t(dx >> 16);
    p[1] = uint8_t(dx >> 8);
    p[2] = uint8_t(dx);
    p[3] = uint8_t(dy >> 16);
    p[4] = uint8_t(dy >> 8);
    p[5] = uint8_t(dy);
    ++pointCount;
}

void CLectraPlot::PenUp() { FlushCoords(); }

void CLectraPlot::DrawText(double x, double y, const std::string& text)
{
    MoveTo(x, y);
    Write({138, 64, 1, 65, 0, 8});
    Write(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    Write({32, 4, 0});
    newPolyline = 1;
}

void CLectraPlot::FrameAdvance(bool noHeader)
{
    WriteFooter();
    WriteStartBlock();
    Write({70, 47, 0});
    WriteFrameSize();
    WriteFooter();
    newPolyline = 1;
    frameLength *= 2;
    if (!noHeader)
        WriteHeader();
}
