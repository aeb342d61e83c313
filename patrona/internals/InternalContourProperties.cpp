// The properties of a whole internal contour.

#include "patrona/internals/InternalContourProperties.h"

#include <memory>

#include "patrona/designfile/UndoManager.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/profile.h"
#include "platform/text.h"

int InternalLineMode = DefaultInternalLineMode;

namespace {
constexpr int AppTitleStringId = 28719;

std::string ProgramSection() { return LoadResText(AppTitleStringId, "Patrona"); }

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

int PieceIndex(const Celement& piece)
{
    if (CPieceArray* array = Design().PieceArray.get())
        for (int i = 0; i < array->GetSize(); ++i)
            if (array->GetAt(i) == &piece)
                return i;
    return -1;
}

// Opens a closed contour at the selected point (1-based), the first point of the
// selected range, or point 1.
void OpenAtSelection(CspContour& contour)
{
    int k = 1;
    int first = 0, last = 0;
    if (contour.GetSelection() > 0)
        k = contour.GetSelection();
    else if (contour.GetSelection() == -1 && SelectedContourRange(contour, first, last))
        k = first;
    const int n = contour.GetPointCount();
    if (k > 1 && k <= n)
        contour.StartAt(k - 1);
    for (int i : {0, n - 1}) {
        contour.SetCurvePoint(i, false);
        contour.SetGradePoint(i, true);
    }
    contour.SetClosed(false);
    contour.SetSelection(1);
    bool notches = false;
    for (int i = 0; i < n && !notches; ++i)
        notches = contour.GetPointAt(i)->GetNotches().GetSize() > 0;
    if (notches)
        contour.UpdateContourNotches();
}
}  // namespace

void LoadInternalLineMode()
{
    InternalLineMode =
        platform::GetProfileInt(platform::kVelmoraIni, ProgramSection(), "InternalLineMode", DefaultInternalLineMode);
}

int CodeWithElementType(int code, int digit) { return ((code / 10000) % 10 == 3 ? 30000 : 10000) + digit; }

int CodeWithOutputPass(int code, int pass) { return code % 10 + pass * 10000; }

CInternalContourValues InternalContourValuesOf(const CspContour& contour)
{
    CInternalContourValues v;
    v.code = contour.GetCode();
    v.closed = contour.IsClosed() ? 1 : 0;
    v.layer = contour.GetLayer();
    v.name = contour.GetName().substr(0, 127);
    return v;
}

void ApplyInternalContourProperties(Celement& piece, CspContour& contour, const CInternalContourValues& values)
{
    CUndoManager* manager = GetUndoManager();
    manager->BeginStep(LoadResText(InternalContourUndoStringId, "Internal contour"), 1);
    manager->SavePiece(PieceIndex(piece), 0);

    contour.SetLayer(values.layer);
    const std::string name = Trimmed(values.name);
    if (!platform::EqualNoCase(name, contour.GetName())) {
        contour.SetName(name);
        piece.Recalc(-1, 1, 0);
    }
    if (values.code >= 0) {
        contour.SetAttributeCode(values.code);
        if (values.code != InternalLineMode) {
            InternalLineMode = values.code;
            platform::WriteProfileInt(platform::kVelmoraIni, ProgramSection(), "InternalLineMode", values.code);
        }
    }
    if ((values.closed != 0) != (contour.IsClosed() != 0)) {
        piece.Recalc(-1, 1, 0);
        if (values.closed) {
            contour.SetClosed(true);
            if (!contour.Contour().IsClockwise())
                contour.ReverseDirection();
        } else {
            OpenAtSelection(contour);
        }
        piece.Recalc(-1, 1, 0);
    }
    for (int i = 1; i < values.copies; ++i) {
        std::unique_ptr<Cspecial_list> clone(contour.Clone(0));
        clone->Move(i * values.offset.x, i * values.offset.y, -1, 0);
            piece.AddSpecial(clone.get(), 0, 0, 0, 0);
    }
    Design().DocumentModified = 1;
    if (const int index = PieceIndex(piece); index >= 0)
        RebuildPieceGroup(index, 0);
    manager->EndStep();
}
