#pragma once

#include "chart/Axis.h"

/// An axis of numbers between fixed bounds, with labels at evenly spaced steps.
class NumberAxis : public Axis {
public:
    explicit NumberAxis(AxisLocation location) : Axis(location) {}

    /// Labels are written as whole numbers.
    void IntegerValues(bool integers = true) { integers_ = integers; }
    void SetLabelCount(int count) { labelCount_ = count; }
    void SetFixedBounds(double min, double max);

    double GetMin() const override { return min_; }
    double GetMax() const override { return max_; }
    int GetLabelCount() const override { return labelCount_ < 1 ? 0 : labelCount_; }
    double GetLabelValue(int step) const override;
    wxString GetLabel(int step) const override;

private:
    bool integers_ = false;
    int labelCount_ = 5;
    double min_ = 0;
    double max_ = 100;
};
