#pragma once
// The base contour of a piece: an ordered, owning array of points and a closed flag.

#include "basix/base/BasePoint.h"
#include "basix/base/BasixExport.h"
#include "basix/curves/Chain.h"

class BASIX_API CBaseCont : public CBasePointsArray {
public:
    CBaseCont();
    CBaseCont(CBaseCont& other, int bNoNotches, int bNoImps);
    CBaseCont(CBaseCont& other);
    CBaseCont& operator=(const CBaseCont&) = delete;
    ~CBaseCont() override;

    // Drops every cached chain; every change of the points calls it.
    void SetChanged();
    // The chain of main size n (n >= 0) or of Par size -1-n, built on first asking and
    // kept until the contour changes; null below 2 points or for a size outside the sets.
    CBaseChain* GetChain(int n);
    void SetClosed(int flag);
    int GetClosed() const { return closed; }

    CBasePoint* get_first_point() const;
    CBasePoint* get_last_point() const;
    // Cyclic by the point's index: the last point's next is the first, open or closed.
    CBasePoint* get_next_point(CBasePoint* p) const;
    CBasePoint* get_prev_point(CBasePoint* p) const;
    CBasePoint* get_next_grade(CBasePoint* p) const;
    CBasePoint* get_prev_grade(CBasePoint* p) const;
    CBasePoint* get_point_by_num(int i) const;
    int num_edges() const { return GetSize(); }
    CBasePoint* append_point(CBasePoint* p, int bNoNotches, int bNoImps);
    CBasePoint* append_point(int i, CBasePoint* p, int bNoNotches, int bNoImps);
    CBasePoint* append_point(CBasePoint* p, CBasePoint* after, int bNoNotches, int bNoImps);
    void append_points_to_element(const CBaseCont& other, int bNoNotches, int bNoImps);
    void CopyChains(const CBaseCont& other);
    // Non-grade points take their per-size places from the grade points around them.
    void update_grading();
    void del_point(CBasePoint* p, int bSkipImplements);
    void shift_begin(CBasePoint* p);
    int is_between(int a, int b, int c) const;
    int is_between(CBasePoint* a, CBasePoint* b, CBasePoint* c) const;
    int get_chain_point_number(CBasePoint* p1, CBasePoint* p2, int bGradeOnly) const;
    // 1 for a clockwise base-size outline, and below 3 points.
    int is_clockwise() const;
    // The start point of the segment nearest to (x, y), past segments of no length.
    CBasePoint* find_segment(double x, double y, double* pDist, CBaseChain* chain, int flag);
    // The box of the chains of every size (bAllSizes) or of the base size, of the main set
    // and, with bPar, of the Par set too; zeros for an empty contour.
    void find_minmax(int bAllSizes, double* minX, double* minY, double* maxX, double* maxY, int bPar);
    // Widens the box by the chains of sizes from..to-1 of one set.
    void find_minmaxSizeSet(int from, int to, double& minX, double& minY, double& maxX, double& maxY,
                            int bPar);
    // Makes every seam width take the side of the first one that has a side; that side.
    int create_seam_sgn();

private:
    CBaseChainArray mainChains;
    CBaseChainArray parChains;
    int closed;
};
