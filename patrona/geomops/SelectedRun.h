#pragma once
// The selected points of a contour (a piece's or an internal contour's) as one unbroken
// run round the ring, maybe over the closing point. gradeOnly passes over non-grade
// points as if they were absent.

class Ccont;
class CContourPoint;

// 1 when the selected eligible points form exactly one run, else 0 (also for none).
int IsSelectionOneRun(const Ccont& contour, int gradeOnly);
// The first point of that run, or null when the selection is not one run.
CContourPoint* GetSelectedRunStart(const Ccont& contour, int gradeOnly);
// The run's start as a grade point when the run goes over the closing point, else the
// first selected eligible point; null when none.
CContourPoint* GetSelectedRunGradeStart(const Ccont& contour, int gradeOnly);
