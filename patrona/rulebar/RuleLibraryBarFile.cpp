/*
 * Runs the file side of the rule library bar: the commands that create, read, write, import,
 * export and close a library, and the questions about unsaved changes. The free functions work on
 * a CRuleLibraryHost, and the CRulLibDlg members at the end supply that host's controls and
 * forward to them. A load first fills the active slot, then settles the library's base size, then
 * goes through RefreshAfterLoad, which brings list, label, rule table and selection into line. The
 * current path, the base index and the modified flag are shared state outside the library, so code
 * that replaces the library has to keep them in step with it.
 */
#include "patrona/rulebar/RuleLibraryBarFile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>

#include "lumdialogs/FileSelect.h"
#include "patrona/canvas/Board.h"
#include "patrona/canvas/PointMarkers.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/designfile/DesignFile.h"
#include "patrona/dialogs/RuleMismatchDlg.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/grading/GradingCommands.h"
#include "patrona/grading/PointPosition.h"
#include "patrona/grading/RuleLibrary.h"
#include "patrona/grading/GradeTable.h"
#include "patrona/grading/RuleLibraryFile.h"
#include "patrona/grading/RuleSizeTable.h"
#include "patrona/grading/SizeTableOps.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/rules/RuleSelectionApply.h"
#include "patrona/rulebar/RulLibPointsGrid.h"
#include "patrona/rulebar/RuleLibraryBar.h"
#include "platform/HookSlots.h"
#include "platform/fileio.h"
#include "platform/profile.h"
#include "platform/ui.h"
#include "platform/StateReset.h"

// WriteLibrary reads this flag for each file it writes. SaveRuleLibraryAsCommand raises it for a
// single write and then puts the earlier value back.
int& OlderFormatFlag()
{
    static int older = 0;
    return older;
}
VELMORA_STATE_STRUCT(Tools, OlderFormatFlag);

namespace {

int Message(int id, const char* fallback, int flags)
{
    return CallHook(ModelHooks().AppMessageBox, 0, LoadResText(id, fallback), flags);
}

std::string AllFilesFilter() { return LoadResText(AllFilesFilterId, "All files (*.*)|*.*||"); }

platform::Window* DialogParent() { return BoardViewState().BoardWindow; }

bool SameNameIgnoringCase(const std::string& a, const std::string& b)
{
    // The lengths are compared first because this form of std::equal reads as many characters of b
    // as a has. The casts matter because tolower is undefined for negative char values, which
    // accented letters can have.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The library's sizes are the design's by name (ignoring case) but its base is another:
// the design's base wins.
void TakeDesignBase(const CRuleLibrary& library)
{
    const CDesignContext& d = Design();
    // Equal counts are needed because the base is copied as a plain index. With design sizes S, M,
    // L and base 1, a library s, m, l with base 0 gets base 1; a library listing m, s, l keeps its
    // own, since names must match position by position.
    if (d.SizeCount != RuleDataSizes().RuleSizeCount || d.BaseSizeIndex == RuleDataSizes().RuleBaseIndex)
        return;
    const auto& names = library.SizeNames();
    // The name list can be shorter than the recorded size count, and the loop below indexes it up
    // to the design's count.
    if (static_cast<int>(names.size()) < d.SizeCount)
        return;
    for (int i = 0; i < d.SizeCount; ++i)
        if (!SameNameIgnoringCase(names[size_t(i)], d.SizeTable[i].GetName()))
            return;
    RuleDataSizes().RuleBaseIndex = d.BaseSizeIndex;
    // The base in memory now differs from the one in the file, so the library counts as changed
    // although the user edited nothing.
    RuleLibraryBarState().RuleLibraryModified = 1;
}

// Writes the active library to path (beside it first, then renamed over it). The base
// stored is the library's own, an index into its size list: for a library over other sizes
// than the design's the design's base index names another size of the library, or none.
bool WriteLibrary(const CRuleLibrary& library, const std::string& path)
{
    return WriteRuleLibraryFile(path, library, LibraryBaseIndex(), OlderFormatFlag() != 0);
}

bool HasRuleLibraryMagic(const std::string& bytes)
{
    CRuleReader in(bytes);
    int32_t magic = 0;
    // A file too short to hold the number also gives false, so LoadLibraryFile tries it as a grade
    // table. The comparison is unsigned so that a set top bit does not matter.
    return in.Int(magic) && static_cast<uint32_t>(magic) == RuleLibraryMagic;
}

std::string FileStem(const std::string& path)
{
    const size_t cut = path.find_last_of("/\\");
    std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    // Cuts at the last full stop, so "coat.v2.rul" gives "coat.v2", where RuleLibraryTitle gives
    // "coat".
    if (const size_t dot = name.find_last_of('.'); dot != std::string::npos)
        name.resize(dot);
    return name;
}

}  // namespace

// The pointer does not own the bar. It is returned by reference so that it can be both read and
// set; callers test it for null before use.
CRuleLibraryHost*& RuleLibraryHost()
{
    static CRuleLibraryHost* host = nullptr;
    return host;
}
CRuleLibraryFileHooks& RuleLibraryFileHooks()
{
    static CRuleLibraryFileHooks hooks;
    return hooks;
}
VELMORA_HOOK_TABLE(CRuleLibraryFileHooks, RuleLibraryFileHooks, AdoptLibrarySizes, CheckPoints);

std::string RuleLibraryTitle(const std::string& path)
{
    // Both kinds of slash end a folder. Without one the whole path is the name, and a name without
    // a full stop is kept whole.
    const size_t cut = path.find_last_of("/\\");
    std::string title = cut == std::string::npos ? path : path.substr(cut + 1);
    if (const size_t dot = title.find('.'); dot != std::string::npos)
        title.resize(dot);
    return title;
}

int AskSaveLibrary(CRuleLibraryHost& bar)
{
    const CRuleLibrary* library = bar.ActiveSlot().get();
    // A changed library without rules is not worth a question; it falls through and its flag is
    // cleared below.
    if (RuleLibraryBarState().RuleLibraryModified && library && library->GetRuleCount() > 0) {
        const int answer = Message(SaveRuleLibraryQuestionId, "The rule library has been changed. Save it?",
                                   platform::MB_YESNOCANCEL | platform::MB_ICONSTOP);
        // Whatever is neither Yes nor No counts as Cancel, so a closed message box never discards
        // changes.
        if (answer != platform::IDYES && answer != platform::IDNO)
            return 0;
        // A save that fails keeps the changes and the question.
        if (answer == platform::IDYES && !SaveRuleLibraryCommand(bar))
            return 0;
    }
    // Reached after Yes, after No and when there was nothing to ask, so a second call straight
    // afterwards does not ask again.
    RuleLibraryBarState().RuleLibraryModified = 0;
    return 1;
}

void NewRuleLibraryCommand(CRuleLibraryHost& bar)
{
    // Tested before the question about unsaved changes, so a refused command leaves the loaded
    // library and its flag alone.
    if (Design().SizeCount == 1) {
        Message(NewLibraryNeedsSizesId, "A rule library needs a design of several sizes.", platform::MB_OK);
        return;
    }
    if (!AskSaveLibrary(bar))
        return;
    std::unique_ptr<CRuleLibrary>& active = bar.ActiveSlot();
    if (active) {
        // The list goes before the library because the bar's current rule is a plain pointer to
        // one of the library's rules, and ClearRuleList sets it to null.
        bar.ClearRuleList();
        active.reset();
        RuleLibraryBarState().RuleLibraryModified = 1;
    }
    // With an empty label the first Save goes on to Save As instead of writing under the previous
    // library's name.
    bar.SetLibraryLabel("");
    active = std::make_unique<CRuleLibrary>();
    active->SetSizeNamesFromDocument();
    // The size names were just taken from the design, so the count and base index that go with
    // them must come from there too.
    RuleDataSizes().RuleSizeCount = Design().SizeCount;
    RuleDataSizes().RuleBaseIndex = Design().BaseSizeIndex;
    bar.ClearRuleList();
    bar.OnSelectRule();
    ReloadRuleTable(GetCurrentRuleTable(), nullptr, 0);
    bar.ShowBar();
}

void OpenRuleLibraryCommand(CRuleLibraryHost& bar)
{
    if (!AskSaveLibrary(bar))
        return;
    const std::string title = LoadResText(OpenRuleLibraryTitleId, "Open rule library");
    const std::string filter = "RuleLib(*.RUL)|*.RUL|" + AllFilesFilter();
    std::string path, extension;
    if (!SelectFileRul(1, "*.rul", title.c_str(), filter.c_str(), "rul", nullptr, DialogParent(), path,
                       extension))
        return;
    // A file that does not load leaves the loaded library and the name it came from:
    // the design must not name a library it does not hold.
    const std::string kept = CurrentRuleFilePath();
    // Set before the load because RefreshAfterLoad, called inside it, makes the label from
    // CurrentRuleFilePath.
    CurrentRuleFilePath() = path;
    int answer = 0;
    if (!LoadLibraryFile(bar, path, &answer)) {
        CurrentRuleFilePath() = kept;
        return;
    }
    // The file has just been read, so load is false and only the linked points are checked.
    LoadLibraryWithCheck(bar, path, false, &answer);
    // The answer was filled in while the rule table was reloaded: 1 changes the design to the
    // library's sizes, 2 changes the library to the design's. With another value both keep their
    // sizes.
    if (answer == 1)
        CallHook(RuleLibraryFileHooks().AdoptLibrarySizes);
    else if (answer == 2 && bar.ActiveSlot())
        AdaptLibraryToSizes(bar, *bar.ActiveSlot());
    // AdaptLibraryToSizes has already shown the current rule again, so answer 2 needs no second
    // call.
    if (answer != 2)
        bar.OnSelectRule();
}

int SaveRuleLibraryCommand(CRuleLibraryHost& bar)
{
    const CRuleLibrary* library = bar.ActiveSlot().get();
    if (!library)
        return 0;
    // A value still being typed in the grid has to reach the rule before the library is written,
    // or the file would lack it.
    bar.CommitGridEdit();
    const std::string label = bar.GetLibraryLabel();
    // Save As then reports its own result, so 0 here can also mean that the user cancelled the
    // file dialog.
    if (label.empty())
        return SaveRuleLibraryAsCommand(bar);
    // A name relative to the program's current folder.
    const std::string path = label + ".RUL";
    if (!WriteLibrary(*library, path)) {
        Message(RuleFileNotCreatedId, "The rule library file could not be created.", platform::MB_OK);
        return 0;
    }
    std::error_code ec;
    // The error_code form does not throw. If the full path cannot be worked out, the relative one
    // is recorded; the file itself is already written by then.
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    CurrentRuleFilePath() = ec ? path : full.string();
    RuleLibraryBarState().RuleLibraryModified = 0;
    // Without a full stop in the label, find returns npos and substr keeps the whole text.
    bar.SetLibraryLabel(label.substr(0, label.find('.')));
    return 1;
}

int SaveRuleLibraryAsCommand(CRuleLibraryHost& bar)
{
    const CRuleLibrary* library = bar.ActiveSlot().get();
    if (!library)
        return 0;
    // The proposed name comes from the label, else from the design's file name, else it is the
    // bare pattern. For an unlabelled library in a design file "coat.x" the dialog proposes
    // "coat.rul".
    const std::string label = bar.GetLibraryLabel();
    std::string name = "*.rul";
    if (!label.empty())
        name = label + ".rul";
    else if (!HeldDesignPath().empty())
        name = FileStem(HeldDesignPath()) + ".rul";
    const std::string title = LoadResText(SaveRuleLibraryTitleId, "Save rule library as");
    const std::string filter = "(*.rul)|*.rul|" + AllFilesFilter();
    std::string path, extension;
    int older = 0;
    if (!SelectFileRul(0, name.c_str(), title.c_str(), filter.c_str(), "rul", &older, DialogParent(), path,
                       extension))
        return 0;
    // The dialog's choice can only raise the flag, and only for this file. It is restored before
    // the result is looked at, so a failed write does not leave later saves in the older format.
    const int keptFormat = OlderFormatFlag();
    if (older)
        OlderFormatFlag() = 1;
    const bool written = WriteLibrary(*library, path);
    OlderFormatFlag() = keptFormat;
    if (!written) {
        Message(RuleFileNotOpenedId, "The rule library file could not be opened.", platform::MB_OK);
        return 0;
    }
    // Path, flag and label change only after a successful write; a failed one leaves the library
    // under its old name and still marked as changed.
    CurrentRuleFilePath() = path;
    RuleLibraryBarState().RuleLibraryModified = 0;
    bar.SetLibraryLabel(FileStem(path));
    return 1;
}

std::string RuleLibraryText(const CRuleLibrary& library, const std::string& path, int baseIndex)
{
    const std::vector<std::string>& names = library.SizeNames();
    const int n = static_cast<int>(names.size());
    std::string text = "Patrona Rule Library File: " + path;
    text += "\nSizes Names\t\t";
    // For sizes S, M, L and base 1 the header lists S and L, and the axis row below has two X/Y
    // pairs. Both loops must skip the same index or the columns no longer line up. A base of -1
    // matches no size, so every size is listed.
    for (int i = 0; i < n; ++i)
        if (i != baseIndex)
            text += names[static_cast<std::size_t>(i)] + "\t\t";
    text += "\nAxis\t\t";
    for (int i = 0; i < n; ++i)
        if (i != baseIndex)
            text += "X\tY \t";
    text += "\n";
    for (int r = 0; r < library.GetRuleCount(); ++r)
        text += library.GetRule(r)->WriteText() + "\n";
    return text;
}

std::string RuleTextExportName(const std::string& libraryPath)
{
    // The last three characters are cut without looking for a full stop: "D:/coat.RUL" becomes
    // "D:/coat.TXT". A path shorter than three characters, the empty one included, gives just
    // "TXT".
    const std::size_t keep = libraryPath.size() >= 3 ? libraryPath.size() - 3 : 0;
    return libraryPath.substr(0, keep) + "TXT";
}

void ExportRuleLibraryTextCommand(CRuleLibraryHost& bar)
{
    // Committed first so that the exported text includes a value still being typed.
    bar.CommitGridEdit();
    const CRuleLibrary* library = bar.ActiveSlot().get();
    if (!library)
        return;
    const std::string name = RuleTextExportName(CurrentRuleFilePath());
    const std::string filter = "Text(*.txt)|*.txt|" + AllFilesFilter();
    std::string path, extension;
    if (!SelectAllFile(0, name.c_str(), nullptr, filter.c_str(), "txt", DialogParent(), path, extension))
        return;
    // Written whole or not at all: a failed export never leaves half a file over the old one.
    // The pairs are the steps in the library's size order, so the size left out of the
    // header is the library's own base (a library over other sizes than the design's may
    // have it at another index than the design's base).
    if (!platform::WriteFileAtomically(path, RuleLibraryText(*library, path, LibraryBaseIndex())))
        Message(57614, "The file could not be created.", platform::MB_OK);
}

void CloseRuleLibraryCommand(CRuleLibraryHost& bar)
{
    if (!AskSaveLibrary(bar))
        return;
    bar.ActiveSlot().reset();
    bar.SetLibraryLabel("");
    // The design's name for the library goes with the library; otherwise the next opening of the
    // design would load it again.
    CurrentRuleFilePath().clear();
    bar.ClearRuleList();
    bar.OnSelectRule();
    // Reloaded last, when slot, path and list are already empty, so the table is not rebuilt from
    // the closed library.
    ReloadRuleTable(GetCurrentRuleTable(), nullptr, 0);
}

int LoadLibraryFile(CRuleLibraryHost& bar, const std::string& path, int* answer)
{
    const std::optional<std::string> bytes = platform::ReadWholeFile(path);
    // Without the magic number the file is an older grade table; one that does not read
    // leaves the loaded library as it was, as a file that cannot be opened does.
    const bool library = bytes && HasRuleLibraryMagic(*bytes);
    // ReadGradeTableFile runs only for a readable file without the magic number. It reads the
    // grade table that BuildFromGradeTable converts below, and it must succeed before the old
    // library is given up.
    if (!bytes || (!library && !ReadGradeTableFile(path))) {
        Message(RuleFileNotOpenedId, "The rule library file could not be opened.", platform::MB_OK);
        return 0;
    }
    std::unique_ptr<CRuleLibrary>& active = bar.ActiveSlot();
    // The list never keeps entries of a library that is gone.
    bar.ClearRuleList();
    active.reset();
    active = std::make_unique<CRuleLibrary>();
    if (library) {
        // An index left from the previous library must not pass for a size of this one.
        RuleDataSizes().RuleBaseIndex = -1;
        // A damaged record leaves what was read before the fault in the library, and the
        // user learns where the rules end and why.
        std::string error;
        // Damage is reported but does not stop the load: the rules read so far go through the same
        // steps as a sound file, and the result is still 1.
        if (ReadRuleLibraryBytes(*bytes, *active, &error) == RuleFileStatus::Damaged)
            CallHook(ModelHooks().AppMessageBox, 0,
                     path + "\nThe rule library file is damaged: " + error +
                         ". Rules read before the damage: " + std::to_string(active->GetRuleCount()) + ".",
                     platform::MB_OK | platform::MB_ICONEXCLAMATION);
    } else {
        // A group record without points ends the conversion; the rules before it stay.
        active->BuildFromGradeTable();
    }
    // The base is settled before the refresh, so the rule table is loaded with the final index.
    TakeDesignBase(*active);
    RefreshAfterLoad(bar, true, answer);
    // The refresh has paired design and library sizes, so the base can now be matched by pairing
    // instead of by name. If the design's base 1 pairs with library size 2 while the library's
    // base is 0, the base becomes 2.
    if (const CRuleSizeTable* table = GetCurrentRuleTable()) {
        const int b = table->GetRuleSize(Design().BaseSizeIndex);
        // Nothing changes when the design's base has no partner (-1), when the partner is already
        // the base, or when the present base itself pairs with the design's base.
        if (b != -1 && b != RuleDataSizes().RuleBaseIndex &&
            table->GetDesignSize(RuleDataSizes().RuleBaseIndex) != Design().BaseSizeIndex) {
            RuleDataSizes().RuleBaseIndex = b;
            // List, table and grid were filled with the old base, so the whole refresh runs again.
            RefreshAfterLoad(bar, true, answer);
        }
    }
    return 1;
}

// Callers set the slot and CurrentRuleFilePath first, since both are read here. It also serves an
// empty slot, as after a failed import, and its result is 1 in every case.
int RefreshAfterLoad(CRuleLibraryHost& bar, bool show, int* answer)
{
    bar.RefillRuleList();
    bar.SetLibraryLabel(RuleLibraryTitle(CurrentRuleFilePath()));
    ReloadRuleTable(GetCurrentRuleTable(), answer, 0);
    // Selecting must come before OnSelectRule, which takes the current rule from the list's
    // selection.
    bar.SelectFirstRule();
    bar.OnSelectRule();
    if (show)
        bar.ShowBar();
    return 1;
}

int LoadLibraryWithCheck(CRuleLibraryHost& bar, const std::string& path, bool load, int* answer)
{
    // With load false the path is not used at all, so callers may pass whatever name is current.
    if (load && (path.empty() || !LoadLibraryFile(bar, path, answer)))
        return 0;
    // The slot is read only after the load, which replaces the library object.
    CRuleLibrary* library = bar.ActiveSlot().get();
    if (!library)
        return 0;
    if (RuleLibraryFileHooks().CheckPoints)
        return RuleLibraryFileHooks().CheckPoints(*library);
    // Without the check a library with rules passes.
    return library->GetRuleCount() > 0 ? 1 : 0;
}

int LoadGradingTableText(CRuleLibraryHost& bar, const std::string& path, std::string& name,
                         std::string* error)
{
    // The old library is dropped before the file is read, so unsaved changes have to be dealt with
    // by the caller, as ImportGradingTableCommand does.
    bar.ClearRuleList();
    bar.ActiveSlot().reset();
    name.clear();
    const std::optional<std::string> text = platform::ReadWholeFile(path);
    if (!text) {
        if (error)
            *error = "the file could not be read";
    } else {
        // Built outside the slot and moved in only when the import succeeds, so the bar never
        // holds a half-read table.
        auto library = std::make_unique<CRuleLibrary>();
        if (library->ImportRuleTableText(*text, name, error))
            bar.ActiveSlot() = std::move(library);
    }
    // The library names no real file: a Save writes it under the table's name. A table
    // that did not read leaves the design naming no library.
    if (bar.ActiveSlot())
        CurrentRuleFilePath() = name + ".txt";
    else
        CurrentRuleFilePath().clear();
    // Runs after a failure too, so that list, label and grid show the empty state.
    RefreshAfterLoad(bar, true);
    return bar.ActiveSlot() ? 1 : 0;
}

void ImportGradingTableCommand(CRuleLibraryHost& bar)
{
    if (!AskSaveLibrary(bar))
        return;
    std::string ext =
        platform::GetProfileString(platform::kVelmoraIni, "AAMA", "GradingTableExtention", "txt");
    // The extension comes from a settings file the user can edit, and it goes into the pattern,
    // the filter and the dialog call below.
    if (ext.size() > 255)
        ext.resize(255);
    const std::string title = LoadResText(ImportGradingTableTitleId, "Import grading table");
    // The filter is made of pairs of description and pattern. For "txt" the first is
    // "(*.txt)|*.txt|" after the loaded text, and AllFilesFilter adds the second pair and the
    // closing bars.
    const std::string filter = LoadResText(GradingTableFilterId, "Grading table ") + "(*." + ext + ")|*." +
                               ext + "|" + AllFilesFilter();
    // A pending name was set before this command ran. It is proposed together with its folder, and
    // a good read then shows no message and leaves the design's sizes alone.
    const bool pending = !PendingGradingTableName().empty();
    const std::string name = pending ? PendingGradingTableName() : "*." + ext;
    std::string path, extension;
    if (!SelectAllFile(1, name.c_str(), title.c_str(), filter.c_str(), ext.c_str(), DialogParent(), path,
                       extension, pending ? PendingImportFolder().c_str() : nullptr)) {
        // Dropped on cancel, and on a failed read below, so that the next import starts from the
        // plain pattern again.
        PendingGradingTableName().clear();
        return;
    }
    std::string tableName, error;
    if (!LoadGradingTableText(bar, path, tableName, &error)) {
        std::string text = LoadResText(GradingTableNotReadId, "The grading table could not be read.");
        if (!error.empty())
            text += "\n" + error;
        CallHook(ModelHooks().AppMessageBox, 0, text, platform::MB_OK);
        PendingGradingTableName().clear();
        bar.ShowBar();
        return;
    }
    if (!pending) {
        std::string text =
            LoadResText(GradingTableReadId, "The grading table %s was read into the rule library.");
        // The name is put in by replacement, not by a printf call, so a percent sign in it does no
        // harm, and a text without "%s" is shown as it is.
        if (const size_t at = text.find("%s"); at != std::string::npos)
            text.replace(at, 2, tableName);
        CallHook(ModelHooks().AppMessageBox, 0, text, platform::MB_OK);
    }
    // A design with a single size has no grading of its own to keep, so it takes the table's
    // sizes.
    if (Design().SizeCount == 1 && !pending)
        CallHook(RuleLibraryFileHooks().AdoptLibrarySizes);
    if (const CRuleSizeTable* table = GetCurrentRuleTable()) {
        const int b = table->GetRuleSize(Design().BaseSizeIndex);
        // A negative b means the design's base has no partner among the table's sizes; the
        // imported base then stays.
        if (b >= 0 && b != RuleDataSizes().RuleBaseIndex) {
            RuleDataSizes().RuleBaseIndex = b;
            RefreshAfterLoad(bar, true);
        }
    }
    bar.ShowBar();
}

void AdaptLibraryToSizes(CRuleLibraryHost& bar, CRuleLibrary& library)
{
    RuleLibraryBarState().RuleLibraryModified = 1;
    bar.ClearRuleList();
    library.SetSizeNamesFromDocument();
    ReloadRuleTable(GetCurrentRuleTable(), nullptr, 0);
    for (int i = 0; i < library.GetRuleCount(); ++i)
        library.GetRule(i)->SetSizeCount(Design().SizeCount);
    // The first reload saw the rules with their old number of sizes; this one sees them after
    // SetSizeCount.
    ReloadRuleTable(GetCurrentRuleTable(), nullptr, 0);
    bar.OnSelectRule();
    bar.RefillRuleList();
}

void SwapSizeSetLibraries(CRuleLibraryHost& bar, bool reload)
{
    // Path, library and flag have to move together, or a save would write one set's library under
    // the other's name. Two swaps without reload bring all three back, which lets code that knows
    // only the active slot work on the other set.
    std::swap(CurrentRuleFilePath(), OtherSetRuleFilePath());
    std::swap(bar.ActiveSlot(), bar.OtherSlot());
    std::swap(RuleLibraryBarState().RuleLibraryModified, RuleLibraryBarState().OtherSetRuleLibraryModified);
    // The label names the active library: a Save writes under it.
    bar.SetLibraryLabel(bar.ActiveSlot() ? RuleLibraryTitle(CurrentRuleFilePath()) : std::string());
    if (!reload)
        return;
    // A library with unsaved changes is kept rather than read again over them.
    if (RuleLibraryBarState().RuleLibraryModified && bar.ActiveSlot()) {
        // Only the controls and the rule table are brought up to date; the library itself was
        // already exchanged.
        RefreshAfterLoad(bar, false);
        return;
    }
    bar.ClearRuleList();
    // LoadLibraryFile keeps the loaded library when it fails, so the slot is emptied first. A path
    // that is empty or cannot be read then leaves no library, and the refresh below shows that.
    bar.ActiveSlot().reset();
    if (CurrentRuleFilePath().empty() || !LoadLibraryFile(bar, CurrentRuleFilePath()))
        RefreshAfterLoad(bar, false);
}

void CloseLibrariesForNewDesign(CRuleLibraryHost& bar)
{
    CloseRuleLibraryCommand(bar);
    if (!bar.OtherSlot())
        return;
    // Closing works on the active set only, so the other set is brought in, closed and swapped
    // back, without reading files.
    SwapSizeSetLibraries(bar, false);
    CloseRuleLibraryCommand(bar);
    SwapSizeSetLibraries(bar, false);
}

bool RuleLibraryQueryClose()
{
    CRuleLibraryHost* bar = RuleLibraryHost();
    if (!bar)
        return true;
    // A value still being typed into the points grid counts as a change.
    bar->CommitGridEdit();
    if (!AskSaveLibrary(*bar))
        return false;
    if (!bar->OtherSlot())
        return true;
    // The label names the library a Save writes: the active one's comes back unchanged.
    const std::string label = bar->GetLibraryLabel();
    SwapSizeSetLibraries(*bar, false);
    // The answer is held until the sets are swapped back, so Cancel also leaves the right library
    // active.
    const int other = AskSaveLibrary(*bar);
    SwapSizeSetLibraries(*bar, false);
    bar->SetLibraryLabel(label);
    return other != 0;
}

int RuleLibraryLoad(const std::string& path)
{
    CRuleLibraryHost* bar = RuleLibraryHost();
    if (!bar || path.empty())
        return 0;
    // Set first because the load makes the label from it. When the load fails it stays set;
    // DesignRuleLibraryOpen clears it in that case.
    CurrentRuleFilePath() = path;
    if (!LoadLibraryFile(*bar, path))
        return 0;
    // The check's result is dropped: 1 tells that the file was read, whatever the linked points
    // showed.
    LoadLibraryWithCheck(*bar, path, false);
    return 1;
}

void DesignRuleLibraryOpen()
{
    // Without a bar there is nothing to load into: the design keeps its name.
    if (!RuleLibraryHost() || CurrentRuleFilePath().empty())
        return;
    // A copy, because RuleLibraryLoad assigns to CurrentRuleFilePath while it is still using its
    // argument.
    const std::string path = CurrentRuleFilePath();
    if (!RuleLibraryLoad(path))
        CurrentRuleFilePath().clear();
}

int CheckRuleLibraryPoints(CRuleLibrary& library)
{
    // Points graded again by a check that runs on opening a library or a design can be
    // undone like those of the main window's check, which opens its step itself.
    CUndoManager* undo = GetUndoManager();
    // When a step is already open, the changes join it and whoever opened it ends it.
    const bool ownStep = undo && !undo->IsStepOpen();
    int entries = 0;
    if (ownStep) {
        undo->BeginStep(static_cast<unsigned>(ApplyRuleLibraryStringId), 1);
        // Counted after BeginStep, so that an entry made by opening the step is not taken for a
        // change.
        entries = undo->GetUndoStack().GetSize();
    }
    BeginBoardWaitCursor();
    // The callback runs for each point that differs: it marks the point on the board, asks, and
    // hands the dialog's answer back to CheckPoints. The wait cursor is lifted only while the
    // dialog is up, so the begin and end calls stay balanced.
    const int result = library.CheckPoints([](const CRuleMismatch& point) {
        ClearPointMarkers();
        AddPointMarker(point.x, point.y);
        EndBoardWaitCursor();
        CRuleMismatchDlg dialog(point.ruleName, point.pieceText, point.pointText, DialogParent());
        const int answer = dialog.DoModal();
        ClearPointMarkers();
        BeginBoardWaitCursor();
        return answer;
    });
    InvalidateBoard();
    EndBoardWaitCursor();
    // Asked again because the step may have been closed during the check. With 5 entries before
    // and 5 after, it is cancelled and leaves no empty undo step; with 7 after, it is ended as one
    // step.
    if (ownStep && undo->IsStepOpen()) {
        if (undo->GetUndoStack().GetSize() == entries)
            undo->CancelStep();
        else
            undo->EndStep();
    }
    return result;
}

void ReapplyRuleLibrary()
{
    if (CRuleLibraryHost* bar = RuleLibraryHost())
        LoadLibraryWithCheck(*bar, CurrentRuleFilePath(), false);
}

int ApplyRuleToPointByName(CPointPosition& point, const std::string& name, double angle)
{
    const CRuleLibrary* library = RuleLibraryHost() ? RuleLibraryHost()->ActiveSlot().get() : nullptr;
    // A missing bar, library, rule table or rule all end up as a null rule, so the point is left
    // untouched.
    const CGradeRule* rule = library && GetCurrentRuleTable() ? library->FindRule(name) : nullptr;
    if (!rule)
        return 0;
    point.ApplyRule(0, *rule, false, angle);
    return 1;
}

void InstallRuleLibraryHooks()
{
    // The bar is looked up at every call and not captured, so the hooks can be installed before a
    // bar exists and stay usable after it is gone.
    const auto active = []() -> CRuleLibrary* {
        return RuleLibraryHost() ? RuleLibraryHost()->ActiveSlot().get() : nullptr;
    };
    CRuleSizeTableHooks& table = RuleSizeTableHooks();
    table.LibraryLoaded = [active] { return active() != nullptr; };
    table.BarHoldsLibrary = table.LibraryLoaded;
    table.LibrarySizeNames = [active] {
        const CRuleLibrary* library = active();
        return library ? library->SizeNames() : std::vector<std::string>{};
    };
    table.LibraryBaseSize = [] { return static_cast<int>(RuleDataSizes().RuleBaseIndex); };
    // The pointers are borrowed from the active library and become invalid when it is replaced or
    // closed.
    table.LibraryRules = [active] {
        std::vector<const CGradeRuleSource*> rules;
        if (const CRuleLibrary* library = active())
            for (int i = 0; i < library->GetRuleCount(); ++i)
                rules.push_back(library->GetRule(i));
        return rules;
    };
    table.ResetRuleBar = [] {
        if (RuleLibraryHost()) {
            RuleLibraryHost()->SelectFirstRule();
            RuleLibraryHost()->OnSelectRule();
        }
    };
    // A new base size of the design becomes the rule tables' base when their sizes pair
    // one to one with the design's.
    CSizeTableHooks& sizes = SizeTableHooks();
    sizes.RuleLibrarySizeCount = [active] {
        const CRuleLibrary* library = active();
        // The -1 tells a missing library from one that has no sizes, which gives 0.
        return library ? static_cast<int>(library->SizeNames().size()) : -1;
    };
    sizes.SetRuleLibraryBase = [](int newBase) {
        RuleDataSizes().RuleBaseIndex = newBase;
        RuleLibraryBarState().RuleLibraryModified = 1;
        if (RuleLibraryHost())
            RuleLibraryHost()->OnSelectRule();
    };
    // Clearing the design can therefore bring up the save question, once for each set with unsaved
    // changes.
    DesignStateHooks().RuleLibraryCleared = [] {
        if (RuleLibraryHost())
            CloseLibrariesForNewDesign(*RuleLibraryHost());
    };
    CGradingCommandHooks& commands = GradingCommandHooks();
    commands.RuleLibraryLoaded = [active] { return active() != nullptr; };
    commands.RuleLibraryHasRules = [active] { return active() && active()->GetRuleCount() > 0; };
    commands.RuleLibraryPath = [] { return CurrentRuleFilePath(); };
    commands.ApplyRuleLibraryToPieces = ReapplyRuleLibrary;
}

void ResetRuleLibraryFiles()
{
    // Only the registration is dropped; the bar object itself is not destroyed here.
    RuleLibraryHost() = nullptr;
    RuleLibraryBarState().RuleLibraryModified = 0;
    RuleLibraryBarState().OtherSetRuleLibraryModified = 0;
}
VELMORA_STATE_RESET(Tools, ResetRuleLibraryFiles);

// ---- the bar's side ---------------------------------------------------------------------

std::string CRulLibDlg::GetLibraryLabel() const
{
    // The label control may not exist; the empty text then sends a Save to Save As.
    return m_libraryName ? m_libraryName->GetWindowText() : std::string();
}

void CRulLibDlg::SetLibraryLabel(const std::string& text)
{
    if (m_libraryName)
        m_libraryName->SetWindowText(text);
}

void CRulLibDlg::ClearRuleList()
{
    if (m_ruleList)
        m_ruleList->ResetContent();
    // Must be cleared even without a list control, since the rule it points to may be deleted
    // next.
    m_currentRule = nullptr;
}

void CRulLibDlg::SelectFirstRule()
{
    // An index of -1 clears the selection. The current rule does not change here, so OnSelectRule
    // has to follow.
    if (m_ruleList)
        m_ruleList->SetCurSel(m_library && m_library->GetRuleCount() > 0 ? 0 : -1);
}

void CRulLibDlg::CommitGridEdit()
{
    if (m_grid)
        m_grid->CommitEdit();
}

void CRulLibDlg::ShowBar() { ShowWindow(platform::SW_SHOW); }

// The leading :: is needed here and in the forwarding members below, because the member of the
// same name hides the free function.
int CRulLibDlg::AskSaveLibrary() { return ::AskSaveLibrary(*this); }
void CRulLibDlg::OnNewLibrary() { NewRuleLibraryCommand(*this); }
void CRulLibDlg::OnOpenLibrary() { OpenRuleLibraryCommand(*this); }
void CRulLibDlg::OnSaveLibrary() { SaveRuleLibraryCommand(*this); }
void CRulLibDlg::OnSaveLibraryAs() { SaveRuleLibraryAsCommand(*this); }
void CRulLibDlg::OnCloseLibrary() { CloseRuleLibraryCommand(*this); }
void CRulLibDlg::OnImportGradingTable() { ImportGradingTableCommand(*this); }

int CRulLibDlg::LoadGradingTableText(const std::string& path, std::string& name)
{
    return ::LoadGradingTableText(*this, path, name);
}

int CRulLibDlg::LoadLibraryFile(const std::string& path, int* answer)
{
    return ::LoadLibraryFile(*this, path, answer);
}

int CRulLibDlg::RefreshAfterLoad(int show, int* answer)
{
    return ::RefreshAfterLoad(*this, show != 0, answer);
}

int CRulLibDlg::LoadLibraryWithCheck(const std::string& path, int load, int* answer)
{
    return ::LoadLibraryWithCheck(*this, path, load != 0, answer);
}

void CRulLibDlg::AdaptLibraryToSizes(CRuleLibrary* library)
{
    if (library)
        ::AdaptLibraryToSizes(*this, *library);
}

void CRulLibDlg::SwapSizeSetLibraries(int reload) { ::SwapSizeSetLibraries(*this, reload != 0); }

void CRulLibDlg::CloseLibrariesForNewDesign() { ::CloseLibrariesForNewDesign(*this); }

void CRulLibDlg::OnApplyRuleToSelection()
{
    if (!m_library)
        return;
    // The typed value is committed first, so the points are graded with what the grid shows.
    CommitGridEdit();
    // Without a grid the range stays 0 to -1, which is empty. With one, the selected block is
    // turned into rule rows, and the first argument tells whether the block holds any cell.
    int first = 0, last = -1;
    if (m_grid) {
        const CRulLibPointsGrid::Block b = m_grid->GetSelectionBlock(false);
        RuleRowsOfGridBlock(b.right >= b.left && b.bottom >= b.top, b.left, b.right, b.top, b.bottom, first,
                            last);
    }
    ApplyRuleToSelectedPoints(m_currentRule, first, last);
    Design().DocumentModified = 1;
}

bool CRulLibDlg::CanApplyToSelection() const
{
    return GetCurrentRuleTable() && m_library && m_library->GetRuleCount() > 0 &&
           CanApplyRuleToSelection(false);
}
