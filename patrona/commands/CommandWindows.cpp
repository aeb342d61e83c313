/*
 * Shows two command dialogs, insert along segment and point at distance, as modal form windows.
 * Each run function lists its controls, fills a text map from the dialog object and hands
 * RunFormWindow a CFormModel of lambdas. Clicks on radio buttons and check boxes go straight into
 * the dialog object, while lengths and angles stay text until OK parses them. OK reads into local
 * copies first and stores them once no field was refused. The lambdas hold the dialog, the texts
 * and the model by reference, so these must live until RunFormWindow returns.
 */
#include "patrona/commands/CommandWindows.h"

#include <cstddef>
#include <cstdio>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "patrona/commands/InsertAlongSegment.h"
#include "patrona/commands/PointAtDistance.h"
#include "patrona/dialogs/FormWindow.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/piece/ModelHooks.h"
#include "platform/text.h"
#include "platform/ui.h"

namespace {

using platform::ControlKind;

// The dialog keeps its angle in radians and the edit shows degrees: multiply on the way out,
// divide on the way in. Pi / 4 is shown as 45.
constexpr double Degrees = 180.0 / std::numbers::pi;

// The edits' texts while the window is open: the classes hold numbers, which are read
// from these on OK.
using Texts = std::map<int, std::string>;

// %g keeps six significant digits and drops trailing zeros: 45.0 gives "45" and 33.33333333 gives
// "33.3333". An angle confirmed without editing is therefore stored as rounded here.
std::string NumberText(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

// A field's number (a length in the current unit, or a plain number) into value. A field
// the user can reach that cannot be read is named to them and refuses OK; one out of reach
// keeps its value.
bool ReadField(const std::string& text, bool reachable, const std::string& label, bool length, double& value)
{
    // Parsed into a local, so a failed parse cannot disturb the caller's value.
    double read = 0.0;
    const bool readable = length ? ParseLength(text, &read) != 0 : platform::ReadDecimal(text, read);
    // The reachable flag only matters when parsing fails: readable text in a disabled or hidden
    // field still replaces the value.
    if (readable)
        value = read;
    else if (reachable) {
        CallHook(ModelHooks().AppMessageBox, 0,
                 label +
                     (length ? ": this cannot be read as a length." : ": this cannot be read as a number."),
                 static_cast<int>(platform::MB_OK | platform::MB_ICONEXCLAMATION));
        return false;
    }
    return true;
}

// Both lambdas refer to the caller's map, which must outlive the model. Asking for an id without
// an entry adds an empty one, so such a control reads as empty text.
void TextModel(CFormModel& model, Texts& texts)
{
    model.text = [&texts](int id) { return texts[id]; };
    model.setText = [&texts](int id, const std::string& text) { texts[id] = text; };
}

// Insert along segment: the objects, the operation kinds and their radio buttons.
enum : int {
    // The ids tie a control in the list to its cases in the model's lambdas; a control left out of
    // those falls to their defaults.
    TypeNotches = 1467,
    TypeButtons = 1480,
    TypeLines = 1468,
    TypePoints = 1481,
    TypeCurvePoints = 1483,
    CountLabel = 1469,
    CountEdit = 1470,
    DivideBox = 1471,
    SkipDartsBox = 1465,
    SpacingLabel = 1472,
    SpacingEdit = 1473,
    DirectionLabel = 1459,
    ForwardRadio = 1310,
    BackwardRadio = 1308,
    LengthLabel = 1475,
    LengthEdit = 1476,
    AngleLabel = 1477,
    AngleEdit = 1478,
    LineLabel = 1462,
    NormalLineRadio = 1314,
    ReverseLineRadio = 1312,
};
// Radio button id and the operation type it stands for. Drawing and clicking both go through this
// table, so a new type needs a row here as well as a control.
constexpr std::pair<int, int> TypeRadios[] = {{TypeNotches, InsertNotches},
                                              {TypeButtons, InsertButtons},
                                              {TypeLines, InsertLines},
                                              {TypePoints, InsertContourPoints},
                                              {TypeCurvePoints, InsertCurvePoints}};
// The order counts: RunInsertAlongWindow pairs these rows by position with its kindNames, so row 0
// (1445, OperationCut) is labelled "Cut".
constexpr std::pair<int, int> KindRadios[] = {
    {1445, OperationCut},   {1446, OperationDraw},     {1447, OperationQuality}, {1448, OperationSew},
    {1449, OperationDrill}, {1450, OperationAuxDrill}, {1451, OperationPunch},   {1452, OperationNone}};

// Finds the value paired with a radio id. It returns a pointer so that a miss (null) differs from
// a value of zero; the pointer goes into the table itself, which is why the loop binds its rows by
// reference.
template <std::size_t N>
const int* Lookup(const std::pair<int, int> (&table)[N], int id)
{
    for (const auto& [radio, value] : table)
        if (radio == id)
            return &value;
    return nullptr;
}

}  // namespace

bool RunInsertAlongWindow(CInsertAlongSegmentDlg& dlg)
{
    using K = ControlKind;
    // Starts with the type column; the kind buttons and then the fields are appended below, so the
    // list is not const.
    std::vector<CFormControl> controls = {
        FormLabel("Insert", {10, 10, 150, 28}),
        {TypeNotches, K::RadioButton, "Notches", {10, 32, 150, 50}},
        {TypeButtons, K::RadioButton, "Buttons", {10, 54, 150, 72}},
        {TypeLines, K::RadioButton, "Lines", {10, 76, 150, 94}},
        {TypePoints, K::RadioButton, "Contour points", {10, 98, 150, 116}},
        {TypeCurvePoints, K::RadioButton, "Curve points", {10, 120, 150, 138}},
        FormLabel("Kind", {170, 10, 310, 28}),
    };
    // The eight kind buttons step down by 22: the first spans 32 to 50, the last 186 to 204, which
    // clears the fields starting at 212.
    int top = 32;
    const char* kindNames[] = {"Cut", "Draw", "Quality", "Sew", "Drill", "Auxiliary drill", "Punch", "None"};
    // The bound must match the length of both KindRadios and kindNames.
    for (int i = 0; i < 8; ++i, top += 22)
        controls.push_back({KindRadios[i].first, K::RadioButton, kindNames[i], {170, top, 310, top + 18}});
    const std::vector<CFormControl> fields = {
        {CountLabel, K::Static, "Number", {10, 214, 150, 232}},
        {CountEdit, K::Edit, "", {160, 212, 260, 234}},
        {DivideBox, K::CheckBox, "Divide equally", {10, 240, 260, 258}},
        {SkipDartsBox, K::CheckBox, "Skip darts", {10, 262, 260, 280}},
        {SpacingLabel, K::Static, "Spacing", {10, 290, 150, 308}},
        {SpacingEdit, K::Edit, "", {160, 288, 260, 310}},
        {DirectionLabel, K::Static, "From the start", {10, 316, 150, 334}},
        {ForwardRadio, K::RadioButton, "Forward", {160, 316, 250, 334}},
        {BackwardRadio, K::RadioButton, "Backward", {250, 316, 340, 334}},
        {LengthLabel, K::Static, "Length", {10, 346, 150, 364}},
        {LengthEdit, K::Edit, "", {160, 344, 260, 366}},
        {AngleLabel, K::Static, "Angle (degrees)", {10, 374, 150, 392}},
        {AngleEdit, K::Edit, "", {160, 372, 260, 394}},
        {LineLabel, K::Static, "Line direction", {10, 402, 150, 420}},
        {NormalLineRadio, K::RadioButton, "Normal", {160, 402, 250, 420}},
        {ReverseLineRadio, K::RadioButton, "Reversed", {250, 402, 340, 420}},
    };
    controls.insert(controls.end(), fields.begin(), fields.end());

    // The edits start from the dialog's values, with lengths formatted in the user's unit and the
    // angle in degrees.
    Texts texts{{CountEdit, std::to_string(dlg.Count)},
                {SpacingEdit, FormatLength(dlg.Distance)},
                {LengthEdit, FormatLength(dlg.Length)},
                {AngleEdit, NumberText(dlg.Angle * Degrees)}};
    CFormModel model;
    TextModel(model, texts);
    // Replaces the setter TextModel just installed. The count is passed to the dialog whenever its
    // text is set, because the OK step below does not parse it but relies on CanClose.
    model.setText = [&](int id, const std::string& text) {
        texts[id] = text;
        if (id == CountEdit)
            dlg.SetCountText(text);
    };
    // The two tables are asked first, then the single controls. Forward and Backward read the same
    // flag with opposite tests, as do the two line directions, so exactly one of each pair is
    // checked.
    model.checked = [&](int id) {
        if (const int* type = Lookup(TypeRadios, id))
            return dlg.Type == *type;
        if (const int* kind = Lookup(KindRadios, id))
            return dlg.Kind == *kind;
        switch (id) {
        case DivideBox: return dlg.DivideEqually != 0;
        case SkipDartsBox: return dlg.SkipDarts != 0;
        case ForwardRadio: return dlg.Forward != 0;
        case BackwardRadio: return dlg.Forward == 0;
        case ReverseLineRadio: return dlg.ReverseLine != 0;
        case NormalLineRadio: return dlg.ReverseLine == 0;
        default: return false;
        }
    };
    // Check boxes flip their flag, while a direction radio sets its flag from the id, so clicking
    // the chosen one again changes nothing. Type and kind go through the dialog's own methods
    // instead of being assigned here.
    model.click = [&](int id) {
        if (const int* type = Lookup(TypeRadios, id))
            dlg.ChooseType(*type);
        else if (const int* kind = Lookup(KindRadios, id))
            dlg.ChooseKind(*kind);
        else if (id == DivideBox)
            dlg.DivideEqually = !dlg.DivideEqually;
        else if (id == SkipDartsBox)
            dlg.SkipDarts = !dlg.SkipDarts;
        else if (id == ForwardRadio || id == BackwardRadio)
            dlg.Forward = id == ForwardRadio;
        else if (id == ReverseLineRadio || id == NormalLineRadio)
            dlg.ReverseLine = id == ReverseLineRadio;
    };
    // A label shares the state of its edit. The OK step passes the same tests to ReadField as
    // "reachable", so a greyed field with unreadable text does not block closing.
    model.enabled = [&](int id) {
        if (const int* kind = Lookup(KindRadios, id))
            return dlg.KindEnabled(*kind);
        switch (id) {
        case CountLabel:
        case CountEdit:
        case DivideBox: return dlg.CountEnabled();
        case SkipDartsBox: return dlg.SkipDartsEnabled();
        case SpacingLabel:
        case SpacingEdit:
        case DirectionLabel:
        case ForwardRadio:
        case BackwardRadio: return dlg.SpacingEnabled();
        case LengthLabel:
        case LengthEdit: return dlg.LengthEnabled();
        case AngleLabel:
        case AngleEdit: return dlg.AngleEnabled();
        case LineLabel:
        case NormalLineRadio:
        case ReverseLineRadio: return dlg.LineDirectionEnabled();
        default: return true;
        }
    };
    // Depends on the chosen type, which can change while the window is open, so it is worked out
    // at each call. The OK step uses it too: with buttons chosen, a bad entry is reported under
    // the name "Radius".
    model.label = [&](int id) {
        if (id != LengthLabel)
            return std::string();
        // A button's length is its radius.
        return dlg.Type == InsertButtons ? LoadResText(58456, "Radius") : LoadResText(58426, "Length");
    };
    model.ok = [&] {
        // An unreadable count keeps the window open, without a word.
        if (!dlg.CanClose())
            return false;
        // The copies start from the present values, which an unreadable field out of reach then
        // keeps. The chain of tests stops at the first refusal, so one message appears at a time.
        double distance = dlg.Distance, length = dlg.Length, angle = dlg.Angle * Degrees;
        if (!ReadField(texts[SpacingEdit], dlg.SpacingEnabled(), "Spacing", true, distance) ||
            !ReadField(texts[LengthEdit], dlg.LengthEnabled(), model.label(LengthLabel), true, length) ||
            !ReadField(texts[AngleEdit], dlg.AngleEnabled(), "Angle (degrees)", false, angle))
            return false;
        // Reached only when no field was refused, so a failed OK leaves these three members as
        // they were.
        dlg.Distance = distance;
        dlg.Length = length;
        dlg.Angle = angle / Degrees;
        return true;
    };
    return RunFormWindow("Insert Along Segment", controls, model);
}

// One edit serves two purposes here: First is the distance along the contour or the x offset,
// depending on the mode, and Second counts only as the y offset.
bool RunPointAtDistanceWindow(CPointAtDistanceDlg& dlg)
{
    enum : int {
        NotchRadio = 139,
        PointRadio = 146,
        AlongRadio = 23481,
        OffsetRadio = 23480,
        FirstEdit = 23484,
        SecondEdit = 23486,
        XLabel = 23482,
        YLabel = 23485,
        AlongLabel = 23483,
    };
    using K = ControlKind;
    // "Distance" and "Offset x" occupy the same rectangle; the shown lambda lets one of them
    // appear at a time.
    const std::vector<CFormControl> controls = {
        {NotchRadio, K::RadioButton, "Notch", {10, 10, 150, 28}},
        {PointRadio, K::RadioButton, "Point", {10, 32, 150, 50}},
        {AlongRadio, K::RadioButton, "Along the contour", {170, 10, 330, 28}},
        {OffsetRadio, K::RadioButton, "By x/y offset", {170, 32, 330, 50}},
        {AlongLabel, K::Static, "Distance", {10, 64, 150, 82}},
        {XLabel, K::Static, "Offset x", {10, 64, 150, 82}},
        {FirstEdit, K::Edit, "", {160, 62, 260, 84}},
        {YLabel, K::Static, "Offset y", {10, 94, 150, 112}},
        {SecondEdit, K::Edit, "", {160, 92, 260, 114}},
    };
    // Switching the mode does not touch the texts: a 5 typed as a distance is still there as the x
    // offset.
    Texts texts{{FirstEdit, FormatLength(dlg.First)}, {SecondEdit, FormatLength(dlg.Second)}};
    CFormModel model;
    TextModel(model, texts);
    model.checked = [&](int id) {
        switch (id) {
        case NotchRadio: return dlg.Notch;
        case PointRadio: return !dlg.Notch;
        case AlongRadio: return dlg.AlongContour;
        case OffsetRadio: return !dlg.AlongContour;
        default: return false;
        }
    };
    // The choices go through the dialog's methods, and the other lambdas read the resulting state
    // back from it.
    model.click = [&](int id) {
        switch (id) {
        case NotchRadio: dlg.ChooseNotch(); break;
        case PointRadio: dlg.ChoosePoint(); break;
        case AlongRadio: dlg.ChooseAlongContour(); break;
        case OffsetRadio: dlg.ChooseOffset(); break;
        default: break;
        }
    };
    // A notch is always placed along the contour.
    model.enabled = [&](int id) { return id != AlongRadio || !dlg.Notch; };
    // SecondFieldShown decides the layout: when true, both offset labels and the second edit
    // appear; when false, the distance label does.
    model.shown = [&](int id) {
        switch (id) {
        case OffsetRadio: return dlg.OffsetChoiceShown();
        case XLabel:
        case YLabel:
        case SecondEdit: return dlg.SecondFieldShown();
        case AlongLabel: return !dlg.SecondFieldShown();
        default: return true;
        }
    };
    // The mode is taken at the moment of OK. The first edit is visible in both modes and must be
    // readable; the second is checked only in offset mode, so leftover text in the hidden edit
    // cannot block closing.
    model.ok = [&] {
        const bool offset = dlg.SecondFieldShown();
        double first = dlg.First, second = dlg.Second;
        if (!ReadField(texts[FirstEdit], true, offset ? "Offset x" : "Distance", true, first) ||
            !ReadField(texts[SecondEdit], offset, "Offset y", true, second))
            return false;
        dlg.First = first;
        dlg.Second = second;
        return true;
    };
    return RunFormWindow("Point at Distance", controls, model);
}
