#include "tailora/shell/DocumentCommands.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "datrix/DimensionArray.h"
#include "datrix/GradeVal.h"
#include "datrix/SimParams.h"
#include "datrix/Units.h"
#include "platform/messagebox.h"
#include "platform/resources.h"
#include "renderix/drawables/ElementsCntrl.h"
#include "renderix/undo/Undo.h"
#include "renderix/ui/UnitsDialog.h"
#include "resources/tailora_res/tailora_res.h"
#include "tailora/dialogs/RuleLibraryDlg.h"
#include "tailora/exchange/ImportBridge.h"
#include "tailora/bars/PiecePage.h"
#include "tailora/dialogs/SimParamsDlg.h"
#include "tailora/document/StyleStep.h"
#include "tailora/document/TailoraDoc.h"
#include "tailora/shell/MainFrame.h"
#include "tailora/shell/TailoraApp.h"
#include "tailora/view/TailoraView.h"

namespace tailora {

namespace {

CTailoraDoc* ActiveDoc() { return GetMainFrame() != nullptr ? GetMainFrame()->GetActiveDoc() : nullptr; }

// The document changed: marked modified and drawn again.
void Changed(CTailoraDoc& doc)
{
    doc.SetModifiedFlag(true);
    if (CTailoraView* view = GetMainFrame()->ActiveView())
        view->Invalidate();
}

// The units dialog on a copy of the document's units; OK hands them to the variables as one
// undo step. The style's steps give back the whole style, its units with it: without a step
// of its own the change went back with the step before it.
void EditUnits(CTailoraDoc& doc)
{
    CUnitInputOutput* units = doc.m_data.GetUnits();
    if (units == nullptr)
        return;
    CUnitBlock block = units->GetBlock();
    CUnitsDialog dialog(GetMainFrame(), &block);
    if (dialog.DoModal() != platform::IDOK)
        return;
    const std::string before = doc.m_data.StreamBytes();
    CUndoPrm step(UNDO_ALL_DATA, 0);
    doc.m_data.GetUndo().AddUndo(step);
    CUnitInputOutput changed(units);
    changed.SetBlock(block);
    if (CDimensionArray* dims = doc.m_data.GetDimensionArray())
        dims->GetVariableArray()->UnitsChanged(changed);
    units->SetBlock(block);
    const bool same = doc.m_data.StreamBytes() == before;
    if (same)
        doc.m_data.GetUndo().AbortUndo();
    else
        doc.m_data.GetUndo().EndUndo(nullptr);
    doc.m_data.UpdateDimensionGrid();
    // The units confirmed as they were change nothing the style keeps.
    if (!same)
        Changed(doc);
}

// A message of the program's texts with the names filled in.
void Warn(int format, const std::string& a, const std::string& b = "")
{
    char text[2048];
    std::snprintf(text, sizeof text, platform::ResText(format).c_str(), a.c_str(), b.c_str());
    platform::ShowMessage(text, platform::ResText(IdsAppName), platform::MB_OK | platform::MB_ICONWARNING);
}

// The pieces of a CAD file pasted as one undo step; a missing library, a file the conversion
// refuses or one without pieces leaves the style as it was, not modified.
void ImportCad(CTailoraDoc& doc)
{
    const bool hadPieces = doc.IsValid();
    CImportBridge bridge;
    bridge.Import(&doc.m_data);
    if (bridge.Outcome() == ImportOutcome::LibraryMissing) {
        Warn(IdsImportLibraryMissing, bridge.Problem());
        return;
    }
    // Each file chosen is told of by its name: what its conversion left out, or why it
    // brought nothing.
    for (const ImportedFile& file : bridge.Files()) {
        const std::string name = std::filesystem::path(file.path).filename().string();
        if (file.outcome == ImportOutcome::Pasted || file.outcome == ImportOutcome::NoPieces)
            for (const std::string& notice : file.notices)
                platform::ShowMessage(notice, platform::ResText(IdsAppName),
                                      platform::MB_OK | platform::MB_ICONWARNING);
        if (file.outcome == ImportOutcome::ConversionFailed)
            Warn(IdsImportFailed, name, file.problem);
        else if (file.outcome == ImportOutcome::NoPieces)
            Warn(IdsImportNoPieces, name);
    }
    if (bridge.Outcome() != ImportOutcome::Pasted)
        return;
    if (CTailoraView* view = GetMainFrame()->ActiveView()) {
        doc.m_data.SetWorldDC(&view->WorldDC());
        if (!hadPieces)
            view->ZoomAll();
    }
    doc.m_data.UpdateDimensionGrid();
    Changed(doc);
}

// The rule library on the document; each addition of the dialog is its own undo step, and
// the document is marked only when one of them changed it. A value typed in place is
// applied first: the dialog lists and saves the document's rules as they stand.
void RuleLibrary(CTailoraDoc& doc)
{
    if (CTailoraView* view = GetMainFrame()->ActiveView())
        view->EndDimEditing();
    CRuleLibraryDlg dialog(GetMainFrame(), &doc.m_data, nullptr);
    dialog.SetFileName(doc.Title());
    dialog.DoModal();
    if (dialog.DocumentChanged()) {
        doc.m_data.UpdateDimensionGrid();
        Changed(doc);
    }
}

// The piece page as a dialog over the selected pieces: what the user edits is written into
// all of them as it is edited; the style is marked when they are no longer as they were.
void EditPieceProperties(CTailoraDoc& doc)
{
    CElementsCntrl* pieces = doc.m_data.GetElements();
    if (pieces == nullptr || pieces->GetSelectedCount() == 0)
        return;
    const std::string before = doc.m_data.StreamBytes();
    CPieceInfoDlg page(&doc);
    page.changed = [&doc] {
        if (CTailoraView* view = GetMainFrame()->ActiveView())
            view->Invalidate();
        GetMainFrame()->UpdateTitle();
    };
    page.RunModal(GetMainFrame());
    if (doc.m_data.StreamBytes() != before)
        Changed(doc);
}

// The drape parameters edited in a copy: the values OK writes are one undo step, none when
// they are the style's own.
void EditSimulationParameters(CTailoraDoc& doc)
{
    CSimParams edited = doc.m_data.GetSimParams();
    CSimParamsDlg dialog(GetMainFrame(), &edited);
    dialog.DoModal();
    if (!edited.SameValues(doc.m_data.GetSimParams())) {
        CStyleStep step(doc.m_data);
        doc.m_data.GetSimParams() = edited;
        doc.SetModifiedFlag(true);
    }
}

}  // namespace

void AddDocumentCommands(platform::CommandTable& t)
{
    auto valid = [](int, platform::CommandUI& ui) {
        CTailoraDoc* doc = ActiveDoc();
        ui.enabled = doc != nullptr && doc->IsValid();
    };
    auto bound = [](int, platform::CommandUI& ui) { ui.enabled = ActiveDoc() != nullptr; };
    auto add = [&t](int id, std::function<void(CTailoraDoc&)> run,
                    std::function<void(int, platform::CommandUI&)> ui) {
        t.AddRow(
            id,
            [run](int) {
                if (CTailoraDoc* doc = ActiveDoc())
                    run(*doc);
                return true;
            },
            std::move(ui));
    };
    add(
        CmdRemoveAxisLines,
        [](CTailoraDoc& doc) {
            if (doc.EditStep([&doc] { doc.m_data.RemoveAxisLinesFromSelected(); }))
                Changed(doc);
        },
        valid);
    add(
        CmdAddHorizontalAxis,
        [](CTailoraDoc& doc) {
            if (doc.EditStep([&doc] { doc.m_data.AddAxisLinesToSelected(2); }))
                Changed(doc);
        },
        valid);
    add(
        CmdAddVerticalAxis,
        [](CTailoraDoc& doc) {
            if (doc.EditStep([&doc] { doc.m_data.AddAxisLinesToSelected(1); }))
                Changed(doc);
        },
        valid);
    add(
        CmdAutomaticLines,
        [](CTailoraDoc& doc) {
            if (doc.EditStep([&doc] { doc.m_data.AddLinesAuto(); }))
                Changed(doc);
        },
        bound);
    add(
        CmdRemoveAllDimensions,
        [](CTailoraDoc& doc) {
            if (doc.EditStep([&doc] { doc.m_data.RemoveAllDims(); })) {
                doc.m_data.UpdateDimensionGrid();
                Changed(doc);
            }
        },
        bound);
    add(
        CmdSelectAll,
        [](CTailoraDoc& doc) {
            doc.m_data.SelectAll();
            if (CTailoraView* view = GetMainFrame()->ActiveView())
                view->Invalidate();
        },
        bound);
    // Save, then the saved file to the outside 3D program; a cancelled or failed save sends
    // nothing.
    add(
        CmdSaveAndSend,
        [](CTailoraDoc& doc) {
            if (TailoraApp() != nullptr && TailoraApp()->SaveDocument(doc, false) && DocHooks().HandOff)
                DocHooks().HandOff(doc.PathName());
        },
        bound);
    // The selected pieces turned by the angle of two picked points (a value typed in place
    // applied first); marked modified when they turned.
    add(
        CmdAlignByPoints,
        [](CTailoraDoc& doc) {
            if (CTailoraView* view = GetMainFrame()->ActiveView())
                view->EndDimEditing();
            if (doc.EditStep([&doc] { doc.m_data.AlignByPoints(); }))
                Changed(doc);
        },
        valid);
    add(CmdImportCad, ImportCad, bound);
    add(CmdRuleLibrary, RuleLibrary, valid);
    // The page edits the selected pieces: greyed while none is.
    add(CmdPieceProperties, EditPieceProperties, [](int, platform::CommandUI& ui) {
        CTailoraDoc* doc = ActiveDoc();
        CElementsCntrl* pieces = doc != nullptr ? doc->m_data.GetElements() : nullptr;
        ui.enabled = pieces != nullptr && pieces->GetSelectedCount() > 0;
    });
    add(CmdSimulationParameters, EditSimulationParameters, bound);
    add(CmdUnits, EditUnits, [](int, platform::CommandUI& ui) {
        CTailoraDoc* doc = ActiveDoc();
        const CUnitInputOutput* units = doc != nullptr ? doc->m_data.GetUnits() : nullptr;
        ui.enabled = units != nullptr;
        const CGenString name = units != nullptr ? units->GetUnitName() : CGenString("cm");
        ui.text = "Units...(" + std::string(name.IsEmpty() ? "" : static_cast<char*>(name)) + ")";
    });
    add(
        CmdCurves,
        [](CTailoraDoc& doc) {
            CElementsCntrl* pieces = doc.m_data.GetElements();
            if (pieces == nullptr)
                return;
            pieces->SetCurveDraw(pieces->GetCurveDraw() ? 0 : 1);
            if (CTailoraView* view = GetMainFrame()->ActiveView())
                view->Invalidate();
        },
        [](int, platform::CommandUI& ui) {
            CTailoraDoc* doc = ActiveDoc();
            CElementsCntrl* pieces = doc != nullptr ? doc->m_data.GetElements() : nullptr;
            ui.enabled = pieces != nullptr;
            ui.checked = pieces != nullptr && pieces->GetCurveDraw() != 0;
        });
    // Every size's outline drawn round the base size's, or the base size's alone. The list's
    // own flag decides: a file keeps the sizes' flags but not the list's. The sizes' flags
    // are the style's: a change of them is one undo step (showing the sizes a file read
    // shows already is none).
    add(
        CmdAllSizes,
        [](CTailoraDoc& doc) {
            CSizeList* sizes = doc.m_data.GetSizeList();
            if (sizes->GetSize() < 2)
                return;
            const int show = sizes->GetVisible() ? 0 : 1;
            bool changes = false;
            for (int i = 0; i < sizes->GetSize(); ++i)
                if (const CSizeT* size = sizes->GetAt(i); size != nullptr && size != sizes->GetBaseSize())
                    changes = changes || (size->GetVisible() != 0) != (show != 0);
            {
                std::optional<CStyleStep> step;
                if (changes)
                    step.emplace(doc.m_data);
                sizes->SetVisible(show);
            }
            if (CElementsCntrl* pieces = doc.m_data.GetElements())
                pieces->RefreshAllContours(1);
            Changed(doc);
        },
        [](int, platform::CommandUI& ui) {
            CTailoraDoc* doc = ActiveDoc();
            CSizeList* sizes = doc != nullptr ? doc->m_data.GetSizeList() : nullptr;
            ui.enabled = sizes != nullptr && sizes->GetSize() > 1;
            ui.checked = sizes != nullptr && sizes->GetVisible() != 0;
        });
    add(
        CmdTextures,
        [](CTailoraDoc& doc) {
            if (doc.m_data.GetWorldDC() == nullptr)
                return;
            doc.m_data.ShowTextures();
            if (CTailoraView* view = GetMainFrame()->ActiveView())
                view->Invalidate();
        },
        [](int, platform::CommandUI& ui) {
            CTailoraDoc* doc = ActiveDoc();
            CQRWorldDC* dc = doc != nullptr ? doc->m_data.GetWorldDC() : nullptr;
            ui.enabled = dc != nullptr;
            ui.checked = dc != nullptr && (dc->GetDrawBits() & kDrawTextured) != 0;
        });
}

}  // namespace tailora
