#pragma once

#include "chart/FillAreaDraw.h"
#include "chart/NormalBarType.h"

#include <map>
#include <memory>

/// Draws the series of a category dataset as bars of a bar type, each series with its fill.
class BarRenderer {
public:
    /// Takes over the bar type.
    explicit BarRenderer(NormalBarType* type) : type_(type) {}
    /// Takes over the fill of the series.
    void SetBarDraw(int serie, FillAreaDraw* draw) { draws_[serie].reset(draw); }
    const NormalBarType& GetBarType() const { return *type_; }
    /// The fill of the series; grey when none was set.
    FillAreaDraw GetBarDraw(int serie) const;

private:
    std::unique_ptr<NormalBarType> type_;
    std::map<int, std::unique_ptr<FillAreaDraw>> draws_;
};
