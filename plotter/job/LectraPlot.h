#pragma once
// The binary plot file of the Lectra flat-bed plotter (device 86): checksummed blocks of
// records, the polylines buffered until the next move, pen-up or text. Coordinates come
// in centimetres with the output shift added; device steps are 0.1 mm.

#include <cstdint>
#include <initializer_list>
#include <string>

struct PlotParms;

class CLectraPlot {
public:
    explicit CLectraPlot(PlotParms* job);

    void WriteHeader();
    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void PenUp();
    void DrawText(double x, double y, const std::string& text);
    void FrameAdvance(bool noHeader);
    void WriteFooter();

    int GetFrameLength() const { return frameLength; }

private:
    static constexpr int kMaxPoints = 833;  // 5000 bytes of 6-byte points

    void Write(const uint8_t* bytes, size_t n);
    void Write(std::initializer_list<uint8_t> bytes);
    void WritePoint(double x, double y);
    void WriteFrameSize();
    void WriteStartBlock();
    void WriteBlockCount();
    void ClearBuff();
    void FlushCoords();
    void Raw(const uint8_t* bytes, size_t n);

    int32_t frameLength = 0;
    uint8_t points[5000] = {};
    int16_t pointCount = 0;
    PlotParms* job = nullptr;
    uint32_t checksum = 137;
    int32_t newPolyline = 1;
    uint32_t blockBytes = 0;
    long blockStart = 0;
};
