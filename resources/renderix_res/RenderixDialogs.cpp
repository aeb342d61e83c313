// The made-to-measure library's dialogs: the expression editor, the working units and
// the preview the file dialog appends below its file list.
#include "resources/TemplateControls.h"
#include "resources/renderix_res/renderix_res.h"

namespace {

using platform::ControlKind;
using platform::ControlTemplate;
using platform::DialogTemplate;
using platform::Rect;

DialogTemplate ExpressionEditor()
{
    DialogTemplate t;
    t.caption = "Expression Editor";
    t.rect = Rect{0, 0, 470, 270};
    auto& c = t.controls;
    c.push_back(templ::Group(0, "Expression Editor", 10, 8, 450, 250));
    c.push_back(templ::Field(IDC_EXPR_NAME, ControlKind::Edit, 20, 34, 110));
    c.push_back(templ::Label(0, "=", 136, 34, 12));
    c.push_back(templ::Field(IDC_EXPR_TEXT, ControlKind::Edit, 152, 34, 190));
    c.push_back(templ::Label(0, "=", 348, 34, 12));
    c.push_back(templ::Field(IDC_EXPR_VALUE, ControlKind::Edit, 364, 34, 86));
    c.push_back(templ::Field(IDC_EXPR_VARIABLES, ControlKind::ListBox, 20, 68, 110, 176,
                             platform::kStyleMultiSelect));
    c.push_back(templ::Button(IDC_EXPR_PLUS, "+", 152, 68, 40));
    c.push_back(templ::Button(IDC_EXPR_MINUS, "-", 200, 68, 40));
    c.push_back(templ::Button(IDC_EXPR_TIMES, "*", 248, 68, 40));
    c.push_back(templ::Button(IDC_EXPR_DIVIDE, "/", 296, 68, 40));
    c.push_back(templ::Button(IDC_EXPR_ADD, "Add Expression", 152, 220, 130));
    return t;
}

// The two tolerance lists share one place: the dialog shows the one the unit asks for.
DialogTemplate WorkingUnits()
{
    DialogTemplate t;
    t.caption = "Working Units";
    t.rect = Rect{0, 0, 360, 186};
    auto& c = t.controls;
    c.push_back(templ::Group(0, "Units", 10, 8, 160, 130));
    c.push_back(templ::Radio(IDC_UNITS_MILLIMETERS, "Millimeters", 20, 30, 140, true));
    c.push_back(templ::Radio(IDC_UNITS_CENTIMETERS, "Centimeters", 20, 54, 140));
    c.push_back(templ::Radio(IDC_UNITS_INCHES, "Inches", 20, 78, 140));
    c.push_back(templ::Check(IDC_UNITS_DECIMAL_INCH, "Decimal Inch", 20, 106, 140));
    c.push_back(templ::Group(0, "Tolerance", 180, 8, 170, 130));
    c.push_back(templ::Field(IDC_UNITS_DECIMAL_TOLERANCE, ControlKind::DropList, 192, 40, 146, 180));
    c.push_back(templ::Field(IDC_UNITS_FRACTION_TOLERANCE, ControlKind::DropList, 192, 40, 146, 180,
                             platform::kStyleHidden));
    templ::OkCancel(t, 95, 150);
    return t;
}

DialogTemplate FilePreview()
{
    DialogTemplate t;
    t.child = true;
    t.rect = Rect{0, 0, 480, 200};
    // Where the standard dialog stands, and the preview below it.
    t.controls.push_back(ControlTemplate{IDC_FILE_STANDARD, ControlKind::Static, "", Rect{0, 0, 0, 0}});
    t.controls.push_back(ControlTemplate{IDC_FILE_PREVIEW, ControlKind::Frame, "", Rect{8, 8, 288, 192}});
    return t;
}

}  // namespace

void AddRenderixDialogs(platform::ResourceModule& m)
{
    m.AddDialog(IDD_EXPRESSION_EDITOR, ExpressionEditor());
    m.AddDialog(IDD_WORKING_UNITS, WorkingUnits());
    m.AddDialog(IDD_FILE_PREVIEW, FilePreview());
}
