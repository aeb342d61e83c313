#pragma once
// A chain: a polyline of points at one size in which runs of curve points stand for
// smooth curves. It measures itself (true lengths counting curves, areas) and caches the
// spline images and pieces it builds until its points change.

#include <vector>

#include "basix/base/BasePointType.h"
#include "basix/base/BasePtrArray.h"
#include "basix/base/BasixExport.h"

class BaseArcList;
class BaseSSlist;
class CBaseChainLinks;
class CBaseMinmaxRectList;
class CBaseSplineRectList;
class CBaseCont;
class CBasePoint;
class CBaseSpline;
class CBaseSplineImage;
class CBaseChainArray;

class BASIX_API CBaseChain {
public:
    CBaseChain(const double* x, const double* y, int n, int closed, int* marks, unsigned char* flags);
    // The stretch of a contour from p1 to p2 at one size of one set: it starts and ends at
    // corners, or is the whole contour; logical point 0 is p1.
    CBaseChain(CBaseCont* contour, CBasePoint* p1, CBasePoint* p2, int size, int bPar);
    CBaseChain(const CBaseChain& other);
    CBaseChain& operator=(const CBaseChain& other);
    ~CBaseChain();

    void get_point(double* px, double* py, int raw) const;
    void set_point(double px, double py, int raw);
    unsigned char get_flags(int raw) const { return flags[raw]; }
    void set_flags(unsigned char f, int raw) { flags[raw] = f; }
    double get_float_attr(int raw) const { return attrs[raw]; }
    void set_float_attr(double v, int raw) { attrs[raw] = v; }
    void change_to_spline(int logical, int mark);
    int is_ch_spline_point(int logical) const { return marks[Raw(logical)]; }
    int get_mark(int raw) const { return marks[raw]; }
    CBasePointType get_float_point(int logical) const;
    int get_num() const { return last - first + 1; }
    int get_vertexs_num() const { return n; }
    int get_closed() const { return closed; }
    int get_first_index() const { return first; }
    int get_last_index() const { return last; }
    void set_closed(int flag);
    int get_array_index() const { return arrayIndex; }

    void append_point_to_chain(double px, double py, int mark, unsigned char f);
    void insert_point_to_chain(double px, double py, int mark, int index, unsigned char f);
    void delete_vertex(int raw);
    void delete_first() { delete_vertex(0); }
    void delete_last() { delete_vertex(n - 1); }
    void set_first_point(int k);
    void rotate_chain(double angle, double cx, double cy);
    void ScaleChain(double sx, double sy);

    int get_spline_end_point(int raw) const;
    int get_spline_start_point(int raw) const;
    CBaseSplineImage* GetImage(int start, int end);
    CBaseSpline* GetSingleSec(int raw);
    void ClearArcList();

    double length(int raw);
    double len(int logical);
    double len(int i, int j);
    void set_length_in_float_attr();
    double area();
    // A segment bends when an end is a curve point and its chord is at least 0.033333.
    int is_curved_segment(int raw) const;

    // Queries along the chain and about points near it.
    double segment_part_length(int logical, double s);
    double segment_part_len(int logical, double s, int* segment);
    CBasePointType si_by_point(int logical, double t);
    CBasePointType line_point(int logical, double s, CBaseSpline* piece);
    void get_point_on_contour_in_distance(int logical, double s, double* t, CBasePointType* point);
    CBasePointType find_point_by_distance(int logical, double s, int forward, double* t,
                                          CBasePointType* tangent);
    // By true length from a logical point, with the chord distance walked; mode -1 or 1
    // keeps the point off the start or the end of its segment.
    CBasePointType find_point_by_dist(int logical, double s, double* chordDistance, int* segment,
                                      CBasePointType* tangent, int mode);
    // By chord length from a logical point.
    CBasePointType find_point_by_ss(int logical, double s, CBasePointType* tangent, int mode);
    void find_point_by_ss_wk(int a, int b, double s, double chord, CBasePointType* point,
                             CBasePointType* tangent);
    CBasePointType find_nearest_point(double px, double py, int* raw);
    CBasePointType find_origine_of_nearest_spline_by_point(int logical, double px, double py,
                                                           CBasePointType* chordPoint);
    CBasePointType find_spline_ch_segment_nearest(int start, int end, double px, double py,
                                                  CBasePointType* chordPoint, int raw);
    double dist_point_to_chain(double px, double py, int* segment, double* nx, double* ny, int flag);
    // 2 on the boundary, 1 inside, 0 outside; the first follows the curves.
    int point_in_chain(double px, double py, double step, double tolerance);
    int point_in_polygon(double px, double py);

    // The box of the chain, curves with their true extent.
    void get_chain_min_max(double* xmin, double* ymin, double* xmax, double* ymax);

    // Crossings (idx are raw segment indexes unless said otherwise).
    CBaseSplineRectList* form_rect_list(CBaseSplineRectList* list);
    CBaseMinmaxRectList* form_minmax_list(CBaseMinmaxRectList* list);
    CBaseChainLinks* build_chain_line_intersections(double x1, double y1, double x2, double y2,
                                                    CBaseChainLinks* links, int lineIndex, int otherIndex);
    // idx1 0 (the line), idx2 the chain's logical segment.
    CBaseChainLinks* build_all_chain_line_intersections(double x1, double y1, double x2, double y2);
    // idx1 on this chain, idx2 on other. bounded 0 searches without the budget and the
    // stack bound, for a caller that may not lose a crossing.
    CBaseChainLinks* chains_intersection_list(CBaseChain* other, int bounded = 1);
    static CBaseChainLinks* rlist_intersection_list(CBaseSplineRectList* l1, CBaseSplineRectList* l2,
                                                    int* truncated = nullptr, int bounded = 1);
    // 1 when the last crossing search of this chain stopped on its bounds with pieces
    // still to look at, so its links may miss crossings.
    int LastSearchTruncated() const { return lastTruncated; }

    const double* get_x() const { return x.data(); }
    const double* get_y() const { return y.data(); }

private:
    friend class CBaseChainArray;
    int Raw(int logical) const;
    double Chord(int raw) const;
    void IndexPieces();
    void IndexRuns() const;
    // Calls straight(raw) for each straight segment and run(image, runStart, from, to) for
    // each part of a curved run, walking count segments from raw start.
    template <class Straight, class Run>
    void WalkSegments(int start, int count, Straight straight, Run run);

    int arrayIndex;
    std::vector<double> x, y;
    std::vector<int> marks;
    BaseArcList* imageCache;
    BaseSSlist* pieceCache;
    std::vector<CBaseSpline*> pieceAt;              // pieceCache's pieces by raw segment
    mutable std::vector<int> runEndAt, runStartAt;  // get_spline_end_point and _start_point by point
    int n;
    int closed;
    int first;
    int last;
    std::vector<unsigned char> flags;
    std::vector<double> attrs;
    int lastTruncated = 0;
};

// Owns the chains whose array index is 0 or more.
class BASIX_API CBaseChainArray : public CBasePtrArray {
public:
    CBaseChainArray();
    CBaseChainArray(const CBaseChainArray& other);
    CBaseChainArray& operator=(const CBaseChainArray& other);
    ~CBaseChainArray() override;

    int Add(CBaseChain* chain);
    void SetAt(int i, CBaseChain* chain);
    void SetAtGrow(int i, CBaseChain* chain);
    void InsertAt(int i, CBaseChain* chain, int count = 1);
    void InsertAt(int i, CBaseChainArray* other);
    void RemoveAt(int i, int count = 1);
    void RemoveAll();
    void move_array(CBaseChainArray* dest);
    // Slot min(i, size - 1).
    CBaseChain*& operator[](int i);
    CBaseChain* operator[](int i) const;

private:
    void Renumber(int from);
};
