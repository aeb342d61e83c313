#pragma once
// The distance dialog of a parallel to a run of a piece's outline: the distance (1099) or
// a distance back along the outline from the run's first point (463), whose distance to
// the outgoing edge's line it shows; where the corner at the first point moves to is
// previewed with a point marker. The trim and grading choices go to the builder.

#include "patrona/dialogs/InMemoryDialog.h"
#include "misc/Point.h"

class Celement;
class CContourPoint;

class CParallelContourDlg : public CInMemoryDialog {
public:
    static constexpr int TemplateId = 5085;
    static constexpr int OffsetEdit = 1099, AlongEdit = 463;
    static constexpr int TrimStartCheck = 1250, TrimEndCheck = 1251, CopyGradingCheck = 1252;
    static constexpr int CutTitleStringId = 60186;
    // What the parallel is for.
    enum Mode : int { AddContour = 0, CutPiece = 1, WholeContour = 2 };

    CParallelContourDlg(Celement* piece, CContourPoint* first, int mode, platform::Window* parent = nullptr);
    ~CParallelContourDlg() override;

    // The offset kept: the negated typed distance (cm).
    double GetOffset() const { return m_offset; }
    int IsTrimStart() const { return m_trimStart; }
    int IsTrimEnd() const { return m_trimEnd; }
    int IsCopyGrading() const { return m_copyGrading; }
    // Where the corner at the first point goes for a typed distance r (to the right of
    // travel for r > 0).
    Cpoint_type PreviewCorner(double r) const;

    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    bool DestroyWindow() override;

protected:
    platform::DialogTemplate BuildTemplate() const override;

private:
    void OnChangeOffset();
    void OnChangeAlong();

    Celement* m_piece;
    CContourPoint* m_first;
    int m_mode;
    Cpoint_type m_prev{}, m_at{}, m_next{};
    double m_offset = 0.0;
    int m_trimStart = 1;
    int m_trimEnd = 1;
    int m_copyGrading = 0;
    bool m_busy = false;
};
