/*
 * Loads a PNG into a cairo image surface once, at construction, and answers pixel colours from it.
 * The probe owns the surface and destroys it with itself. Ok reports whether loading succeeded;
 * the other readers rely on cairo's behaviour for a failed surface.
 */
#include "PngProbe.h"

PngProbe::PngProbe(const wxString& path) : surface_(cairo_image_surface_create_from_png(path.utf8_str().data())) {}

PngProbe::~PngProbe()
{
    cairo_surface_destroy(surface_);
}

bool PngProbe::Ok() const
{
    return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS;
}

int PngProbe::Width() const
{
    return cairo_image_surface_get_width(surface_);
}

int PngProbe::Height() const
{
    return cairo_image_surface_get_height(surface_);
}

wxColour PngProbe::At(double x, double y) const
{
    const int px = static_cast<int>(x);
    const int py = static_cast<int>(y);
    // Coordinates are truncated toward zero, so 3.9 reads pixel 3. A failed load, or any point
    // outside the picture, gives an invalid colour.
    if (!Ok() || px < 0 || py < 0 || px >= Width() || py >= Height())
        return wxColour();
    const unsigned char* row = cairo_image_surface_get_data(surface_) + py * cairo_image_surface_get_stride(surface_);
    // Each pixel is one 32-bit word; red, green and blue come from bits 16–23, 8–15 and 0–7, and
    // alpha is dropped.
    const uint32_t p = reinterpret_cast<const uint32_t*>(row)[px];
    return wxColour((p >> 16) & 255, (p >> 8) & 255, p & 255);
}

bool PngProbe::Near(double x, double y, const wxColour& colour, int radius) const
{
    // Scans a square of side 2*radius+1 (7 by 7 for the default radius) rather than a circle, and
    // stops at the first match.
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            if (At(x + dx, y + dy) == colour)
                return true;
    return false;
}
