#pragma once

#include "chart/Axis.h"

#include <wx/arrstr.h>

/// An axis of named categories, one step each; category i lies at value i.
class CategoryAxis : public Axis {
public:
    explicit CategoryAxis(AxisLocation location) : Axis(location) {}

    void SetCategories(const wxArrayString& names) { names_ = names; }

    double GetMin() const override { return -0.5; }
    double GetMax() const override { return names_.size() - 0.5; }
    int GetLabelCount() const override { return static_cast<int>(names_.size()); }
    double GetLabelValue(int step) const override { return step; }
    wxString GetLabel(int step) const override { return names_[step]; }

private:
    wxArrayString names_;
};
