#pragma once
// The properties dialog of a whole internal contour: element type, output pass, closed,
// layer, name, and further copies at an offset.

#include <functional>
#include <string>

#include "patrona/dialogs/InMemoryDialog.h"
#include "patrona/internals/InternalContourProperties.h"

class CInternalContourDlg : public CInMemoryDialog {
public:
    static constexpr int TypeRadios[5] = {21988, 21989, 21990, 21991, 21992};
    static constexpr int TypeDigits[5] = {1, 0, 8, 6, 9};
    static constexpr int Pass1Radio = 1267, Pass3Radio = 1268, ClosedCheck = 1378;
    static constexpr int LayerCombo = 1491, NameEdit = 1430, CopiesButton = 1271;

    CInternalContourDlg(platform::Window* parent, int pointCount, const CInternalContourValues& values,
                        bool templatePiece);

    const CInternalContourValues& Values() const { return m_values; }
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    void OnCancel() override;

    // The point-entry dialog for the copy count and offset (true when confirmed).
    std::function<bool(int& count, Cpoint_type& offset)> askCopies;

protected:
    platform::DialogTemplate BuildTemplate() const override;

private:
    void ShowCode();

    int m_pointCount;
    bool m_template;
    CInternalContourValues m_values;
};

// Runs the dialog on an internal contour of a piece and applies it; nothing on Cancel.
void EditInternalContour(Celement* piece, CspContour* contour);

// The edge from p to q moved by d to its right (y up).
void MovedEdge(const Cpoint_type& p, const Cpoint_type& q, double d, Cpoint_type& p2, Cpoint_type& q2);
// Where the corner at `at` goes when the edges from prev and to next move by d to their
// right: the meeting of the moved edges' lines, else the moved start of the second edge.
Cpoint_type MovedCorner(const Cpoint_type& prev, const Cpoint_type& at, const Cpoint_type& next, double d);

// The offset copy's distance dialog: the distance (1099) or a distance back along the
// incoming edge (463), whose distance to the outgoing edge's line it shows; the new
// corner is previewed with a point marker.
class COffsetContourDlg : public CInMemoryDialog {
public:
    static constexpr int DistanceEdit = 1099, AlongEdit = 463, AllSizesCheck = 1252;
    static constexpr int UnusedChecks[2] = {1250, 1251};

    COffsetContourDlg(Celement* piece, CspContour* contour, platform::Window* parent = nullptr);
    ~COffsetContourDlg() override;

    double GetOffset() const { return m_offset; }
    int GetAllSizes() const { return m_allSizes; }
    // The previewed corner of the copy at distance d (to the right of travel).
    Cpoint_type PreviewCorner(double d) const;

    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    bool DestroyWindow() override;

protected:
    platform::DialogTemplate BuildTemplate() const override;

private:
    void OnDistanceChanged();
    void OnAlongChanged();

    CspContour* m_contour;
    bool m_busy = false;
    int m_first = 0, m_last = 0;
    Cpoint_type m_a{}, m_b{}, m_c{};
    bool m_openStart = false, m_openEnd = false;
    double m_offset = 0.0;
    int m_allSizes = 0;
};

// The internal-contour branch of the offset command: the run from the selection, the
// dialog, the copy (the caller holds the undo step). Null when nothing was done.
CspContour* OffsetCopyInternalContour(CspContour* contour, Celement* piece);
