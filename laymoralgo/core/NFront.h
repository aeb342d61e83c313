#pragma once
// The right-hand boundary of the filled part of the marker as a staircase: the width (y)
// is cut into steps, each with the x up to which it is filled.

#include "laymoralgo/geometry/NSegment.h"
#include "laymoralgo/geometry/NValues.h"

#include <vector>

class NFront {
public:
    static constexpr int kMaxSteps = 200;
    struct Step {
        double x, y0, y1;
    };

    explicit NFront(const NBox& frame);

    void ResetFront();
    void AddRect(const NBox& r, double weight);
    NBox ClosePocket(int i);
    NBox PocketRect(int i) const;
    double NeighbourX(int i) const;
    int GetStepCount() const { return static_cast<int>(m_steps.size()); }
    const Step& GetStep(int i) const { return m_steps[i]; }
    NSegment StepSegment(int i) const { return {m_steps[i].x, m_steps[i].y0, m_steps[i].x, m_steps[i].y1}; }
    int NextStepUp(int i) const;
    int LowestStep() const;
    int HighestStep() const;
    double MaxX() const;
    double MinX() const;
    double TotalRise(bool down) const;
    double EdgeLength(double x) const;
    double FrontArea(double x) const;
    double AreaUpTo(double x) const;
    double LevelWaste(double maxRise, double maxHeight) const;
    double GetPieceArea() const { return m_pieceArea; }
    double GetBoxArea() const { return m_boxArea; }
    double GetWidthSum() const { return m_widthSum; }
    int GetRectCount() const { return m_rectCount; }
    double Efficiency() const;
    const NBox& GetFrame() const { return m_frame; }
    bool Collides(const NBox& r) const;
    void TouchFlags(const NBox& r, bool& top, bool& bottom, bool& right) const;
    // Raises steps lower than tolY to their neighbour and steps within tolX of a
    // neighbour to it, then merges equal steps.
    void Smooth(double tolX, double tolY);

private:
    void SplitAt(double y);
    void MergeEqualSteps();

    NBox m_frame;
    std::vector<Step> m_steps;
    double m_frontArea = 0, m_boxArea = 0, m_widthSum = 0, m_pieceArea = 0;
    int m_rectCount = 0;
};
