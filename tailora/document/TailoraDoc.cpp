#include "tailora/document/TailoraDoc.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "datrix/Dimension.h"
#include "datrix/DimensionArray.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "datrix/LineArray.h"
#include "datrix/Variable.h"
#include "datrix/Units.h"
#include "platform/HookSlots.h"
#include "platform/text.h"

namespace tailora {

TailoraDocHooks& DocHooks()
{
    static TailoraDocHooks hooks;
    return hooks;
}
VELMORA_HOOK_TABLE(TailoraDocHooks, DocHooks, DocumentLoaded, HandOff, SolveStatus);

namespace {

// The first dimension of a length (along an axis, aligned, or a curve's end points) that does
// not measure its value, named with its expression, or empty.
std::string FirstUnheldLength(CAppData& d)
{
    CDimensionArray* dims = d.GetDimensionArray();
    for (int i = 0; dims != nullptr && i < dims->GetSize(); ++i) {
        CDimension* dim = dims->GetDimension(i);
        if (dim == nullptr || dim->GetFirstGeom() == nullptr || dim->GetSecondGeom() == nullptr)
            continue;
        double measured = 0;
        switch (dim->GetType()) {
        case OBJ_DIMX:
        case OBJ_DIMY:
        case OBJ_DIMXY: measured = dim->GetDimLength(); break;
        case OBJ_DIMCURVE: {
            const PointXYZ a = dim->GetFirstGeom()->GetPosition(), b = dim->GetSecondGeom()->GetPosition();
            measured = std::hypot(b.x - a.x, b.y - a.y);
            break;
        }
        default: continue;
        }
        const double wanted = std::fabs(dim->GetValueDCM());
        if (std::fabs(measured - wanted) <= 1e-6 * std::max(1.0, wanted))
            continue;
        auto shown = [&d](double cm) {
            if (CUnitInputOutput* units = d.GetUnits())
                return platform::Trim(static_cast<char*>(units->DoubleToString(cm)));
            return std::to_string(cm);
        };
        const CGenString& text = dim->GetVarName();
        const std::string expression = text.IsEmpty() ? std::string() : std::string(static_cast<char*>(text));
        return "dimension " + std::to_string(i + 1) + (expression.empty() ? "" : " (" + expression + ")") +
               " wants " + shown(wanted) + ", measures " + shown(measured);
    }
    return {};
}

}  // namespace

CTailoraDoc::CTailoraDoc()
{
    // Each status the solver sets goes to the program, a failure with the dimension it left.
    m_data.SetStatusShown([this](const CGenString& text) {
        if (!DocHooks().SolveStatus)
            return;
        std::string status = text.IsEmpty() ? std::string() : std::string(static_cast<char*>(text));
        if (status.find(CDCMEvaluate::kFailedText) != std::string::npos)
            if (const std::string unheld = FirstUnheldLength(m_data); !unheld.empty())
                status += ": " + unheld;
        DocHooks().SolveStatus(*this, status);
    });
}

void CTailoraDoc::TellHeldStatus()
{
    if (!DocHooks().SolveStatus)
        return;
    const std::string unheld = FirstUnheldLength(m_data);
    DocHooks().SolveStatus(*this,
                           unheld.empty() ? std::string() : CDCMEvaluate::kFailedText + (": " + unheld));
}

std::string CTailoraDoc::Title() const
{
    std::string title =
        m_path.empty() ? std::string("Untitled") : std::filesystem::path(m_path).filename().string();
    if (m_copy > 1)
        title += ":" + std::to_string(m_copy);
    return title;
}

bool CTailoraDoc::OpenDocument(const std::string& path, std::string& error)
{
    // A probe of the plain data model first: its reason (with the offset) is what the user
    // reads, and the editor document's own message box stays for files that read.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "no such file";
        return false;
    }
    // An empty file holds an empty style: the document stays as new, under the file's name.
    if (std::filesystem::file_size(path, ec) == 0 && !ec) {
        Opened(path);
        return true;
    }
    CAllData probe;
    double version = 0.0;
    if (!probe.Load(path.c_str(), version)) {
        error =
            probe.GetLoadError().empty() ? std::string("not a made-to-measure style") : probe.GetLoadError();
        return false;
    }
    if (!m_data.Load(path.c_str(), version)) {
        error = m_data.GetLoadError().empty() ? std::string("the file changed while it was read")
                                              : m_data.GetLoadError();
        return false;
    }
    Opened(path);
    return true;
}

void CTailoraDoc::Opened(const std::string& path)
{
    m_path = path;
    m_modified = false;
    NoteFileStamp();
    if (DocHooks().DocumentLoaded)
        DocHooks().DocumentLoaded(*this);
}

bool CTailoraDoc::SaveDocument(const std::string& path, std::string& error)
{
    // The stream names the file it is written to.
    const CGenString before = m_data.GetPath();
    m_data.SetPath(CGenString(path.c_str()));
    if (!m_data.Save(path.c_str())) {
        m_data.SetPath(before);
        error = !m_data.GetStoreProblem().empty()  ? m_data.GetStoreProblem()
                : m_data.GetStoreMessage().empty() ? std::string("the file could not be written")
                                                   : m_data.GetStoreMessage();
        return false;
    }
    // What was written reads back, or the save did not succeed.
    CAllData reread;
    double version = 0.0;
    if (!reread.Load(path.c_str(), version)) {
        m_data.SetPath(before);
        error = "the written file does not read back: " + reread.GetLoadError();
        return false;
    }
    m_path = path;
    m_modified = false;
    NoteFileStamp();
    return true;
}

namespace {

// The file's identity, size and time of last change, as text; empty when there is no file.
// A save replaces the file by a new one, so the identity tells it even within one tick.
std::string FileStamp(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return {};
    return std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) + ":" +
           std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

}  // namespace

void CTailoraDoc::NoteFileStamp() { m_fileStamp = FileStamp(m_path); }

bool CTailoraDoc::EditStep(const std::function<void()>& edit)
{
    const CUndo* before = m_data.GetUndo().GetStack().GetCurrent();
    edit();
    if (m_data.GetUndo().GetStack().GetCurrent() == before)
        return false;
    SetModifiedFlag(true);
    return true;
}

bool CTailoraDoc::FileChangedOnDisk() const
{
    return !m_path.empty() && !m_fileStamp.empty() && FileStamp(m_path) != m_fileStamp;
}

namespace {

bool AtNoNumber(CQRObject* object)
{
    PointXYZ p{};
    return object != nullptr && object->GetQRPosition(p) && (!std::isfinite(p.x) || !std::isfinite(p.y));
}

// The first number of the style that is none (a variable's value, a piece's point, a
// construction line's place), told for the summary; empty when every one is a number. Such a
// style is damaged wherever the solver left its dimensions.
std::string FirstNotANumber(CAppData& d)
{
    if (CDimensionArray* a = d.GetDimensionArray()) {
        CVariableArray* all = a->GetVariableArray();
        for (int i = 0; i < all->GetSize(); ++i)
            if (CVariable* v = all->GetVar(i);
                v != nullptr && !v->IsNumeric() && !std::isfinite(v->GetValue())) {
                const char* name = v->GetName();
                return std::string("variable ") + (name != nullptr ? name : "") + " holds no number";
            }
    }
    if (CElementArray* pieces = d.GetElementArray())
        for (int e = 0; e < pieces->GetSize(); ++e)
            for (int j = 0; pieces->GetAt(e) != nullptr && j < pieces->GetAt(e)->GetSize(); ++j)
                if (CGeometryArray* g = pieces->GetAt(e)->GetObj(j))
                    for (int k = 0; k < g->GetSize(); ++k)
                        if (AtNoNumber(g->GetGeometry(k)))
                            return "piece " + std::to_string(e + 1) + " has a point at no number";
    if (CLineArray* lines = d.GetLineArray())
        for (int i = 0; i < lines->GetSize(); ++i)
            if (AtNoNumber(lines->GetLine(i)))
                return "construction line " + std::to_string(i + 1) + " lies at no number";
    return {};
}

}  // namespace

std::string DocumentSummary(CTailoraDoc& doc)
{
    CAppData& d = doc.m_data;
    const int pieces = d.GetElementArray() ? d.GetElementArray()->GetSize() : 0;
    int dims = 0, vars = 0;
    if (CDimensionArray* a = d.GetDimensionArray()) {
        dims = a->GetSize();
        // The numbers an expression names are constants, not the style's variables.
        CVariableArray* all = a->GetVariableArray();
        for (int i = 0; i < all->GetSize(); ++i)
            vars += all->GetVar(i)->IsNumeric() ? 0 : 1;
    }
    d.GetDCM().Re_Eval();
    const CGenString status = d.GetDCM().GetStatusLine();
    std::string line = status.IsEmpty() ? std::string() : std::string(static_cast<char*>(status));
    // The status line tells a failed solve after its count of dimensions.
    bool solved = line.find(CDCMEvaluate::kFailedText) == std::string::npos;
    // A dimension that measures no number (a point of its geometry at none) is not met,
    // whatever the solver made of the others.
    if (CDimensionArray* a = d.GetDimensionArray())
        for (int i = 0; i < a->GetSize(); ++i)
            if (CDimension* dim = a->GetDimension(i); dim != nullptr && !std::isfinite(dim->GetDimLength())) {
                line += (line.empty() ? "" : "; ") + std::string("dimension ") + std::to_string(i + 1) +
                        " measures no number";
                solved = false;
                break;
            }
    if (const std::string none = FirstNotANumber(d); !none.empty()) {
        line += (line.empty() ? "" : "; ") + none;
        solved = false;
    }
    return std::to_string(pieces) + " pieces, " + std::to_string(dims) + " dimensions over " +
           std::to_string(vars) + " variables, " + (solved ? "solved" : "not solved (" + line + ")");
}

}  // namespace tailora
