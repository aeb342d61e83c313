#pragma once
// The placement sheet's window: the offset page always, the on-contour page when the
// caller passes the contour near the click, the normal page when it passes the contour
// through the master point. All pages work on one live point (master point + offset
// vector) shown as the board's single temporary cross; the caller reads the offset
// vector after OK and owns both contours.

#include <memory>

#include "misc/Point.h"
#include "patrona/commands/MasterPlacement.h"
#include "patrona/dialogs/CoordinateEntryDlg.h"
#include "patrona/dialogs/LumPropertySheet.h"
#include "platform/ui.h"

class CContourPath;

// What the pages share while the sheet is open.
struct CPlacementSheetState {
    Cpoint_type* offset = nullptr;  // new point minus master point, the caller's
    double liveX = 0.0, liveY = 0.0;
    double* liveOutX = nullptr;  // the caller's copy of the live point (may be null)
    double* liveOutY = nullptr;
    double originX = 0.0, originY = 0.0;  // the world origin from the master point
    double firstX = 0.0, firstY = 0.0;    // the line's first point from the master point
    double baseAngle = 0.0;
    int mask = 0;
    int hideAngleChoices = 0;
    int hideCheckBox = 0;
    int* changed = nullptr;
    CContourPath* nearContour = nullptr;
    CContourPath* throughContour = nullptr;

    // A page moved the point: the offset vector, the copies and the cross follow.
    void Moved(double offsetX, double offsetY, double x, double y, bool marker);
    void Changed() const
    {
        if (changed)
            *changed = 1;
    }
};

// Common to the three pages: guarded field writes, the skip box, unreadable fields.
class CPlacementPageWnd : public platform::PropertyPage {
public:
    static constexpr int SkipBox = 469, ChoiceList = 1379, Picture = 1489;
    CPlacementPageWnd(int templateId, const char* caption, CPlacementSheetState& state);
    bool OnKillActive() override;
    // The picture the page shows now (0 to 9), drawn stretched into its frame.
    virtual int PictureIndex() const = 0;
    void OnDrawItem(platform::DrawItem& item) override;

protected:
    void WriteField(int id, const std::string& text);
    void RedrawPicture();
    // Hides the skip box when the sheet was forced open over the switch; it shows the switch.
    void PrepareSkipBox();
    // The skip box's state for the values' OK, -1 when it is hidden or missing.
    int SkipBoxState() const;
    std::string FieldText(int id) const { return GetDlgItemText(id).substr(0, 30); }
    // The user typed in field id: the page's values read it; false when they cannot (OK
    // is then refused until it reads).
    template <class Values>
    bool TakeField(Values& values, int id)
    {
        m_state.Changed();
        values.SetFieldText(id, FieldText(id));
        const bool read = values.Validate() != id;
        m_unreadable.Mark(id, read);
        return read;
    }
    void Show(int id, bool visible);
    void Enable(int id, bool enabled);

    CPlacementSheetState& m_state;
    int m_updating = 0;
    CUnreadableFields m_unreadable;
};

class CPlacementOffsetPageWnd final : public CPlacementPageWnd {
public:
    static constexpr int TemplateId = 24301;
    explicit CPlacementOffsetPageWnd(CPlacementSheetState& state);
    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    int PictureIndex() const override { return m_values ? m_values->Mode() : 0; }
    const CPlacementOffsetPage& Values() const { return *m_values; }

private:
    void WriteMode(bool xy, bool polar);
    std::unique_ptr<CPlacementOffsetPage> m_values;
    int m_listed[CPlacementOffsetPage::ModeCount] = {-1, -1, -1, -1, -1};
};

class CPlacementOnContourPageWnd final : public CPlacementPageWnd {
public:
    static constexpr int TemplateId = 24303;
    static constexpr int FromStart = 467, FromEnd = 468, FractionStart = 470, FractionEnd = 471;
    static constexpr int AngleField = 1482, AngleCompanion = 1490;
    explicit CPlacementOnContourPageWnd(CPlacementSheetState& state);
    bool OnSetActive() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    int PictureIndex() const override;
    const CPlacementOnContourPage& Values() const { return *m_values; }

private:
    // Every field but the one the user is typing in.
    void WriteFields(int except);
    void EnableForChoice(int choice);
    std::unique_ptr<CPlacementOnContourPage> m_values;
};

class CPlacementNormalPageWnd final : public CPlacementPageWnd {
public:
    static constexpr int TemplateId = 24302;
    static constexpr int FirstSide = 1478, SecondSide = 1479, SideLabel = 60398;
    explicit CPlacementNormalPageWnd(CPlacementSheetState& state);
    bool OnSetActive() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    int PictureIndex() const override { return 5; }
    const CPlacementNormalPage& Values() const { return *m_values; }

private:
    void WriteAngle();
    std::unique_ptr<CPlacementNormalPage> m_values;
};

class CMasterPlacementDlg final : public CLumPropertySheet {
public:
    // offset: in and out; liveX/liveY: the clicked point (master point + offset); the live
    // point's copy goes to liveOutX/liveOutY when given; either contour may be null.
    CMasterPlacementDlg(const char* caption, platform::Window* parent, int firstPage, Cpoint_type* offset,
                        int openedWithAlt, int mask, int* changed, double firstX, double firstY,
                        double originX, double originY, double baseAngle, CContourPath* nearContour,
                        double* liveOutX, double* liveOutY, int hideAngleChoices,
                        CContourPath* throughContour, double liveX, double liveY);
    int DoModal() override;

    CPlacementOffsetPageWnd& OffsetPage() { return m_offsetPage; }
    CPlacementOnContourPageWnd* OnContourPage() { return m_onContour.get(); }
    CPlacementNormalPageWnd* NormalPage() { return m_normal.get(); }
    const CPlacementSheetState& State() const { return m_state; }

private:
    CPlacementSheetState m_state;
    CPlacementOffsetPageWnd m_offsetPage;
    std::unique_ptr<CPlacementOnContourPageWnd> m_onContour;
    std::unique_ptr<CPlacementNormalPageWnd> m_normal;
};

// The sheet of a dropped piece point: master point (mx, my), offset (dx, dy) in and out;
// modes 0 and 1, no contour pages; the cross is cleared afterwards. 1 on OK.
int RunPointPlacementSheet(double& dx, double& dy, const char* caption, double mx, double my);

// Answers the moving tools' dialog hooks with the coordinate dialog and the sheet, and
// the text tool's with the coordinate dialog.
void InstallCoordinateDialogs();
