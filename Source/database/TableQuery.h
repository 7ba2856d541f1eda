#pragma once

#include "database/SqlStatement.h"

#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/string.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

/// The read and write forms that every table class shares, over bound statements. Each runs
/// one fixed statement (table names written into the SQL text, every value a parameter) and
/// turns its outcome into the table classes' results: a read gives the last row's first
/// column, the caller's initial value when no row matched, and its failure value when the
/// statement failed; a write gives 0, or -1 when the statement failed (an UPDATE that matches
/// no row is no failure).
class TableQuery {
public:
    TableQuery() = delete;

    /// An integer read (NULL and text without digits read as 0).
    static int32_t Int(const wxString& sql, std::initializer_list<SqlParam> params, int32_t initial = 0,
                       int32_t failure = -1);

    /// A real read ("." as decimal point whatever the locale; NULL reads as 0.0).
    static double Double(const wxString& sql, std::initializer_list<SqlParam> params, double initial = 0.0,
                         double failure = -1.0);

    /// A text read; empty when no row matched or the statement failed.
    static wxString String(const wxString& sql, std::initializer_list<SqlParam> params);

    /// A flag read: true exactly when the stored text is "1" or "TRUE".
    static bool Bool(const wxString& sql, std::initializer_list<SqlParam> params);

    /// A date-time read of a stored local time; invalid when empty, unreadable or failed.
    static wxDateTime Time(const wxString& sql, std::initializer_list<SqlParam> params);

    /// The first column of every row as text (what was read, also after a failure).
    static wxArrayString Strings(const wxString& sql, std::initializer_list<SqlParam> params);

    /// The first column of every row as an integer (what was read, also after a failure).
    static std::vector<int32_t> Ints(const wxString& sql, std::initializer_list<SqlParam> params);

    /// A write: 0, or -1 when the statement failed.
    static int32_t Write(const wxString& sql, std::initializer_list<SqlParam> params);

    /// The stored form of a time: local time "%Y-%m-%d %H:%M:%S"; an empty text for an
    /// invalid date-time.
    static wxString FormatTime(const wxDateTime& time);

    /// A stored time read back as local time; invalid when the text is empty or is not
    /// exactly in the stored form.
    static wxDateTime ParseTime(const wxString& text);
};
