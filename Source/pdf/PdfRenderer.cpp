/*
 * Draws display-list pages through one cairo PDF surface whose bytes are appended to out by a
 * stream callback. A single context is scaled so that records in user units land in points:
 * rectangles are filled, lines stroked, PNG pictures loaded once per path and scaled into their
 * boxes, and text laid out by pango with faces from the font set. Each page ends with
 * cairo_show_page; finishing the surface flushes the remaining bytes, and the surface's final
 * status decides the result.
 */
#include "pdf/PdfRenderer.h"

#include <cairo-pdf.h>
#include <pango/pangocairo.h>
#include <wx/log.h>

#include <map>
#include <memory>

namespace {

// Cairo's write callback: closure is the out string given at surface creation, and every chunk is
// appended without ever reporting a failure.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// The deleters release the surfaces and the context on every return, including the early false for
// text and the pictures held in the map.
struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

void SetColour(cairo_t* cr, const PdfColour& c)
{
    // Maps 8-bit channels onto cairo's 0..1 range, for example 128 to about 0.502.
    cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0);
}

}  // namespace

bool PdfRenderer::Render(const std::vector<PdfPage>& pages, const PdfFontSet& fonts, double scale, double width,
                         double height, const std::string& title, const std::string& author,
                         const std::string& creator, std::string& out)
{
    out.clear();
    // The page size is in points; cairo pushes bytes into out while drawing and at finish, and out
    // outlives the surface because the surface is destroyed when this function returns.
    Surface surface(cairo_pdf_surface_create_for_stream(AppendBytes, &out, width, height));
    if (!title.empty())
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, title.c_str());
    if (!author.empty())
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_AUTHOR, author.c_str());
    if (!creator.empty())
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, creator.c_str());
    Context cr(cairo_create(surface.get()));
    // For example, with scale 2 a record at x = 10 is drawn 20 points from the left edge.
    cairo_scale(cr.get(), scale, scale);

    // Each picture is read once, however many pages show it.
    std::map<std::string, Surface> pictures;
    for (const PdfPage& page : pages) {
        for (const PdfOp& op : page.ops) {
            switch (op.kind) {
            case PdfOp::Kind::Rect:
                SetColour(cr.get(), op.colour);
                cairo_rectangle(cr.get(), op.x, op.y, op.w, op.h);
                cairo_fill(cr.get());
                break;
            case PdfOp::Kind::Line:
                SetColour(cr.get(), op.colour);
                cairo_set_line_width(cr.get(), op.lineWidth);
                cairo_move_to(cr.get(), op.x, op.y);
                // For a line, w and h carry the end point, not a size.
                cairo_line_to(cr.get(), op.w, op.h);
                cairo_stroke(cr.get());
                break;
            case PdfOp::Kind::Image: {
                // operator[] inserts an empty entry for a new path, so each path is read at most
                // once.
                Surface& picture = pictures[op.text];
                if (!picture)
                    picture.reset(cairo_image_surface_create_from_png(op.text.c_str()));
                if (cairo_surface_status(picture.get()) != CAIRO_STATUS_SUCCESS) {
                    wxLogError("%s: Cannot read the picture %s", "PdfRenderer::Render", wxString::FromUTF8(op.text.c_str()));
                    break;
                }
                const int w = cairo_image_surface_get_width(picture.get());
                const int h = cairo_image_surface_get_height(picture.get());
                // A picture or box with no area is skipped, which also keeps the scale below from
                // dividing by zero.
                if (w <= 0 || h <= 0 || op.w <= 0 || op.h <= 0)
                    break;
                cairo_save(cr.get());
                cairo_translate(cr.get(), op.x, op.y);
                // For example, a 200×100 pixel picture in a 50×25 box is scaled by 0.25 on both
                // axes.
                cairo_scale(cr.get(), op.w / w, op.h / h);
                cairo_set_source_surface(cr.get(), picture.get(), 0, 0);
                cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_GOOD);
                cairo_paint(cr.get());
                // Restoring drops the translation, the scale and the picture source before the
                // next record.
                cairo_restore(cr.get());
                break;
            }
            case PdfOp::Kind::Text: {
                if (op.text.empty())
                    break;
                PangoLayout* layout = fonts.CreateLayout(op.font, op.size);
                // A missing layout aborts the whole render; the deleters still release the
                // context, the surface and the pictures.
                if (layout == nullptr)
                    return false;
                // Brings pango's context in line with the cairo context's current target and
                // transform before the text is laid out.
                pango_cairo_update_context(cr.get(), pango_layout_get_context(layout));
                pango_layout_set_text(layout, op.text.c_str(), static_cast<int>(op.text.size()));
                SetColour(cr.get(), op.colour);
                // The sizes are in points; the context is scaled to user units.
                cairo_save(cr.get());
                cairo_move_to(cr.get(), op.x, op.y);
                // The move happens first, so the position stays in user units; only the glyphs are
                // unscaled, so with scale 2 a 10-point size still draws at 10 points.
                cairo_scale(cr.get(), 1.0 / scale, 1.0 / scale);
                // Only the layout's first line is drawn, with the left end of its baseline at the
                // current point, which matches the record's y being the baseline.
                pango_cairo_show_layout_line(cr.get(), pango_layout_get_line_readonly(layout, 0));
                cairo_restore(cr.get());
                // The layout is released here, once per text record.
                g_object_unref(layout);
                break;
            }
            }
        }
        // Each PdfPage becomes one PDF page, even when it holds no records.
        cairo_show_page(cr.get());
    }
    // The context goes first so that nothing refers to the surface when it is finished.
    cr.reset();
    // Finishing writes the rest of the document through AppendBytes; the status read afterwards
    // also reflects errors from the drawing above.
    cairo_surface_finish(surface.get());
    const cairo_status_t status = cairo_surface_status(surface.get());
    if (status != CAIRO_STATUS_SUCCESS) {
        wxLogError("%s: %s", "PdfRenderer::Render", cairo_status_to_string(status));
        return false;
    }
    return true;
}
