/*
 * Keeps series values per category; any lookup out of range answers 0.
 */
#include "chart/CategorySimpleDataset.h"

void CategorySimpleDataset::AddSerie(const wxString& name, const double* values, size_t count)
{
    serieNames_.push_back(name);
    // Copies count values, so a series shorter than the category list reads 0 past its end.
    series_.emplace_back(values, values + count);
}

double CategorySimpleDataset::GetValue(size_t serie, size_t category) const
{
    if (serie >= series_.size() || category >= series_[serie].size())
        return 0;
    return series_[serie][category];
}
