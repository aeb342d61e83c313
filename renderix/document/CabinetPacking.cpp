/*
 * Decides from a document's path whether it gets a cabinet and, if so, packs the given bytes as
 * its single member. PackDocumentCabinet drives the rest: name test, cabinet path, check that
 * cabinets can be written, details of the stored file, then the packing. Each refusal returns
 * early with its own outcome. The content comes from the caller but the time and attributes come
 * from disk, so they describe the file as it stands at the call.
 */
#include "renderix/document/CabinetPacking.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "platform/cab/cabinet.h"

namespace renderix {

namespace {

// The member's time and attributes from the stored file: archive, read-only when it cannot
// be written, hidden for a dot file; none when the file cannot be read.
void FileDetails(const std::string& path, platform::cab::PackOptions& options)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        options.attributes = 0;
        return;
    }
    options.modified = st.st_mtime;
    options.attributes = 0x20;
    // Read-only needs all three write bits clear: mode 0444 gives 0x21, while 0644 stays at 0x20.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        options.attributes |= 0x01;
    if (std::filesystem::path(path).filename().string().starts_with("."))
        options.attributes |= 0x02;
}

}  // namespace

bool IsCabinetDocument(std::string_view documentPath)
{
    // Guards the unsigned subtraction below, which would wrap for a shorter path and make substr
    // throw.
    if (documentPath.size() < 3)
        return false;
    const std::string_view tail = documentPath.substr(documentPath.size() - 3);
    const char want[] = "cwb";
    for (int i = 0; i < 3; ++i) {
        const char c = tail[i] >= 'A' && tail[i] <= 'Z' ? char(tail[i] - 'A' + 'a') : tail[i];
        if (c != want[i])
            return false;
    }
    return true;
}

std::string CabinetPathFor(const std::string& documentPath)
{
    // Only the last extension is swapped: "a.b.cwb" becomes "a.b.CAB".
    return std::filesystem::path(documentPath).replace_extension(".CAB").string();
}

CabinetPackResult PackDocumentCabinet(const std::string& documentPath, std::string_view bytes)
{
    CabinetPackResult result;
    if (!IsCabinetDocument(documentPath)) {
        result.outcome = CabinetOutcome::NotCabinetDocument;
        return result;
    }
    result.cabinetPath = CabinetPathFor(documentPath);
    const std::string member = std::filesystem::path(documentPath).filename().string();
    const std::string cabinetName = std::filesystem::path(result.cabinetPath).filename().string();
    const std::string notWritten = cabinetName + " was not written: ";
    std::string why;
    if (!platform::cab::Available(&why)) {
        result.outcome = CabinetOutcome::Unavailable;
        result.message = notWritten + why;
        return result;
    }
    platform::cab::PackOptions options;
    options.maxCabinetBytes = kMaxCabinetBytes;
    FileDetails(documentPath, options);
    const platform::cab::PackResult packed =
        platform::cab::PackOneFile(result.cabinetPath, member, bytes, options);
    if (!packed.ok) {
        // The size limit is told apart from other failures here because it has an outcome of its
        // own; the message carries the packer's text either way.
        result.outcome = packed.tooLarge ? CabinetOutcome::TooLarge : CabinetOutcome::Failed;
        result.message = notWritten + packed.error;
        return result;
    }
    result.outcome = CabinetOutcome::Written;
    result.message = "Packed " + member + " into " + cabinetName;
    std::printf("   placed file '%s' (size %zu) on cabinet '%s'\n", member.c_str(), bytes.size(),
                cabinetName.c_str());
    std::fflush(stdout);
    return result;
}

}  // namespace renderix
