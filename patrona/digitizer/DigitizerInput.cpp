/*
 * Turns what a tablet sends into button codes and positions in centimetres, and opens and prepares
 * its port. The port must be opened before SendDigitizerInit, which does nothing without one;
 * after that each Poll drains the waiting bytes. Text bytes gather in a line that may span several
 * polls, while a binary record is read in one go. The sink may close the port through the same
 * settings, so the reading loops look at it again before each read.
 */
#include "patrona/digitizer/DigitizerInput.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "platform/serial.h"
#include "platform/text.h"

namespace {

// Models 0 to 4 share the three-number text line and the five-byte binary record, so this also
// picks the format when the records are binary.
bool TextModel(int model) { return model >= 0 && model <= 4; }

int MapSixteenButtons(int b)
{
    // Indexed by the number the cursor sends, with entry 0 unused: 4 becomes 12, 5 becomes 4 and
    // 16 becomes 15. Numbers outside 1 to 16 pass unchanged.
    static constexpr int Codes[17] = {0, 1, 2, 3, 12, 4, 5, 6, 13, 7, 8, 9, 14, 10, 0, 11, 15};
    return b >= 1 && b <= 16 ? Codes[b] : b;
}

int MapFourButtons(int b)
{
    switch (b) {
    case 4: return 3;
    case 8: return 12;
    default: return b;
    }
}

// The record's counts in centimetres; false (the record dropped) where the settings make
// them no position (a density or offset edited by hand beyond any tablet's).
bool TakePosition(const CDigitizerSettings& s, int button, double rx, double ry, DigitizerInputEvent& out)
{
    const double x = DigitizerCountToCm(rx, s.density, s.offsetX);
    const double y = DigitizerCountToCm(ry, s.density, s.offsetY);
    // A tiny density can push the quotient to infinity. The test comes before out is written, so a
    // refused record leaves the event as it was.
    if (!std::isfinite(x) || !std::isfinite(y))
        return false;
    out.button = button;
    out.x = x;
    out.y = y;
    return true;
}

}  // namespace

int DigitizerRecordLength(int model)
{
    // ParseDigitizerRecord uses only the first six of the fourteen bytes, but all are read so that
    // the next record starts at its own first byte. Poll's buffer must hold the longest.
    switch (model) {
    case DigitizerNumonics:
    case DigitizerAltek: return 6;
    case DigitizerDigipad:
    case DigitizerCalcDigipad: return 14;
    default: return 5;
    }
}

void CommasToBlanks(char* text, size_t length)
{
    for (size_t i = 0; i < length && text[i]; ++i)
        if (text[i] == ',')
            text[i] = ' ';
}

std::string ButtonCodeText(int code)
{
    if (code < 0 || code > 15)
        return "";
    return std::string(1, "0123456789ABCDEF"[code]);
}

bool ParseDigitizerText(const CDigitizerSettings& s, const std::string& line, DigitizerInputEvent& out)
{
    std::string text = line + " ";
    CommasToBlanks(text.data(), text.size());
    // The record's fields one after another; a field that is no number, or one no tablet
    // sends (not a number, infinite, beyond any tablet's counts), drops the record.
    std::string_view rest = text;
    auto field = [&](double& v, double limit) {
        const platform::DecimalScan scan = platform::ScanDecimal(rest, v, limit);
        rest.remove_prefix(scan.used);
        return scan.used > 0 && !scan.refused;
    };
    double rx = 0, ry = 0;
    int button = 0;
    if (TextModel(s.model)) {
        double b = 0;
        if (!field(rx, platform::kReaderNumberLimit) || !field(ry, platform::kReaderNumberLimit) ||
            !field(b, 1e6))
            return false;
        // The field limit of 1e6 keeps b within the range of int, without which the cast would be
        // undefined.
        button = MapSixteenButtons(static_cast<int>(b));
    } else {
        rest = platform::TrimView(rest);
        if (rest.empty())
            return false;
        // Here the button is one character ahead of the numbers, cut off before they are scanned:
        // for Numonics, B 100 200 gives button 11 and the counts 100 and 200.
        const char k = rest.front();
        rest.remove_prefix(1);
        if (!field(rx, platform::kReaderNumberLimit) || !field(ry, platform::kReaderNumberLimit))
            return false;
        switch (s.model) {
        case DigitizerDigipad: button = k - '0'; break;
        case DigitizerCalcDigipad: button = k - '1'; break;
        // The letter A is 65, so subtracting 55 makes A to F the codes 10 to 15.
        default: button = k < 'A' ? k - '0' : k - 55; break;
        }
    }
    return TakePosition(s, button, rx, ry, out);
}

bool ParseDigitizerRecord(const CDigitizerSettings& s, const unsigned char* b, size_t length,
                          DigitizerInputEvent& out)
{
    if (length < static_cast<size_t>(TextModel(s.model) ? 5 : 6))
        return false;
    if (TextModel(s.model)) {
        // Each coordinate is two groups of seven bits, low group first, in hundredths of an inch:
        // b[1] = 104 and b[2] = 7 give 1000, which is 10 inches or 25.4 cm. The density and
        // offsets of the settings play no part in this branch.
        double x = (b[1] + 128.0 * b[2]) * 18 / 1800 * 2.54;
        double y = (b[3] + 128.0 * b[4]) * 12 / 1200 * 2.54;
        // For this model the same 1000 counts are 2 inches, or 5.08 cm.
        if (s.model == DigitizerGtco) {
            x /= 5;
            y /= 5;
        }
        const int code = b[0] & 7;
        out.button = code == 4 ? 12 : code;
        out.x = x;
        out.y = y;
        return true;
    }
    // Sixteen-bit counts, highest part first: the low two bits of b[0] weigh 16384, b[1] 128 and
    // b[2] 1. Bytes 1, 0 and 5 give 16389.
    const double rx = b[2] + 128.0 * b[1] + 16384.0 * (b[0] & 3);
    const double ry = b[5] + 128.0 * b[4] + 16384.0 * (b[3] & 3);
    // For Numonics and Altek the button sits in bits 2 to 5, just above the coordinate bits of the
    // same byte.
    const int code = s.model == DigitizerNumonics || s.model == DigitizerAltek ? (b[0] >> 2) & 15 : b[0] & 7;
    return TakePosition(s, MapFourButtons(code), rx, ry, out);
}

std::vector<DigitizerInitString> DigitizerInitStrings(int model, bool textRecords)
{
    if (TextModel(model)) {
        if (!textRecords)
            return {{"B", 100}, {"c", 100}, {"d", 100}};
        return {{"zu", 250}, {"\x1b", 100}, {"MA", 100}, {"\x1b", 100}, {"F0", 100}, {"\x1b", 100},
                {"M1", 100}, {"\x1b", 100}, {"d0", 100}, {"\x1b", 100}, {"C2", 100}};
    }
    if (model == DigitizerNumonics || model == DigitizerAltek) {
        if (textRecords)
            return {{":PB0\n", 0}, {":PT\n", 0}, {":IN0\n", 0}};
        return {{":PB1\n", 100}, {":PT\n", 100}, {":IN0\n", 100}};
    }
    return {};
}

void SendDigitizerInit(const CDigitizerSettings& s)
{
    if (!s.port)
        return;
    for (const DigitizerInitString& item : DigitizerInitStrings(s.model, s.textRecords != 0)) {
        platform::WriteBufferTimed(s.port, item.text.data(), static_cast<unsigned>(item.text.size()), 250);
        if (item.pauseMs > 0)
            platform::CommWait(s.port, item.pauseMs);
    }
}

int OpenDigitizerPort(CDigitizerSettings& s)
{
    // A port still held is closed first, since assigning s.port below would otherwise lose it.
    CloseDigitizerPort(s);
    const DigPortSettings line = ReadDigPortSettings(DigitizerModelName(s.model));
    const int stop = line.stopBits <= 1.1 ? 1 : 2;
    platform::CommPort* port = platform::OpenCommPort(DigitizerPortNumber(s.portButton), line.rate,
                                                      line.parity, line.dataBits, stop);
    const int status = port->status;
    if (status != platform::COMM_OK) {
        port->ClosePort();
        return status;
    }
    if (line.flow == 'x')
        port->UseXonXoff(true);
    else if (line.flow == 'h')
        port->UseRtsCts(true);
    s.port = port;
    return status;
}

void CloseDigitizerPort(CDigitizerSettings& s)
{
    if (s.port)
        s.port->ClosePort();
    s.port = nullptr;
}

int CDigitizerReader::TakeTextByte(const CDigitizerSettings& s, unsigned char c, const Sink& sink)
{
    if (c == '\r' || c == '\n') {
        // The 100th character empties line_ and sets overlong_, so the end of such a line finds
        // nothing to parse and just clears the flag. The LF of a CR LF pair also finds an empty
        // line.
        const bool drop = overlong_;
        overlong_ = false;
        if (line_.empty())
            return 0;
        DigitizerInputEvent e;
        const bool parsed = !drop && ParseDigitizerText(s, line_, e);
        // Cleared before the sink runs, so a handler that calls back into the reader finds no used
        // line.
        line_.clear();
        if (!parsed)
            return 0;
        sink(e);
        return 1;
    }
    if (overlong_)
        return 0;
    if (line_.size() >= DigitizerTextLimit) {
        // No tablet sends such a line: drop it up to its end.
        overlong_ = true;
        line_.clear();
        return 0;
    }
    line_.push_back(static_cast<char>(c));
    return 0;
}

int CDigitizerReader::TakeText(const CDigitizerSettings& s, const unsigned char* bytes, size_t length,
                               const Sink& sink)
{
    int handed = 0;
    for (size_t i = 0; i < length; ++i)
        handed += TakeTextByte(s, bytes[i], sink);
    return handed;
}

void CDigitizerReader::Reset()
{
    line_.clear();
    overlong_ = false;
}

int CDigitizerReader::Poll(const CDigitizerSettings& s, const Sink& sink)
{
    if (!s.port || !s.port->IsOpen())
        return 0;
    int handed = 0;
    if (s.textRecords) {
        unsigned char chunk[256];
        for (;;) {
            // What has arrived, taken a chunk at a time (a record's handler may have
            // closed the port).
            if (!s.port || !s.port->IsOpen())
                break;
            const int waiting = s.port->RxSpaceUsed();
            if (waiting <= 0)
                break;
            s.port->ReadBuffer(chunk, std::min<unsigned>(sizeof chunk, static_cast<unsigned>(waiting)));
            const unsigned got = s.port->count;
            if (got == 0)
                break;
            handed += TakeText(s, chunk, got, sink);
        }
        return handed;
    }
    const int length = DigitizerRecordLength(s.model);
    unsigned char record[16];
    while (s.port && s.port->IsOpen() && s.port->RxSpaceUsed() > 0) {
        const int r = platform::ReadBufferTimed(s.port, record, static_cast<unsigned>(length), 250);
        if (r != platform::COMM_OK || s.port->count != static_cast<unsigned>(length) || (record[0] & 0x40))
            continue;  // an incomplete or unsynchronised record is dropped
        DigitizerInputEvent e;
        if (ParseDigitizerRecord(s, record, static_cast<size_t>(length), e)) {
            sink(e);
            ++handed;
        }
    }
    return handed;
}
