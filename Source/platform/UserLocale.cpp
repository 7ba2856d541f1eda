/*
 * Maps POSIX locale names onto a fixed table of language tags and Windows locale ids. Current
 * picks the name from the environment, and Lookup trims it, then searches the table first for the
 * exact tag and then for the language alone.
 */
#include "platform/UserLocale.h"

#include <cstdlib>
#include <strings.h>

namespace platform {

namespace {

// One table row: an "ll-CC" tag and its Windows locale id.
struct Entry {
    const char* tag;
    uint32_t lcid;
};

// The first entry of a language is the territory a bare language name ("de") stands for.
const Entry kLocales[] = {
    {"en-US", 1033}, {"en-GB", 2057}, {"en-AU", 3081}, {"en-CA", 4105}, {"en-NZ", 5129},
    {"en-IE", 6153}, {"en-ZA", 7177}, {"en-IN", 16393},
    {"de-DE", 1031}, {"de-CH", 2055}, {"de-AT", 3079}, {"de-LU", 4103}, {"de-LI", 5127},
    {"fr-FR", 1036}, {"fr-BE", 2060}, {"fr-CA", 3084}, {"fr-CH", 4108}, {"fr-LU", 5132},
    {"es-ES", 3082}, {"es-MX", 2058}, {"es-AR", 11274}, {"es-CO", 9226}, {"es-US", 21514},
    {"it-IT", 1040}, {"pt-PT", 2070}, {"pt-BR", 1046}, {"nl-NL", 1043}, {"ja-JP", 1041},
    {"ko-KR", 1042}, {"zh-CN", 2052}, {"zh-SG", 4100}, {"zh-TW", 1028}, {"zh-HK", 3076},
    {"zh-MO", 5124}, {"ru-RU", 1049}, {"pl-PL", 1045}, {"cs-CZ", 1029}, {"sk-SK", 1051},
    {"hu-HU", 1038}, {"ro-RO", 1048}, {"bg-BG", 1026}, {"hr-HR", 1050}, {"sl-SI", 1060},
    {"sv-SE", 1053}, {"da-DK", 1030}, {"fi-FI", 1035}, {"nb-NO", 1044}, {"et-EE", 1061},
    {"lv-LV", 1062}, {"lt-LT", 1063}, {"el-GR", 1032}, {"tr-TR", 1055}, {"uk-UA", 1058},
    {"he-IL", 1037}, {"ar-SA", 1025}, {"th-TH", 1054}, {"vi-VN", 1066}, {"id-ID", 1057},
};

}  // namespace

UserLocale UserLocale::Lookup(std::string locale)
{
    // "ll_CC.codeset@modifier": only the language and the territory count.
    locale = locale.substr(0, locale.find_first_of(".@"));
    // Underscores become hyphens so "de_DE" compares equal to "de-DE"; strcasecmp also lets
    // "DE-de" match.
    for (char& c : locale)
        if (c == '_')
            c = '-';
    // The exact pass runs first so that "de-AT" stays de-AT instead of falling to de-DE.
    for (const Entry& entry : kLocales)
        if (strcasecmp(locale.c_str(), entry.tag) == 0)
            return {entry.tag, entry.lcid};
    // Example: "de_BE.UTF-8" becomes "de-BE", which has no row; its language "de" then matches the
    // first de row, de-DE 1031, so table order matters.
    const std::string language = locale.substr(0, locale.find('-'));
    for (const Entry& entry : kLocales) {
        const std::string tag = entry.tag;
        if (strcasecmp(language.c_str(), tag.substr(0, tag.find('-')).c_str()) == 0)
            return {entry.tag, entry.lcid};
    }
    // An unknown language keeps its normalised name with lcid 0: "xx_YY" gives "xx-YY".
    return {locale, 0};
}

UserLocale UserLocale::Current()
{
    // The first variable that is set and non-empty decides; a C or POSIX value ends the search, so
    // LC_ALL=C with LANG=de_DE gives en-US.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            const std::string locale(value);
            if (locale == "C" || locale.rfind("C.", 0) == 0 || locale == "POSIX")
                break;
            return Lookup(locale);
        }
    }
    return Lookup("en-US");
}

}  // namespace platform
