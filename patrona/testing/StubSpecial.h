/*
 * Supplies fixed, neutral answers for the element interface, so a derived class needs code just
 * for the behaviour under test. Edits and saving do nothing, and queries return constants or hand
 * back the caller's own object. The one thing it stores itself is the kind given at construction.
 */
#pragma once
// An internal element that does nothing: the base of the tests' stand-in specials,
// which override only what their test looks at. Clone stays to the stand-in.

#include <vector>

#include "patrona/internals/SpecialList.h"

class StubSpecial : public Cspecial_list {
public:
    // In kind(kind) the outer name is the member and the inner one the parameter.
    StubSpecial(CListNode* before, int code, int kind) : Cspecial_list(before, code, "", -1, ""), kind(kind)
    {}
    int GetSpecialKind() const override { return kind; }
    void ExportToBlock(CExportBlock&, double, double, const char*, int, int) override {}
    void CopySizeGrading(int, int) override {}
    void Flip(int, int, int, int, int) override {}
    void Scale(double, double, int) override {}
    void SetSizeCount(int) override {}
    void AddSizes(int) override {}
    void Mirror(int, double, double) override {}
    // Returns the caller's object untouched, so the result is whatever position it held before the
    // call.
    Cpoint_type GetPointPosition(Cpoint_type& out, int, int) const override { return out; }
    void CopyGradingFrom(const Cspecial_list&, int, int) override {}
    void CopyGradingFrom(const Cspecial_list&) override {}
    void InsertSizes(int, int) override {}
    void Move(double, double, int, int) override {}
    // Null means there is no outline to draw or to free.
    CContourPath* CreateOutline(int) override { return nullptr; }
    void GetScreenRect(CViewTransform&, platform::Rect& r, int) override { r = {}; }
    void GetCanvasRect(platform::Rect& r, int) override { r = {}; }
    // Leaves all four references as they were; a caller must set them first to read defined
    // values.
    void GetExtents(int, double&, double&, double&, double&) override {}
    void Rotate(double, double, double, int, int, int, int) override {}
    // The int reference isn't written either, so it keeps the caller's value.
    Cpoint_type HitTestPoint(Cpoint_type& out, int, const Cpoint_type&, int&) override { return out; }
    Cpoint_type GetAnchor(Cpoint_type& out, int, int) const override { return out; }
    void ReorderSizes(const std::vector<int>&) override {}
    void PasteGrading(const CPointPosition&, int, int, int) override {}
    void ReverseDirection() override {}
    // Stays 1 even after SetSizeCount, AddSizes or DeleteSize.
    int GetSizeCount() const override { return 1; }
    void Save(FILE*, int, int, int) override {}
    void SavePosition(FILE*) override {}
    int LoadPosition(FILE*) override { return 0; }
    void DeleteSize(int) override {}
    // Reports distance 0 from every position, however far away.
    double DistanceTo(double, double, int) const override { return 0.0; }
    int IsGradable() const override { return 1; }
    // Appends nothing, which agrees with the returned count of 0.
    int CollectPositions(std::vector<CPointPosition*>&, int) override { return 0; }
    void ShiftPerSize(const double*, const double*, const double*, const double*) override {}
    void RotatePerSize(const double*, const double*, const double*, const double*, const double*,
                       const double*) override
    {}

    int kind;
};
