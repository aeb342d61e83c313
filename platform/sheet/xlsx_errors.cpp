// Error cells in a saved workbook. libxlsxwriter has no error cell: SaveXlsx writes an
// error as a formula of the error alone, which the writer gives a cached result of 0, so
// that a reader taking the cached value sees the number 0. The container is written again
// here with each such cell turned into a true error cell (t="e", the code as its value).
#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <cstring>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "platform/sheet/xlsx_errors.h"

namespace platform {

namespace {

struct Part {
    std::string name;
    std::string bytes;
};

bool ReadParts(const std::string& path, std::vector<Part>& parts)
{
    unzFile zip = unzOpen64(path.c_str());
    if (!zip)
        return false;
    bool ok = unzGoToFirstFile(zip) == UNZ_OK;
    while (ok) {
        char name[1024];
        unz_file_info64 info{};
        ok = unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) == UNZ_OK &&
             unzOpenCurrentFile(zip) == UNZ_OK;
        if (!ok)
            break;
        Part part{name, {}};
        char buffer[65536];
        int n = 0;
        while ((n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
            part.bytes.append(buffer, std::size_t(n));
        ok = unzCloseCurrentFile(zip) == UNZ_OK && n == 0;
        parts.push_back(std::move(part));
        if (!ok)
            break;
        const int next = unzGoToNextFile(zip);
        if (next == UNZ_END_OF_LIST_OF_FILE)
            break;
        ok = next == UNZ_OK;
    }
    unzClose(zip);
    return ok;
}

// Writes the parts over the file in place (the same file, emptied first).
bool WriteParts(const std::string& path, const std::vector<Part>& parts)
{
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = true;
    for (const Part& part : parts) {
        zip_fileinfo info{};
        ok = zipOpenNewFileInZip64(zip, part.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                   Z_DEFAULT_COMPRESSION, 1) == ZIP_OK &&
             zipWriteInFileInZip(zip, part.bytes.data(), unsigned(part.bytes.size())) == ZIP_OK;
        ok = zipCloseFileInZip(zip) == ZIP_OK && ok;
        if (!ok)
            break;
    }
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

}  // namespace

std::string ErrorFormulasAsErrorCells(const std::string& sheetXml)
{
    // A formula of an error code alone, with the cached 0 the writer gives every formula.
    static const std::regex cell(
        R"re(<c r="([A-Z]+[0-9]+)"((?: s="[0-9]+")?)><f>(#[^<]*)</f><v>0</v></c>)re");
    return std::regex_replace(sheetXml, cell, R"(<c r="$1"$2 t="e"><v>$3</v></c>)");
}

bool WriteErrorCells(const std::string& path)
{
    std::vector<Part> parts;
    if (!ReadParts(path, parts))
        return false;
    for (Part& part : parts)
        if (part.name.rfind("xl/worksheets/sheet", 0) == 0)
            part.bytes = ErrorFormulasAsErrorCells(part.bytes);
    return WriteParts(path, parts);
}

}  // namespace platform
