#include "database/Language.h"

#include "database/SqlDatabase.h"
#include "database/SqlStatement.h"

#include <wx/log.h>

#include <cstdlib>
#include <cstring>
#include <string>

Language* Language::instance = nullptr;

namespace {

// The current interface language name; empty until Initialize has chosen one.
wxString g_language;

struct LocaleId {
    const char* locale;  // "ll_CC", or "ll" for the language's usual locale
    uint32_t lcid;
};

// Windows locale ids of the locales whose languages the product may be translated into.
const LocaleId kLocaleIds[] = {
    {"en_US", 1033},  {"en_GB", 2057},  {"en_AU", 3081}, {"en_CA", 4105}, {"en_NZ", 5129},
    {"en_IE", 6153},  {"en_ZA", 7177},  {"en_IN", 16393}, {"en", 1033},
    {"de_DE", 1031},  {"de_CH", 2055},  {"de_AT", 3079}, {"de_LU", 4103}, {"de_LI", 5127}, {"de", 1031},
    {"fr_FR", 1036},  {"fr_BE", 2060},  {"fr_CA", 3084}, {"fr_CH", 4108}, {"fr_LU", 5132}, {"fr", 1036},
    {"es_ES", 3082},  {"es_MX", 2058},  {"es_AR", 11274}, {"es_CO", 9226}, {"es_US", 21514}, {"es", 3082},
    {"pt_BR", 1046},  {"pt_PT", 2070},  {"pt", 2070},
    {"ru_RU", 1049},  {"ru", 1049},
    {"pl_PL", 1045},  {"pl", 1045},
    {"zh_CN", 2052},  {"zh_SG", 4100},  {"zh_TW", 1028}, {"zh_HK", 3076}, {"zh_MO", 5124}, {"zh", 2052},
    {"ja_JP", 1041},  {"ja", 1041},
};

constexpr uint32_t kEnglishUnitedStates = 1033;

uint32_t LookUp(const std::string& locale)
{
    for (const LocaleId& entry : kLocaleIds)
        if (locale == entry.locale)
            return entry.lcid;
    return 0;
}

}  // namespace

uint32_t Language::GetUserDefaultUILanguage()
{
    const char* value = nullptr;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        value = std::getenv(name);
        if (value && *value)
            break;
        value = nullptr;
    }
    if (!value)
        return kEnglishUnitedStates;
    // "ll_CC.codeset@modifier": only the language and the territory count.
    std::string locale(value);
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (const uint32_t lcid = LookUp(locale))
        return lcid;
    if (const uint32_t lcid = LookUp(locale.substr(0, locale.find('_'))))
        return lcid;
    return kEnglishUnitedStates;
}

int SqlCollectTranslations(void* context, int columns, char** values, char** names)
{
    if (columns < 1)
        return -1;
    TranslationMap& map = *static_cast<TranslationMap*>(context);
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
    if (!instance)
        Initialize();
    return g_language;
}

wxString Language::Translate(const wxString& text, const wxString& source, const wxString& target,
                             bool caseSensitive)
{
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
    for (size_t i = 0; i < sources.size(); ++i) {
        if (!sources[i].IsSameAs(text, caseSensitive))
            continue;
        if (i < targets.size() && !targets[i].empty())
            return targets[i];
        return text;
    }
    return text;
}

wxString Language::Translate(const wxString& text)
{
    return Translate(text, "english", GetLanguage(), true);
}
