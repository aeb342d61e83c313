#pragma once
// The right-hand boundary of the filled part of the marker as a staircase: the width (y)
// is cut into steps, each with the x up to which it is filled.

#include "laymoralgo/geometry/NSegment.h"
#include "laymoralgo/geometry/NValues.h"

#include <vector>

namespace laymor {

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
    int GetStepCount() const { return static_cast<int>(steps_.size()); }
    const Step& GetStep(int i) const { return steps_[i]; }
    NSegment StepSegment(int i) const { return {steps_[i].x, steps_[i].y0, steps_[i].x, steps_[i].y1}; }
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
    double GetPieceArea() const { return pieceArea_; }
    double GetBoxArea() const { return boxArea_; }
    double GetWidthSum() const { return widthSum_; }
    int GetRectCount() const { return rectCount_; }
    double Efficiency() const;
    const NBox& GetFrame() const { return frame_; }
    bool Collides(const NBox& r) const;
    void TouchFlags(const NBox& r, bool& top, bool& bottom, bool& right) const;

private:
    void SplitAt(double y);
    void MergeEqualSteps();
    void Smooth(double tolX, double tolY);

    NBox frame_;
    std::vector<Step> steps_;
    double frontArea_ = 0, boxArea_ = 0, widthSum_ = 0, pieceArea_ = 0;
    int rectCount_ = 0;
};

}  // namespace laymor
