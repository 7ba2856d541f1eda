#pragma once

#include "chart/Marker.h"
#include "chart/XYLineRenderer.h"

#include <memory>
#include <vector>

/// Series of (x, y) points, the renderer that draws them and markers drawn over them.
class XYSimpleDataset {
public:
    /// Adds a series from count points given as x and y alternating (the data is copied).
    void AddSerie(const double* data, size_t count);
    /// Takes over the renderer.
    void SetRenderer(XYLineRenderer* renderer) { renderer_.reset(renderer); }
    /// Takes over the marker.
    void AddMarker(Marker* marker) { markers_.emplace_back(marker); }

    size_t GetSerieCount() const { return series_.size(); }
    const std::vector<double>& GetSerie(size_t serie) const { return series_[serie]; }
    size_t GetMarkerCount() const { return markers_.size(); }
    Marker* GetMarker(size_t i) const { return markers_[i].get(); }
    XYLineRenderer* GetRenderer() const { return renderer_.get(); }

private:
    std::vector<std::vector<double>> series_;
    std::unique_ptr<XYLineRenderer> renderer_;
    std::vector<std::unique_ptr<Marker>> markers_;
};
