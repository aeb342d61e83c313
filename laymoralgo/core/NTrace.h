#pragma once
// The engine's two report channels: trace lines for the host (formatted into a bounded
// buffer and handed to the host's callback) and debug lines, which are discarded.

#include <functional>
#include <string>

class NWorld;
struct NCol;

// The host's trace callback: one formatted line.
using NTraceCB = void (*)(const char* line);

// Debug lines ("*DO ...") name operations as they run; the sink discards them.
inline void DebugLine(const char*, ...) {}

class NTracer {
public:
    static constexpr int kLineBytes = 1000;

    void SetCallback(NTraceCB cb) { m_cb = cb; }
    NTraceCB Callback() const { return m_cb; }
    // Formats into kLineBytes (a longer line is cut, never overrun) and hands the line
    // to the callback; without a callback nothing is formatted.
    void Trace(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // The world's placed instances, one line each, under a header with the label.
    void DumpWorld(const char* label, const NWorld& world);
    // A column record's entries under a header with the label.
    void DumpCol(const char* label, const NCol& col);
    // The closing line of a run by time, and of a run for the matching strategies.
    void RunSummary(int nofInsts, double score, double efficiency);
    void RunSummary(int itter, int steps, int nofInsts, double score, double efficiency);

private:
    NTraceCB m_cb = nullptr;
};
