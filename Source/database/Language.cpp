/*
 * Picks the interface language from the user's locale id and loads table translate into a map of
 * column arrays held by a single lazily created instance. GetLanguage and Translate create that
 * instance on first use once the database is open, and before that they answer empty or the text
 * unchanged. After a failed language query the instance still exists with an empty map, so no
 * later call retries. Translate(text) then returns every text unchanged.
 */
#include "database/Language.h"

#include "common/SystemUtils.h"
#include "database/SqlDatabase.h"
#include "database/SqlStatement.h"
#include "platform/UserLocale.h"

#include <wx/filefn.h>
#include <wx/log.h>

Language* Language::instance = nullptr;

namespace {

// The current interface language name; empty until Initialize has chosen one.
wxString g_language;

constexpr uint32_t kEnglishUnitedStates = 1033;

}  // namespace

uint32_t Language::GetUserDefaultUILanguage()
{
    // A locale id of 0 means the locale was not recognised.
    const uint32_t lcid = platform::UserLocale::Current().lcid;
    return lcid ? lcid : kEnglishUnitedStates;
}

int SqlCollectTranslations(void* context, int columns, char** values, char** names)
{
    // A nonzero answer stops the query, and Initialize then reports -2.
    if (columns < 1)
        return -1;
    TranslationMap& map = *static_cast<TranslationMap*>(context);
    // Each cell goes to the array of its column's name, so index i in every array comes from the
    // same row. NULL names and cells become empty strings, which keeps the arrays aligned.
    for (int i = 0; i < columns; ++i)
        map[wxString::FromUTF8(names[i] ? names[i] : "")].Add(wxString::FromUTF8(values && values[i] ? values[i] : ""));
    return 0;
}

int Language::Initialize()
{
    delete instance;
    instance = new Language();

    const uint32_t lcid = GetUserDefaultUILanguage();
    wxString name;
    if (SqlStatement::Exec("SELECT language FROM language WHERE lcid = ?1", {lcid}, SqlGetString, &name) != 0) {
        wxLogWarning("%s: Unknown LCID (%d), defaulting to English", "Language::Initialize", static_cast<int>(lcid));
        return -1;
    }
    // A row whose language is empty falls back to "english".
    g_language = name.empty() ? wxString("english") : name;

    // The whole table: its column names are the language names.
    if (SqlDatabase::Exec("SELECT * FROM translate", SqlCollectTranslations, &instance->map) != 0) {
        wxLogError("%s: Failed to read translation table", "Language::Initialize");
        return -2;
    }
    return 0;
}

wxString Language::GetLanguage()
{
    // Before the database is open there is no table to read (a window of a tool that has none
    // stays English): the first call after it opens reads it.
    if (!instance && !SqlDatabase::IsOpen())
        return wxString();
    // The result is ignored; a failure leaves the language empty.
    if (!instance)
        Initialize();
    return g_language;
}

wxString Language::Translate(const wxString& text, const wxString& source, const wxString& target,
                             bool caseSensitive)
{
    if (!instance && !SqlDatabase::IsOpen())
        return text;
    if (!instance)
        Initialize();
    if (text.empty())
        return wxString();
    if (source.empty() || target.empty() || source == target)
        return text;
    const TranslationMap& map = instance->map;
    const auto from = map.find(source);
    const auto to = map.find(target);
    if (from == map.end() || to == map.end() || from->second.empty() || to->second.empty())
        return text;
    const wxArrayString& sources = from->second;
    const wxArrayString& targets = to->second;
    // A linear search where the first matching row wins, even if a later row with the same text
    // has a translation.
    for (size_t i = 0; i < sources.size(); ++i) {
        if (!sources[i].IsSameAs(text, caseSensitive))
            continue;
        if (i < targets.size() && !targets[i].empty())
            return targets[i];
        // A match with no translation returns the text without looking at later rows.
        return text;
    }
    return text;
}

wxString Language::Translate(const wxString& text)
{
    return Translate(text, "english", GetLanguage(), true);
}

wxString Language::ImageFolder(const wxString& language)
{
    const wxString images = ExpandEnvVars("%BENCHMARK_DIR%/Images");
    // An empty name is not plain. "german" passes, but "../x" fails on "." and "/".
    bool plain = !language.empty();
    for (const wxUniChar c : language)
        plain = plain && ((c >= 'a' && c <= 'z') || c == '_');
    if (plain && wxDirExists(images + "/" + language))
        return images + "/" + language;
    return images + "/english";
}
