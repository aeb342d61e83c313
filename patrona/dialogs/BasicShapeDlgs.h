#pragma once
// New pieces of a basic shape from a few typed values: a rectangle (command 121, also
// offered by File New), a regular polygon (250), a circle (251) and a ring sector (791).
// Each command is one undo step; the dialogs show the values last confirmed while the
// program runs. Input that cannot make the shape resets the offending field and keeps
// the dialog open, without a message.

#include <string>

#include "patrona/dialogs/InMemoryDialog.h"

enum BasicShapeCommandId : int {
    RectanglePieceCommand = 121,
    PolygonPieceCommand = 250,
    CirclePieceCommand = 251,
    SectorPieceCommand = 791,
};

// The values the polygon, circle and sector dialogs start with (lengths in cm, angles in
// degrees).
struct CBasicShapeValues {
    int polygonCount = 8;
    double polygonRadius = 20.0;
    double polygonStartAngle = 0.0;
    int sectorOuterCount = 5;
    int sectorInnerCount = 5;
    double sectorOuterRadius = 20.0;
    double sectorInnerRadius = 0.0;
    double sectorAngle = 60.0;
};
CBasicShapeValues& BasicShapeValues();

class CRectangleDlg : public CInMemoryDialog {
public:
    static constexpr int TemplateId = 177;
    enum : int { WidthEdit = 1098, HeightEdit = 1099 };

    explicit CRectangleDlg(platform::Window* parent = nullptr);
    // Closes only when both fields read as lengths above the tolerance.
    void OnOK() override;
    double Width() const { return m_width; }
    double Height() const { return m_height; }

protected:
    platform::DialogTemplate BuildTemplate() const override;

private:
    double m_width = 0.0, m_height = 0.0;
};

class CPolygonDlg : public CInMemoryDialog {
public:
    static constexpr int TemplateId = 213;
    enum : int { CountEdit = 1721, RadiusEdit = 1720, AngleEdit = 464 };

    // mode 0: a polygon with corners; 1: a circle through the points.
    explicit CPolygonDlg(int mode, platform::Window* parent = nullptr);
    bool OnInitDialog() override;
    // A count outside 3..300 puts 6 into its field; a radius that is no length or lies
    // within the tolerance of 0, or an angle that is no number, keeps the dialog open.
    // Accepted values become the remembered ones.
    void OnOK() override;
    int Mode() const { return m_mode; }

protected:
    platform::DialogTemplate BuildTemplate() const override;

private:
    int m_mode = 0;
};

class CSectorDlg : public CInMemoryDialog {
public:
    static constexpr int TemplateId = 24326;
    enum : int {
        OuterCountEdit = 1721,
        InnerCountEdit = 1196,
        OuterRadiusEdit = 1720,
        InnerRadiusEdit = 1057,
        AngleEdit = 464,
    };

    explicit CSectorDlg(platform::Window* parent = nullptr);
    bool OnInitDialog() override;
    // The opening angle (its absolute value) must lie within 3..357 degrees, else its
    // field reads "90.0"; a point count (absolute) above 300 or an outer one below 3
    // puts 6 into its field; an inner count below 2 becomes 2. The larger radius is the
    // outer one and must exceed the tolerance; an inner radius below the tolerance makes
    // a pie slice (inner radius 0, one inner point).
    void OnOK() override;

protected:
    platform::DialogTemplate BuildTemplate() const override;
};

// The commands: the dialog and the new piece as one undo step (none when cancelled). 1
// when a piece was made.
int RunBasicShapeCommand(int id);
// The centre-button setting (CreateCenterButton above 0).
int CreateCentreButtonSetting();
