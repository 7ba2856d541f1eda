#pragma once

// Helpers of the PDF tests: the install's font definitions, running the PDF tools that check
// a saved file, and reading the display list.

#include "pdf/PdfDocument.h"

#include <string>
#include <vector>

namespace pdftest {

/// The install's font definition folder (BENCHMARK_DIR/Images/fonts).
std::string FontsDir();

/// Registers the install's faces as the report does: "Halvren-Regular" and "NotoSans"
/// (regular and bold), and with cjk the Chinese and Japanese families too; selects NotoSans 10.
void UseReportFonts(PdfDocument& doc, bool cjk = false);

/// Runs the command line (test-made paths only) and returns its standard output; status
/// receives the exit status.
std::string RunTool(const std::string& command, int* status = nullptr);

/// The text records of one page, in order.
std::vector<PdfOp> Texts(const PdfDocument& doc, size_t page);

/// The records of one kind on one page, in order.
std::vector<PdfOp> Ops(const PdfDocument& doc, size_t page, PdfOp::Kind kind);

/// Writes a PNG picture of one colour; returns its path.
std::string WritePng(const std::string& path, int width, int height, unsigned rgb);

/// All text of a page joined with single blanks.
std::string PageText(const PdfDocument& doc, size_t page);

}  // namespace pdftest
