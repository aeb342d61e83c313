// Reads arbitrary bytes as a batch file: every statement is read, echoed and run through
// the parameter readings of its command (what the program's commands start with), the
// message file written beside it. A run ends, statements stay within their limit, and
// no reading reaches past its text.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "laymor/orders/BatchFile.h"
#include "platform/StateReset.h"
#include "platform/fileio.h"
#include "platform/resources.h"
#include "resources/laymor_res/laymor_res.h"

namespace {

void ReadCommand(laymor::BatchCommand command, const std::string& text)
{
    if (text.size() + 1 > laymor::kBatchStatementLimit)
        __builtin_trap();  // a statement holds at most 1024 characters
    using laymor::BatchCommand;
    laymor::BatchState& b = laymor::Batch();
    switch (command) {
    case BatchCommand::Pause: break;
    case BatchCommand::Set: {
        laymor::SetRequest r;
        if (laymor::ReadSetRequest(text, &r) && !laymor::BatchSettableSection(r.section))
            __builtin_trap();  // SET never writes outside its sections
        break;
    }
    case BatchCommand::Unit: {
        int unit = 0;
        if (laymor::ReadUnitRequest(text, &unit) && (unit < 1 || unit > 6))
            __builtin_trap();
        break;
    }
    case BatchCommand::New:
    case BatchCommand::Clear: {
        std::string unknown;
        laymor::ReadBatchParameters(text.c_str(), {{"NA", "NAME"}}, &unknown);
        break;
    }
    case BatchCommand::Open: {
        laymor::OpenRequest r;
        if (laymor::ReadOpenRequest(text, &r)) {
            std::string path = r.path;
            laymor::CheckFileAccess(path, "DSP", 0);
        }
        break;
    }
    case BatchCommand::Save: {
        laymor::SaveRequest r;
        laymor::ReadSaveRequest(text, &r);
        break;
    }
    case BatchCommand::Design: {
        laymor::DesignRequest r;
        if (laymor::ReadDesignRequest(text, &r) && r.sizes.size() > 600)
            __builtin_trap();
        break;
    }
    case BatchCommand::Import: {
        laymor::BatchImportRequest r;
        laymor::ReadImportRequest(text, b, &r);
        break;
    }
    case BatchCommand::Export: {
        laymor::ExportRequest r;
        laymor::ReadExportRequest(text, 2.54, &r);
        break;
    }
    case BatchCommand::Plotter: {
        laymor::PlotRequest r;
        laymor::ReadPlotterRequest(text, 2.54, &r);
        break;
    }
    case BatchCommand::Marker: {
        laymor::MarkerRequest r;
        laymor::ReadMarkerRequest(text, &r);
        break;
    }
    case BatchCommand::Global: {
        laymor::GlobalRequest r;
        laymor::ReadGlobalRequest(text, &r);
        break;
    }
    case BatchCommand::Nest: {
        laymor::NestRequest r;
        if (laymor::ReadNestRequest(text, &r))
            b.BatchRunning = 0;  // a nesting that goes on stops the run, as in the program
        break;
    }
    case BatchCommand::Display: laymor::ReadDisplayRequest(text); break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 18))
        return 0;
    platform::ResetRegisteredState();
    static platform::ResModule resources = LoadLaymorRes();
    platform::ResourceScope scope(resources);
    platform::PrivateTempFile folder("batchfuzz", ".btf");
    if (!folder.IsOpen())
        return 0;
    {
        std::ofstream out(folder.Path(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    laymor::BatchState& b = laymor::Batch();
    b.BatchFilePath = folder.Path();
    b.BatchMessagePath = folder.Path() + ".msg";
    // A run, and its continuations while it stops before its end: each resumes further on.
    for (int run = 0; run < 4; ++run) {
        const int before = b.BatchResumeIndex;
        b.BatchRunning = 1;
        laymor::RunBatchStream(
            ReadCommand, [] {}, [](const std::string&) {});
        if (b.BatchRunning != 0 || b.messages != nullptr)
            __builtin_trap();  // every run ends, its message file closed
        if (b.BatchResumeIndex == 0)
            break;
        if (b.BatchResumeIndex <= before)
            __builtin_trap();  // a continuation goes on behind the statement that stopped
    }
    std::error_code ec;
    std::filesystem::remove(b.BatchMessagePath, ec);
    return 0;
}
