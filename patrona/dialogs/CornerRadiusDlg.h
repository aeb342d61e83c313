#pragma once
// The radius the corners are rounded with, typed in the working unit. The radius is kept
// for the next use while the program runs.

#include <string>

#include "patrona/dialogs/InMemoryDialog.h"

// The radius last confirmed (cm); zero when the program starts.
double& CornerRadius();

class CCornerRadiusDlg : public CInMemoryDialog {
public:
    static constexpr int TemplateId = 5080;
    static constexpr int RadiusEdit = 1056;

    explicit CCornerRadiusDlg(platform::Window* parent = nullptr);

    // OK closes only for a radius above the tolerance; an entry that does not read as a
    // length (other than an empty one) sets the radius to 0.
    void OnOK() override;
    void DoDataExchange(platform::DataExchange& dx) override;

protected:
    platform::DialogTemplate BuildTemplate() const override;

private:
    std::string m_text;
};
