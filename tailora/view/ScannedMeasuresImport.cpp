// Command 32880: a body scanner's measures put into the style's variables, the pattern
// solved again, as one undo step.
#include <filesystem>
#include <string>

#include "datrix/DimensionArray.h"
#include "datrix/Units.h"
#include "datrix/Variable.h"
#include "platform/messagebox.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "renderix/undo/Undo.h"
#include "resources/tailora_res/tailora_res.h"
#include "tailora/document/ScannedMeasures.h"
#include "tailora/document/TailoraDoc.h"
#include "tailora/view/TailoraView.h"

namespace tailora {

namespace {

// Hands back the button chosen, which only the question about unmatched measures reads; the
// warnings drop it.
int Tell(const std::string& text, unsigned type)
{
    return platform::ShowMessage(text, platform::ResText(IdsAppName), type);
}

// Keeps the last part of the path for the messages: "scans/a.txt" is shown as "a.txt".
std::string FileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

}  // namespace

// True only when the measures went in and the pattern was solved again. Every refusal comes before
// the undo step opens, except a failing LoadMeasures, which aborts the step.
bool CTailoraView::ImportScannedMeasures(const std::string& path)
{
    if (m_doc == nullptr)
        return false;
    CAppData& d = m_doc->m_data;
    CDimensionArray* dims = d.GetDimensionArray();
    if (dims == nullptr)
        return false;
    const ScannedMeasures file = ReadScannedMeasures(path);
    const std::string name = FileName(path);
    if (!file.error.empty()) {
        Tell(platform::FillPlaceholder(platform::ResText(IdsOrdUnreadable), name) + "\n" + file.error,
             platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return false;
    }
    // One bad line refuses the whole file, even when its other lines gave measures.
    if (!file.badLines.empty()) {
        std::string text = platform::FillPlaceholder(platform::ResText(IdsOrdBadLines), name);
        for (const std::string& line : file.badLines)
            text += "\n" + line;
        Tell(text, platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return false;
    }
    if (file.NoMeasures()) {
        Tell(platform::FillPlaceholder(platform::ResText(IdsOrdNothing), name),
             platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return false;
    }
    dims->ReadAllVariables();
    CVariableArray& variables = *dims->GetVariableArray();
    CVariableArray measures;
    std::string unmatched;
    int unmatchedCount = 0;
    // The file's measures are centimetres; the variables hold the style's unit.
    const CUnitInputOutput& units = variables.GetUnits();
    for (const auto& [measure, value] : file.measures) {
        const CGenString key(measure.c_str());
        // Unmatched measures go into the list too; they are only counted and named for the
        // question below.
        measures.AddVariable(CVariable(key, units.RealToUnits(value)));
        if (variables.Find(key) == nullptr) {
            unmatched += (unmatchedCount == 0 ? "" : ", ") + measure;
            ++unmatchedCount;
        }
    }
    if (unmatchedCount > 0) {
        const std::string count =
            std::to_string(unmatchedCount) + (unmatchedCount == 1 ? " measure" : " measures");
        const std::string text = platform::FillPlaceholder(
            platform::FillPlaceholder(platform::ResText(IdsOrdUnmatched), count), unmatched);
        // With nothing matched there is no rest to take, so no question is asked: 3 unmatched of 3
        // ends here, 2 of 3 goes on to the question.
        if (unmatchedCount == static_cast<int>(file.measures.size())) {
            Tell(text, platform::MB_OK | platform::MB_ICONEXCLAMATION);
            return false;
        }
        if (Tell(text + "\n" + platform::ResText(IdsOrdTakeRest),
                 platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
            return false;
    }
    // The values and the geometry they move, as one step.
    CUndoPrm prm(UNDO_ALL_DATA, 0);
    // Opened before the first value changes. From here every way out must close the step, with
    // AbortUndo or EndUndo.
    d.GetUndo().AddUndo(prm);
    dims->InvalidateDimExpressions();
    if (!variables.LoadMeasures(measures)) {
        d.GetUndo().AbortUndo();
        return false;
    }
    dims->VariableValChanged();
    // The solver runs inside the undo step, so the geometry it moves is undone together with the
    // values. It gets the data again after Invalidate, before Re_Eval.
    d.GetDCM().SetData(&d);
    d.GetDCM().Invalidate();
    d.GetDCM().SetData(&d);
    d.GetDCM().Re_Eval();
    d.GetUndo().EndUndo(nullptr);
    d.UpdateDimensionGrid();
    Changed();
    return true;
}

// Asks for the file and passes its path on. This way in also needs a valid document, which the
// overload with a path does not check. A cancelled dialog changes nothing.
void CTailoraView::ImportScannedMeasures()
{
    if (m_doc == nullptr || !m_doc->IsValid())
        return;
    platform::FileDialog dialog(true, nullptr, nullptr,
                                platform::OFN_FILEMUSTEXIST | platform::OFN_HIDEREADONLY,
                                platform::ResText(IdsOrdFilter).c_str(), this);
    if (dialog.DoModal() != platform::IDOK)
        return;
    ImportScannedMeasures(dialog.GetPathName());
}

}  // namespace tailora
