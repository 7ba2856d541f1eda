/*
 * Wraps cairo, pango and GLib handles in std::unique_ptr types whose deleters call each library's
 * own release function, so each object is freed once when its owner goes out of scope.
 * CairoDeleter overloads operator() per pointer type to serve contexts, surfaces, patterns and
 * font descriptions; GObjectDeleter drops a GObject reference for layouts, contexts and font maps.
 */
#pragma once

// Owning pointers for the cairo, pango and GLib objects of the workload programs.

#include <cairo.h>
#include <glib-object.h>
#include <pango/pangocairo.h>

#include <memory>

namespace workload {

struct CairoDeleter {
    void operator()(cairo_t* p) const { cairo_destroy(p); }
    void operator()(cairo_surface_t* p) const { cairo_surface_destroy(p); }
    void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
    void operator()(PangoFontDescription* p) const { pango_font_description_free(p); }
};

struct GObjectDeleter {
    void operator()(gpointer p) const { g_object_unref(p); }
};

using CairoPtr = std::unique_ptr<cairo_t, CairoDeleter>;
using SurfacePtr = std::unique_ptr<cairo_surface_t, CairoDeleter>;
using PatternPtr = std::unique_ptr<cairo_pattern_t, CairoDeleter>;
using FontPtr = std::unique_ptr<PangoFontDescription, CairoDeleter>;
using LayoutPtr = std::unique_ptr<PangoLayout, GObjectDeleter>;
using ContextPtr = std::unique_ptr<PangoContext, GObjectDeleter>;
using FontMapPtr = std::unique_ptr<PangoFontMap, GObjectDeleter>;

}  // namespace workload
