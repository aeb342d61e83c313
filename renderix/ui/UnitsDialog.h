#pragma once
// "Working Units": the unit of a document (millimetres, centimetres or inches), decimal
// inches, and the tolerance of the one list the unit shows: decimals for every unit
// but fractional inches, which take a fraction.
#include "datrix/Units.h"
#include "platform/ui.h"

class CUnitsDialog : public platform::Dialog {
public:
    // renderix_res serves the dialog's resources while it lives.
    CUnitsDialog(platform::Window* parent, CUnitBlock* block);
    ~CUnitsDialog() override;

    bool OnInitDialog() override;
    void DoDataExchange(platform::DataExchange& dx) override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

    int GetUnit() const { return m_unit; }
    int GetDecimalInch() const { return m_decimalInch; }

private:
    void ShowTolerance(bool fractions);
    platform::Window* DecimalCombo() const;
    platform::Window* FractionCombo() const;

    int m_unit = 0;
    int m_decimalInch = 0;
    CUnitBlock* m_block;
    platform::ResModule m_previousResources;
};
