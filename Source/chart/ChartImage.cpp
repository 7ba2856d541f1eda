/*
 * Renders a chart off-screen into a cairo RGB image and saves it as PNG, either at a given path or
 * in a new temporary file that is removed when the write fails.
 */
#include "chart/ChartImage.h"

#include "common/SystemUtils.h"

#include <wx/log.h>

#include <algorithm>
#include <unistd.h>

bool ChartImage::WritePng(Chart& chart, int width, int height, bool antialias, const wxString& path)
{
    // The surface is at least 1×1, yet the chart is drawn into the asked size, so a zero or
    // negative size gives a 1×1 image.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(width, 1), std::max(height, 1));
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    // RGB24 has no alpha, so the image is painted white before the chart.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    chart.Draw(cr, ChartRect{0, 0, static_cast<double>(width), static_cast<double>(height)});
    // The context is destroyed and the surface flushed before writing, so every drawing reaches
    // the pixels.
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const wxScopedCharBuffer file = path.utf8_str();
    const cairo_status_t status = cairo_surface_write_to_png(surface, file.data());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        wxLogError("%s: Cannot write %s: %s", "ChartImage::WritePng", path, cairo_status_to_string(status));
        return false;
    }
    return true;
}

wxString ChartImage::WriteTempPng(Chart& chart, int width, int height, bool antialias)
{
    // The name is claimed exclusively in a folder only this user can enter, so the write
    // below cannot be redirected.
    const wxString path = CreateTempFile(wxString(), ".png");
    if (path.empty())
        return wxString();
    if (!WritePng(chart, width, height, antialias, path)) {
        const wxScopedCharBuffer file = path.utf8_str();
        // A failed write may leave a partial file under the claimed name, so it is unlinked before
        // returning the empty string.
        unlink(file.data());
        return wxString();
    }
    return path;
}
