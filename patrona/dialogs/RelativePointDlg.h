#pragma once
// The relative point dialog: moves one contour point by an offset (x and y, or distance
// and angle) or along its contour by its distances from the neighbouring points or grade
// points (or the ratio it divides them in), and sets its grade-point and curve flags.

#include <string>

#include "patrona/dialogs/InMemoryDialog.h"

// What the workers fill, the dialog edits and the workers read back.
struct RelativePointData {
    double offsetX = 0.0, offsetY = 0.0;
    double fromPrev = 0.0, toNext = 0.0;            // the neighbouring points
    double fromPrevGrade = 0.0, toNextGrade = 0.0;  // the neighbouring grade points
    int alongContour = 0;                           // in: the mode can be offered; out: check box 466
    int initialAlong = 0;
    int alongLocked = 0;
    int flagsEditable = 0;
    int gradePoint = 0;
    int curvePoint = 0;
    // The farthest the moved points lie from the origin along each axis, in any size: an
    // offset that would carry them beyond any length a design keeps is refused.
    double reachX = 0.0, reachY = 0.0;
};

class CRelativePointDlg : public CInMemoryDialog {
public:
    enum : int {
        OffsetX = 461,
        OffsetY = 462,
        OffsetDistance = 463,
        OffsetAngle = 464,
        SkipCheck = 469,
        AlongCheck = 466,
        FromEdit = 467,
        ToEdit = 468,
        RatioEdit = 470,
        RestEdit = 471,
        GradePairCheck = 472,
        GradeCheck = 1590,
        CurveCheck = 1591,
    };

    CRelativePointDlg(RelativePointData& data, platform::Window* parent);

    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

protected:
    platform::DialogTemplate BuildTemplate() const override;

private:
    double& From(bool grade) { return grade ? m_data.fromPrevGrade : m_data.fromPrev; }
    double& To(bool grade) { return grade ? m_data.toNextGrade : m_data.toNext; }
    bool GradePair() const { return IsDlgButtonChecked(GradePairCheck) == platform::BST_CHECKED; }
    void ApplyAlongState();
    void ShowPair();
    void OnFromOrTo(bool from);
    void OnRatio(bool rest);
    void OnOffsetXY(int id);
    void OnOffsetPolar(int id);
    void Write(int id, const std::string& text);

    RelativePointData& m_data;
    int m_updating = 0;
    // The offset as typed, in x and y and as distance and angle (radians): the fields show
    // it rounded to the unit's places, and OK takes it as typed.
    double m_offsetX = 0.0, m_offsetY = 0.0;
    double m_distance = 0.0, m_angle = 0.0;
};

// Moves a point of the current piece's contour by the dialog (null: the only selected
// point, or every selected point by an offset). 1 after OK, 0 after Cancel or a refused
// move onto another point; outPoint receives the (possibly re-created) point.
class CContourPoint;
int EditPointPosition(CContourPoint* point, int initialAlong, int alongLocked, CContourPoint** outPoint,
                      int flagsEditable, int deferGrade);
// The same for the selected point of an internal contour of the current piece; 0 without a
// dialog when it has no selected point or fewer than two points.
class CspContour;
int EditInternalPointPosition(CspContour* contour, int initialAlong, int alongLocked, int flagsEditable,
                              int deferGrade);
