#pragma once

#include "chart/Chart.h"

#include <wx/string.h>

/// Draws a chart off-screen into a PNG file: no window and no display needed.
class ChartImage {
public:
    /// Draws the chart at width × height pixels, smoothed when antialias is on, into the
    /// file; false with a log line when it cannot be written.
    static bool WritePng(Chart& chart, int width, int height, bool antialias, const wxString& path);

    /// Draws the chart into a new PNG file of a unique name in the user's private temporary
    /// folder; its full path, or the empty string (and no file) when it cannot be written.
    static wxString WriteTempPng(Chart& chart, int width, int height, bool antialias);
};
