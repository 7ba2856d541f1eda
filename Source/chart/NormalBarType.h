#pragma once

/// Bars side by side per category: each bar so many pixels wide, the series of one category
/// so many pixels apart, rising from the base value.
class NormalBarType {
public:
    NormalBarType(double barWidth, double serieGap = 1, double base = 0.0)
        : barWidth_(barWidth), serieGap_(serieGap), base_(base) {}
    double GetBarWidth() const { return barWidth_; }
    double GetSerieGap() const { return serieGap_; }
    double GetBase() const { return base_; }

private:
    double barWidth_;
    double serieGap_;
    double base_;
};
