// STRIPES "Stripe definitions" (command 44) with its live preview, and FABRIC "Fabric
// Pattern" (command 5158): where the fabric's picture shows.
#pragma once

#include <string>

#include "laymor/marker/MarkerState.h"
#include "lumdialogs/ShownNumbers.h"
#include "platform/ui.h"

namespace laymor {

enum StripesDialogItem : int {
    IdcStripeXStart = 1303,
    IdcStripeYStart = 1304,
    IdcStripeF = 1301,
    IdcStripeE = 1302,
    IdcStripeAngleV = 1305,
    IdcStripeAngleH = 1306,
    IdcStripeA = 4460,
    IdcStripeB = 4461,
    IdcStripeC = 4462,
    IdcStripeD = 4463,
    IdcStripeByBundles = 4121,
    IdcStripePreview = 4464,
    IdcStripeRevise = 4676,
};

enum FabricDialogItem : int {
    IdcFabricDisable = 4411,
    IdcFabricBackground = 4412,
    IdcFabricSelected = 4413,
    IdcFabricAllPieces = 4414,
    IdcFabricMatching = 4415,
    IdcFabricFile = 4267,
    IdcFabricLoad = 4288,
};

class CStripesDlg : public platform::Dialog {
public:
    explicit CStripesDlg(platform::Window* parent);
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    void OnDrawItem(platform::DrawItem& item) override;
    // The working definition the fields describe.
    const StripeValues& Working() const { return m_work; }

private:
    void ShowDistances();
    void ShowComponents();
    void DistancesChanged();
    void ComponentsChanged();
    double ReadLength(int id);
    double ReadAngle(int id);
    void ShowLength(int id, double cm, bool zeroShown = false);
    void ShowAngle(int id, double radians);
    void Redraw();

    StripeValues m_old;
    StripeValues m_work;
    bool m_busy = false;
    // Each field's text as the dialog filled it, with the value (cm or radians) it stands for.
    CShownNumbers m_shown;
};

class CFabricDlg : public platform::Dialog {
public:
    explicit CFabricDlg(platform::Window* parent);
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    void OnCancel() override;
    // Whether the board must be redrawn after the dialog closed.
    bool FabricChanged() const { return m_changed; }

private:
    void Close(int result);
    bool m_changed = false;
};

// The program section's "Pattern": steps, starts (cm) and angles (degrees).
void WriteStripePattern(const StripeValues& s);

}  // namespace laymor
