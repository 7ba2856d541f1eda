#pragma once

#include "chart/BarRenderer.h"
#include "chart/CategoryRenderer.h"

#include <wx/arrstr.h>

#include <memory>
#include <vector>

/// Named categories and, per series, one value for each category.
class CategorySimpleDataset {
public:
    CategorySimpleDataset(const wxString* names, size_t count) : names_(count, names) {}

    /// Adds a series of one value per category (missing values count as 0).
    void AddSerie(const wxString& name, const double* values, size_t count);
    /// Takes over the renderer that colours the categories (pies).
    void SetRenderer(CategoryRenderer* renderer) { categoryRenderer_.reset(renderer); }
    /// Takes over the renderer that draws bars.
    void SetRenderer(BarRenderer* renderer) { barRenderer_.reset(renderer); }

    const wxArrayString& GetNames() const { return names_; }
    size_t GetSerieCount() const { return series_.size(); }
    const wxString& GetSerieName(size_t serie) const { return serieNames_[serie]; }
    double GetValue(size_t serie, size_t category) const;
    CategoryRenderer* GetCategoryRenderer() const { return categoryRenderer_.get(); }
    BarRenderer* GetBarRenderer() const { return barRenderer_.get(); }

private:
    wxArrayString names_;
    std::vector<wxString> serieNames_;
    std::vector<std::vector<double>> series_;
    std::unique_ptr<CategoryRenderer> categoryRenderer_;
    std::unique_ptr<BarRenderer> barRenderer_;
};
