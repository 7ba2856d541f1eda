#pragma once

#include <wx/arrstr.h>
#include <wx/hashmap.h>
#include <wx/string.h>

#include <cstdint>

/// A column of table translate by its name: the column's cells in row order (NULL as empty).
WX_DECLARE_STRING_HASH_MAP(wxArrayString, TranslationMap);

/// The interface language and the translation of interface texts through table translate.
/// The language follows the user's locale (LC_ALL, LC_MESSAGES, LANG), mapped to a Windows
/// locale id that table language names; the language and the table are read once per process.
class Language {
public:
    virtual ~Language() = default;

    /// The current interface language name ("english", "german", ...); reads the language and
    /// the translations first when that has not happened yet. Empty when the language query failed
    /// or the database is not open yet.
    static wxString GetLanguage();

    /// Chooses the interface language and reads the translation table: 0; -1 when the language
    /// query failed (every text then stays English); -2 when the table could not be read.
    static int Initialize();

    /// The translation of text from the source language column into the target language column,
    /// matching the source text with or without case; the text itself when it is empty, a
    /// language is empty or both are equal, a column is missing, the text is not found, or its
    /// translation is empty, or the database is not open yet.
    static wxString Translate(const wxString& text, const wxString& source, const wxString& target,
                              bool caseSensitive);

    /// The translation of an English text into the current language (case-sensitive).
    static wxString Translate(const wxString& text);

    /// The user's interface language as a Windows locale id, from the first of LC_ALL,
    /// LC_MESSAGES and LANG that is set; 1033 (English, United States) for C, POSIX or a
    /// locale that is not known.
    static uint32_t GetUserDefaultUILanguage();

    /// The install's picture folder of a language, "%BENCHMARK_DIR%/Images/<language>", when the
    /// name is plain (a to z and "_": it comes from the database and becomes part of a path) and
    /// the folder exists; otherwise the "english" folder, which every install has.
    static wxString ImageFolder(const wxString& language);

private:
    TranslationMap map;
    static Language* instance;
};

/// Row callback of the translation table (context TranslationMap*): appends every cell of the
/// row to its column's array. Answers -1 for a row without columns.
int SqlCollectTranslations(void* context, int columns, char** values, char** names);
