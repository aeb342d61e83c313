// What the CAD import's fuzz targets share: the input written as a file of the format's
// extension, one run of the import's entry on it in a quiet context (no window, no
// question waits for a person), and the checks on how the run ended.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "FuzzFiles.h"
#include "import/pipeline/ImportEntry.h"
#include "platform/headless.h"
#include "platform/messagebox.h"

namespace fuzz {

// Inputs above this size make the run slow without reaching more of the reader.
constexpr size_t ImportMaxInput = 1u << 18;

// Writes `text` as the file `name` of the settings folder (a file beside the inputs).
inline void WriteBeside(const std::string& name, const std::string& text)
{
    WriteInput(name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// Runs the import on the file at `in` as a pattern program does; returns switch_read's result.
inline int RunImportFile(int format, const std::string& in)
{
    // Warnings answer their default button without a word on stderr (the log would hold
    // one per run); the headless backend's records go with every run.
    static const bool sink =
        (platform::SetMessageSink([](const std::string&, const std::string&, unsigned type) {
             return platform::DefaultAnswer(type);
         }),
         true);
    (void)sink;
    platform::headless::Reset();
    const std::string out = Home().File("out.dsn");
    ImportContext ctx;
    ctx.callerKind = 3;
    const int result = switch_read(1.0, format, in.c_str(), out.c_str(), &ctx);
    std::error_code ec;
    const bool written = std::filesystem::exists(out, ec);
    const bool partLeft = std::filesystem::exists(out + ".part", ec);
    std::filesystem::remove(out, ec);
    std::filesystem::remove(out + ".part", ec);
    platform::headless::Reset();
    // The run ends with a result and its store gone; a completed run leaves its stream in
    // place, a failed one leaves nothing half-written.
    if ((result != 0 && result != 1) || ctx.store != nullptr || partLeft || (result == 1 && !written))
        __builtin_trap();
    if (result == 0 && !(ctx.status & (ImportFailed | ImportCancelled)))
        __builtin_trap();  // a failure the context does not tell
    return result;
}

// Runs the import on the input as a file named `name` (its extension the format's).
inline int RunImport(int format, const char* name, const uint8_t* data, size_t size)
{
    if (size > ImportMaxInput)
        return 0;
    const std::string in = WriteInput(name, data, size);
    if (in.empty())
        return 0;
    const int result = RunImportFile(format, in);
    std::error_code ec;
    std::filesystem::remove(in, ec);
    return result;
}

}  // namespace fuzz
