/*
 * Helpers for the PDF tests: they find the install's font definitions, register them on a
 * document, run a command and capture its output, paint a one-colour PNG with cairo, and pick a
 * page's recorded operations by kind. Texts and PageText build on Ops, which reads the document's
 * page list, and no helper keeps state between calls.
 */
#include "PdfFixture.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <cstdio>
#include <sys/wait.h>

namespace pdftest {

std::string FontsDir()
{
    return testsupport::InstallDir() + "/Images/fonts";
}

void UseReportFonts(PdfDocument& doc, bool cjk)
{
    const std::string dir = FontsDir();
    // ASSERT_TRUE leaves only this helper on a failure, so the later faces stay unregistered and
    // the calling test goes on.
    ASSERT_TRUE(doc.AddFont("Halvren-Regular", "", dir + "/Halvren.xml"));
    ASSERT_TRUE(doc.AddFont("NotoSans", "", dir + "/NotoSans-Regular.xml"));
    ASSERT_TRUE(doc.AddFont("NotoSans", "B", dir + "/NotoSans-Bold.xml"));
    if (cjk) {
        ASSERT_TRUE(doc.AddFont("NotoSansCJKsc", "", dir + "/NotoSansCJKsc-Regular.xml"));
        ASSERT_TRUE(doc.AddFont("NotoSansCJKsc", "B", dir + "/NotoSansCJKsc-Bold.xml"));
        ASSERT_TRUE(doc.AddFont("NotoSansCJKjp", "", dir + "/NotoSansCJKjp-Regular.xml"));
        ASSERT_TRUE(doc.AddFont("NotoSansCJKjp", "B", dir + "/NotoSansCJKjp-Bold.xml"));
    }
    ASSERT_TRUE(doc.SetFont("NotoSans", "", 10));
}

std::string RunTool(const std::string& command, int* status)
{
    std::string out;
    // Standard error is merged into the output so the returned text holds the tool's messages too;
    // if popen fails the result is empty and status is left unset.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    const int result = pclose(pipe);
    if (status != nullptr)
        *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    return out;
}

std::string WritePng(const std::string& path, int width, int height, unsigned rgb)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    // rgb holds red in bits 16-23, green in 8-15 and blue in 0-7, each scaled to 0..1 for cairo.
    cairo_set_source_rgb(cr, ((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    return path;
}

std::vector<PdfOp> Ops(const PdfDocument& doc, size_t page, PdfOp::Kind kind)
{
    std::vector<PdfOp> ops;
    // A page past the end gives an empty list rather than an out-of-range read.
    if (page >= doc.GetPages().size())
        return ops;
    for (const PdfOp& op : doc.GetPages()[page].ops)
        if (op.kind == kind)
            ops.push_back(op);
    return ops;
}

std::vector<PdfOp> Texts(const PdfDocument& doc, size_t page)
{
    return Ops(doc, page, PdfOp::Kind::Text);
}

std::string PageText(const PdfDocument& doc, size_t page)
{
    std::string text;
    // The blank goes only between texts, so a single record comes back unchanged and an empty page
    // gives an empty string.
    for (const PdfOp& op : Texts(doc, page))
        text += (text.empty() ? "" : " ") + op.text;
    return text;
}

}  // namespace pdftest
