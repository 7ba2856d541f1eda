#pragma once

// Rows of a table or a query as comma-separated text: a line per row ended by "\r\n", UTF-8,
// cells separated by ",". A NULL or empty cell is written "NULL". A cell holding a comma, a
// double quote or a line break is enclosed in double quotes, with its double quotes doubled,
// so that any CSV reader gets the text back. A cell of a column named "screenshot" holds a
// screen capture (an image document); it is saved as the PNG file "error%03d.png" with the
// first free number in the image folder, and the cell holds that file name.
//
// Nothing here changes the process's working directory: image files are placed by path.

#include "database/SqlStatement.h"

#include <wx/ffile.h>
#include <wx/string.h>

#include <cstdint>
#include <initializer_list>

/// Where the row callbacks put their lines, and where screenshot cells become PNG files.
struct CsvTarget {
    /// The open output file of the file form.
    wxFFile* file = nullptr;
    /// The text of the string form; each line is appended.
    wxString* text = nullptr;
    /// The folder of the PNG files; empty: relative to the working directory.
    wxString imageFolder;
};

/// Row callback (context wxString*): replaces the text with the header line of the row's
/// column names, ended by "\r\n" (an empty name is written "NULL"). Answers 0.
int CsvHeaderCallback(void* context, int columns, char** values, char** names);

/// Row callback (context CsvTarget*): writes the row as one CSV line to the target's file.
/// Answers 0; -1 when the file is not open or cannot be written; 1 for a screenshot that is no
/// valid image, 2 for one that cannot be saved (the line of that row is not written).
int CsvRowToFileCallback(void* context, int columns, char** values, char** names);

/// Row callback (context CsvTarget*): appends the row as one CSV line to the target's text.
/// Answers as CsvRowToFileCallback.
int CsvRowToStringCallback(void* context, int columns, char** values, char** names);

/// Writes a table into the open file: its header line, then its rows (oldest first when the
/// table has a timestamp column), limited by the filter when it is not empty. The filter is an
/// SQL condition without the word WHERE whose values are the parameters ("project_id = ?1").
/// Screenshots are saved beside the file. An empty table writes nothing, not even the header.
/// 0; -1 when the table does not exist or its header cannot be read; -2 when the rows cannot
/// be read or a row stopped the dump (the lines before it stay).
int DumpTableToCsv(const wxString& table, wxFFile& file, const wxString& filter,
                   std::initializer_list<SqlParam> params = {});

/// Writes the project's script errors, with their screenshots, into "errors.csv" in a folder
/// of logFolder named after the project (its name without the characters a file name must not
/// hold; the project id when nothing usable is left). The folders are created as needed.
/// DumpTableToCsv's result, or -3 when the folder or the file cannot be made.
int DumpProjectErrorsToCsv(const wxString& logFolder, int32_t projectId);
