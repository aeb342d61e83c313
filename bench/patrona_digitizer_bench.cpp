// Digitizer records per second through a pseudo-terminal: a stand-in tablet writes a
// batch of records, the reader takes every waiting record at each poll (as the dialog's
// timer does), text and binary; and the parsing of records alone.
#include <benchmark/benchmark.h>

#include <string>

#include "patrona/digitizer/DigitizerInput.h"
#include "platform/serial.h"
#include "platform/testing/PseudoTerminal.h"

namespace {

constexpr int Batch = 64;  // records per write: far more than one 250 ms tick gets

std::string TextBatch()
{
    std::string s;
    for (int i = 0; i < Batch; ++i)
        s += std::to_string(1000 + i) + "," + std::to_string(2000 + i) + ",1\r\n";
    return s;
}

std::string BinaryBatch()
{
    std::string s;
    for (int i = 0; i < Batch; ++i)
        s += std::string{'\x01', static_cast<char>(i & 0x7f), '\x01', '\x20', '\x02'};
    return s;
}

void Through(benchmark::State& state, bool text)
{
    platform::testing::PseudoTerminal tablet;
    CDigitizerSettings settings;
    settings.model = DigitizerSumma;
    settings.textRecords = text ? 1 : 0;
    settings.port = platform::OpenCommDevice(tablet.slavePath(), 0, 9600, 'N', 8, 1);
    if (!tablet.ok() || settings.port->status != platform::COMM_OK) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    CDigitizerReader reader;
    const std::string batch = text ? TextBatch() : BinaryBatch();
    int64_t records = 0;
    for (auto _ : state) {
        tablet.Send(batch);
        int got = 0;
        while (got < Batch) {
            got += reader.Poll(settings, [](const DigitizerInputEvent& e) { benchmark::DoNotOptimize(e.x); });
            if (got < Batch)
                platform::CommWait(settings.port, 0);
        }
        records += got;
    }
    state.SetItemsProcessed(records);
    settings.port->ClosePort();
}

void BM_TextRecordsThroughPty(benchmark::State& state) { Through(state, true); }
void BM_BinaryRecordsThroughPty(benchmark::State& state) { Through(state, false); }

void BM_ParseTextRecord(benchmark::State& state)
{
    CDigitizerSettings settings;
    DigitizerInputEvent e;
    const std::string line = "12345.00,23456.00,5";
    for (auto _ : state) {
        benchmark::DoNotOptimize(ParseDigitizerText(settings, line, e));
        benchmark::DoNotOptimize(e.x);
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_TextRecordsThroughPty)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BinaryRecordsThroughPty)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseTextRecord);
