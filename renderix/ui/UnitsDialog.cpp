/*
 * Edits a copy of a unit block's settings and writes them back on OK. The constructor copies unit
 * and decimal-inch flag into members, the data exchange moves these to and from the controls, and
 * OnCommand keeps the visible tolerance list in step with them. Fractions show exactly when the
 * unit is inches and decimal inches are off; otherwise the decimals show.
 */
#include "renderix/ui/UnitsDialog.h"

#include "resources/renderix_res/renderix_res.h"

namespace {

// The position in a list is the value stored in the block, so the order must stay: decimals 2 is
// "0.01", and fraction exponent 3 is "1/8", one over 2 to the 3rd.
const char* const kDecimalTolerances[] = {"1", "0.1", "0.01", "0.001", "0.0001"};
const char* const kFractionTolerances[] = {"1", "1/2", "1/4", "1/8", "1/16", "1/32", "1/64"};

}  // namespace

CUnitsDialog::CUnitsDialog(platform::Window* parent, CUnitBlock* block)
    : platform::Dialog(IDD_WORKING_UNITS, parent), m_block(block),
      m_previousResources(platform::CurrentResourceModule())
{
    // The module in use before was saved in the initializer list, ahead of this switch, for the
    // destructor to put back.
    if (platform::ResModule res = platform::GetModuleHandle("renderix_res"))
        platform::SetCurrentResourceModule(res);
    // Without a block the members keep their zeros and OnOK stores nothing. The block is not
    // copied whole and must outlive the dialog.
    if (m_block) {
        m_unit = m_block->m_unit;
        m_decimalInch = m_block->m_decimalInches;
    }
}

CUnitsDialog::~CUnitsDialog() { platform::SetCurrentResourceModule(m_previousResources); }

platform::Window* CUnitsDialog::DecimalCombo() const { return GetDlgItem(IDC_UNITS_DECIMAL_TOLERANCE); }
platform::Window* CUnitsDialog::FractionCombo() const { return GetDlgItem(IDC_UNITS_FRACTION_TOLERANCE); }

void CUnitsDialog::DoDataExchange(platform::DataExchange& dx)
{
    platform::DDX_Radio(dx, IDC_UNITS_MILLIMETERS, m_unit);
    platform::DDX_Check(dx, IDC_UNITS_DECIMAL_INCH, m_decimalInch);
}

void CUnitsDialog::ShowTolerance(bool fractions)
{
    if (platform::Window* w = DecimalCombo())
        w->ShowWindow(fractions ? platform::SW_HIDE : platform::SW_SHOW);
    if (platform::Window* w = FractionCombo())
        w->ShowWindow(fractions ? platform::SW_SHOW : platform::SW_HIDE);
}

bool CUnitsDialog::OnInitDialog()
{
    platform::Window* decimals = DecimalCombo();
    platform::Window* fractions = FractionCombo();
    // Both lists must exist, as they are filled and selected below.
    if (!decimals || !fractions)
        return false;
    // Filled before SetCurSel, which needs the entries to be there.
    decimals->SetItems({std::begin(kDecimalTolerances), std::end(kDecimalTolerances)});
    fractions->SetItems({std::begin(kFractionTolerances), std::end(kFractionTolerances)});
    platform::Dialog::OnInitDialog();
    if (platform::Window* check = GetDlgItem(IDC_UNITS_DECIMAL_INCH))
        check->EnableWindow(m_unit == CUnitInputOutput::kInches);
    if (m_block) {
        decimals->SetCurSel(m_block->m_decimals);
        fractions->SetCurSel(m_block->m_fractionExp);
    }
    ShowTolerance(m_unit == CUnitInputOutput::kInches && !m_decimalInch);
    return true;
}

bool CUnitsDialog::OnCommand(int id, int code)
{
    if (code == platform::BN_CLICKED) {
        platform::Window* check = GetDlgItem(IDC_UNITS_DECIMAL_INCH);
        switch (id) {
        case IDC_UNITS_MILLIMETERS:
        case IDC_UNITS_CENTIMETERS:
            if (check)
                check->EnableWindow(false);
            // Decimals show for these units whatever the check box says, so it need not be read;
            // its state is kept for a return to inches.
            ShowTolerance(false);
            return true;
        case IDC_UNITS_INCHES:
            if (check)
                check->EnableWindow(true);
            // Brings m_decimalInch up to date from the check box. If it is on, the decimals are
            // already showing and nothing has to change.
            UpdateData(true);
            if (!m_decimalInch)
                ShowTolerance(true);
            return true;
        case IDC_UNITS_DECIMAL_INCH:
            UpdateData(true);
            // The box is enabled for inches alone, so the unit need not be tested here.
            ShowTolerance(!m_decimalInch);
            return true;
        default: break;
        }
    }
    return platform::Dialog::OnCommand(id, code);
}

void CUnitsDialog::OnOK()
{
    // A failed exchange leaves the dialog open and the block untouched.
    if (!UpdateData(true))
        return;
    if (m_block) {
        m_block->m_unit = m_unit;
        m_block->m_decimalInches = m_decimalInch;
        // Only the list shown counts; the other index stays as it was.
        if (m_unit == CUnitInputOutput::kInches && !m_decimalInch) {
            // A negative selection means no entry is chosen, and the stored value stays. Choosing
            // "1/16" stores 4.
            if (platform::Window* w = FractionCombo(); w && w->GetCurSel() >= 0)
                m_block->m_fractionExp = w->GetCurSel();
        } else if (platform::Window* w = DecimalCombo(); w && w->GetCurSel() >= 0) {
            m_block->m_decimals = w->GetCurSel();
        }
    }
    EndDialog(platform::IDOK);
}
