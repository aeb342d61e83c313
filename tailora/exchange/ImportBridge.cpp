/*
 * Brings the pieces of foreign drawings into a style through a library loaded at run time. Import
 * binds the library, runs its dialog, splits the answer into files and takes each through Convert
 * and Merge before freeing the library. RunConversion points the library's model target at the
 * bridge's own document, and Merge pastes from there. Request and context are static records
 * shared by every bridge, so status, units and notices read after a run belong to the latest
 * conversion.
 */
#include "tailora/exchange/ImportBridge.h"

#include <cmath>
#include <filesystem>
#include <utility>

#include "datrix/ElementArray.h"
#include "import/pipeline/ImportModelTarget.h"
#include "platform/StateReset.h"
#include "platform/fileio.h"
#include "platform/paths.h"

namespace tailora {

namespace {

using DialogEntry = int (*)(ImportRequest*);
using ConversionEntry = int (*)(double, int, const char*, const char*, ImportContext*);
using UnitScaleEntry = double (*)(int, int);

constexpr int kMadeToMeasureCaller = 7;
constexpr int kCentimetres = 2;
constexpr unsigned kDetectUnits = 4;

// Empty: the program's own folder's library, else the one the system finds by name.
std::string& LibraryPath()
{
    static std::string path;
    return path;
}
VELMORA_STATE_STRUCT(Document, LibraryPath);

// A document whose element array does not exist counts as empty.
int PieceCount(CAppData& data)
{
    return data.GetElementArray() != nullptr ? data.GetElementArray()->GetSize() : 0;
}

// The files of the dialog's answer: the one path, or a folder and the names chosen in it,
// each after the separator.
std::vector<std::string> ChosenFiles(const std::string& field)
{
    std::vector<std::string> files;
    // Written with | for the separator, "/in|a.dxf|b.dxf" gives /in/a.dxf and /in/b.dxf, while
    // "/in/a.dxf" alone is taken as it is and an empty answer gives no file.
    const std::size_t at = field.find(ImportPathSeparator);
    if (at == std::string::npos) {
        if (!field.empty())
            files.push_back(field);
        return files;
    }
    const std::filesystem::path folder = field.substr(0, at);
    // `from` stands on a separator at each turn. The last name finds no further one, runs to the
    // end of the field and ends the loop; empty names between or after separators are dropped.
    for (std::size_t from = at; from != std::string::npos;) {
        const std::size_t next = field.find(ImportPathSeparator, from + 1);
        const std::string name =
            field.substr(from + 1, next == std::string::npos ? std::string::npos : next - from - 1);
        if (!name.empty())
            files.push_back((folder / name).string());
        from = next;
    }
    return files;
}

}  // namespace

void SetImportLibrary(std::string path) { LibraryPath() = std::move(path); }

std::string ImportLibrary()
{
    if (!LibraryPath().empty())
        return LibraryPath();
    const std::string beside = platform::ProgramDirectory() + "/" + kImportLibrary;
    // The error code form keeps a folder that cannot be examined from throwing; the file then
    // counts as absent and the bare name is left to the system's search.
    std::error_code ec;
    return std::filesystem::exists(beside, ec) ? beside : std::string(kImportLibrary);
}

ImportRecords& ImportRecordsKept()
{
    static ImportRecords records;
    return records;
}
VELMORA_STATE_STRUCT(Document, ImportRecordsKept);

int CImportBridge::BindLibrary()
{
    m_problem.clear();
    m_pasted = 0;
    const std::string library = ImportLibrary();
    m_library = platform::Module(library);
    if (!m_library.IsLoaded()) {
        m_outcome = ImportOutcome::LibraryMissing;
        // The library's name is put in front only when the loader's text lacks it, so the message
        // names it without saying it twice.
        m_problem = m_library.Error().find(library) != std::string::npos ? m_library.Error()
                                                                         : library + ": " + m_library.Error();
        return 0;
    }
    return 1;
}

int CImportBridge::Import(CAppData* target)
{
    if (!BindLibrary())
        return 0;
    auto dialog = m_library.Function<DialogEntry>("import_dialog");
    // A reference to the kept record, not a copy. The fields set below start the same for each
    // import; Path, for one, is not touched and so still holds the previous answer when the dialog
    // opens.
    ImportRequest& request = ImportRecordsKept().request;
    request.CallerKind = kMadeToMeasureCaller;
    request.SettingsUnits = kCentimetres;
    request.FileUnits = kCentimetres;
    request.Material.clear();
    request.Quantity = 1;
    request.SaveBesideSource = 0;
    request.NoSizes = 0;
    request.Parent = nullptr;
    request.IgnoreFlags = 0;
    if (dialog == nullptr || dialog(&request) == 0) {
        m_library.Free();
        m_outcome = ImportOutcome::Cancelled;
        return 0;
    }
    // Every file chosen, each converted alone; the pieces of all of them are one undo step.
    m_files.clear();
    int pasted = 0;
    for (const std::string& file : ChosenFiles(request.Path)) {
        m_path = file;
        m_problem.clear();
        const int converted = Convert(m_path, request.DetectUnits, request.Format);
        // The notices are copied now because the next file's conversion resets the context that
        // holds them.
        m_files.push_back({m_path, m_outcome, m_problem, Notices()});
        // The conversion's progress cancelled: the files after it are not read.
        if (m_outcome == ImportOutcome::Cancelled)
            break;
        if (converted && target != nullptr) {
            // Only the first file that brings pieces opens the undo step. With files of 0, 3 and 2
            // pieces the second pastes with `joined` false, the third with true, and the total is
            // 5.
            Merge(target, pasted > 0);
            pasted += m_pasted;
        }
        m_tempData.Clear();
    }
    // Merge left the count of one file here; the total replaces it. Likewise the outcome of a last
    // file that failed gives way to Pasted when an earlier one brought pieces.
    m_pasted = pasted;
    if (pasted > 0)
        m_outcome = ImportOutcome::Pasted;
    m_library.Free();
    return 1;
}

int CImportBridge::RunConversion(double scale, int format, const std::string& path, const std::string& output)
{
    auto convert = m_library.Function<ConversionEntry>("switch_read");
    if (convert == nullptr) {
        m_problem = ImportLibrary() + " holds no switch_read";
        return 0;
    }
    // Emptied and set up anew for each run, so a second reading of the same file does not add its
    // pieces to those of the first.
    m_tempData.Clear();
    m_tempData.CreateObjects();
    ImportModelTarget receiver;
    receiver.data = &m_tempData;
    ImportContext& ctx = ImportRecordsKept().context;
    // The one field carried over the reset below: Convert sets it before the run to tell a first
    // reading from a repeated one.
    const int second = ctx.secondRun;
    ctx = ImportContext();
    ctx.modelTarget = &receiver;
    ctx.callerKind = kMadeToMeasureCaller;
    std::string extension = std::filesystem::path(path).extension().string();
    // The library gets "dxf", not ".dxf"; a name without an extension gives an empty string.
    if (!extension.empty() && extension[0] == '.')
        extension.erase(0, 1);
    ctx.callerExtension = extension;
    ctx.layerSection = "Tailora";
    ctx.unitFactor = 1.0;
    ctx.runFlags = ImportRecordsKept().request.DetectUnits ? kDetectUnits : 0u;
    ctx.isAama = format == ImportFormatAama ? 1 : 0;
    ctx.secondRun = second;
    ctx.keepNotices = 1;
    const std::string input = path;
    const int done = convert(scale, format, input.c_str(), output.c_str(), &ctx);
    // The receiver is a local, while the context outlives this call, so the pointer must not stay
    // in it.
    ctx.modelTarget = nullptr;
    if (!done)
        m_problem = ctx.failure;
    return done;
}

int CImportBridge::Convert(const std::string& path, int detectUnits, int format)
{
    // RunConversion reads the wish for unit detection from the kept request, not from an argument,
    // so it has to be stored there first.
    ImportRecordsKept().request.DetectUnits = detectUnits;
    ImportRecordsKept().context.secondRun = 0;
    // The design stream the conversion writes beside the pieces is not used: it goes to a
    // file of this run alone, removed with its folder.
    platform::PrivateTempFile output("DSN", ".dsn");
    if (!output.IsOpen()) {
        m_outcome = ImportOutcome::ConversionFailed;
        m_problem = "no temporary file could be made in " + platform::TempDirectory();
        return 0;
    }
    double scale = 1.0;
    // A library without this entry leaves the scale at 1.0.
    if (auto unitScale = m_library.Function<UnitScaleEntry>("import_unit_scale"))
        scale = unitScale(format, ImportRecordsKept().request.FileUnits);
    int done = RunConversion(scale, format, path, output.Path());
    ImportContext& ctx = ImportRecordsKept().context;
    // An exchange drawing that names its units is read again in them.
    if (done && format == ImportFormatAama && ctx.detectedUnits) {
        // 0.1 is the centimetres in a millimetre and 2.54 those in an inch: a length of 250
        // becomes 25 under the first, 635 under the second.
        const double declared = ctx.detectedUnits == 1 ? 0.1 : 2.54;
        // Read again only when the first scale was a different one: 1.0 against 0.1 is, 2.54
        // against 2.54 is not. `ctx` stays good across the second run, which assigns the record in
        // place.
        if (std::fabs(scale - declared) > 0.01) {
            ctx.secondRun = 1;
            done = RunConversion(declared, format, path, output.Path());
        }
    }
    // Removed only now because both runs write to the same path.
    output.Remove();
    if (!done) {
        // A run marked both cancelled and failed counts as failed. The difference matters to
        // Import, which stops at a cancelled file but goes on after a failed one.
        const bool cancelled = (ctx.status & ImportCancelled) && !(ctx.status & ImportFailed);
        m_outcome = cancelled ? ImportOutcome::Cancelled : ImportOutcome::ConversionFailed;
        m_tempData.Clear();
        return 0;
    }
    if (PieceCount(m_tempData) == 0) {
        m_outcome = ImportOutcome::NoPieces;
        return 0;
    }
    m_outcome = ImportOutcome::Pasted;
    return 1;
}

void CImportBridge::Merge(CAppData* target, bool joined)
{
    if (target == nullptr || PieceCount(m_tempData) == 0)
        return;
    const int before = PieceCount(*target);
    target->SetAllIDs();
    // Pasted about the pieces' own middle: each stays where the file drew it.
    CDblRect box;
    m_tempData.GetElements()->GetMinMax(box);
    // The middle of the bounding box: x from 10 to 50 and y from 0 to 20 give the point (30, 10).
    CPointType centre((box.xmin + box.xmax) * 0.5, (box.ymin + box.ymax) * 0.5, 0.0);
    target->Paste(m_tempData, centre);
    CUndoPrm prm(UNDO_EDIT_PASTE, joined ? 1 : 0);
    if (target->GetUndo().AddUndo(prm) != nullptr)
        target->GetUndo().EndUndo(nullptr);
    target->ClearSelection();
    m_pasted = PieceCount(*target) - before;
}

}  // namespace tailora
