#include "chart/XYSimpleDataset.h"

void XYSimpleDataset::AddSerie(const double* data, size_t count)
{
    // Copies 2 * count doubles, so data must hold that many; three points read six.
    series_.emplace_back(data, data + 2 * count);
}
