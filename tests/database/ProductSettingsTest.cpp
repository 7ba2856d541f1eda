/*
 * Checks the benchmark key/value table and the Language module against a freshly built database.
 * Benchmark reads and updates only keys that already have a row. Dropping the table turns updates
 * into -1 and reads into empty text. Language takes a Windows locale id from LC_ALL, LC_MESSAGES
 * and LANG, in that order. Initialize then looks that id up in the language table to pick the
 * interface language, and Translate maps texts through the translate table. Tests that need tables
 * call BuildDatabase first. ScopedEnv restores each variable when it leaves scope, so one case's
 * environment does not reach the next.
 */
#include "database/Benchmark.h"
#include "database/Language.h"

#include "DatabaseFixture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using dbtest::BuildDatabase;
using dbtest::Sql;
using testsupport::ScopedEnv;

TEST(Benchmark, ReadsAndUpdatesExistingKeysOnly)
{
    BuildDatabase();
    EXPECT_EQ(Benchmark::GetValue("benchmark_name"), "Sorvane 25");
    // A key without a row reads as empty text rather than reporting a failure.
    EXPECT_EQ(Benchmark::GetValue("no_such_key"), "");

    // The value holds quotes, a statement separator and a comment marker. Reading it back
    // unchanged, and the later reads still working, shows it was stored as plain data.
    const wxString hostile = "O'Brien'; DROP TABLE benchmark;--";
    EXPECT_EQ(Benchmark::SetValue("language", hostile), 0);
    EXPECT_EQ(Benchmark::GetValue("language"), hostile);

    // SetValue on a key without a row still returns 0 but creates nothing, as the next read shows:
    // it only updates existing rows.
    EXPECT_EQ(Benchmark::SetValue("no_such_key", "x"), 0);
    EXPECT_EQ(Benchmark::GetValue("no_such_key"), "");

    // Once the table is gone the update itself fails, so SetValue reports -1 and GetValue falls
    // back to empty text.
    Sql("DROP TABLE benchmark");
    EXPECT_EQ(Benchmark::SetValue("language", "german"), -1);
    EXPECT_EQ(Benchmark::GetValue("language"), "");
}

TEST(Language, LocaleEnvironmentGivesTheWindowsLocaleId)
{
    // A null pointer means the variable is absent, an empty string means it is set but empty, and
    // lcid is the id expected from that environment.
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        uint32_t lcid;
    } cases[] = {
        {nullptr, nullptr, nullptr, 1033},
        {nullptr, nullptr, "C", 1033},
        {nullptr, nullptr, "C.UTF-8", 1033},
        {nullptr, nullptr, "POSIX", 1033},
        {nullptr, nullptr, "de_DE.UTF-8", 1031},
        {nullptr, nullptr, "de_AT.UTF-8@euro", 3079},
        {nullptr, nullptr, "de_BE.UTF-8", 1031},  // a territory not listed: the language's own id
        {nullptr, nullptr, "en_GB.UTF-8", 2057},
        {nullptr, nullptr, "pt_BR", 1046},
        {nullptr, nullptr, "zh_TW.Big5", 1028},
        {nullptr, nullptr, "ja", 1041},
        {nullptr, nullptr, "xx_YY.UTF-8", 1033},
        {nullptr, "fr_FR.UTF-8", "de_DE.UTF-8", 1036},  // LC_MESSAGES before LANG
        {"ru_RU.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8", 1049},  // LC_ALL before both
        {"", "", "pl_PL.UTF-8", 1045},  // empty variables do not count
    };
    for (const Case& c : cases) {
        // The trace names all three values, with - for an absent one, so a failing row can be told
        // apart in the output.
        SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + " " + (c.lcMessages ? c.lcMessages : "-") + " " +
                     (c.lang ? c.lang : "-"));
        // All three variables are set or taken away in every case, so the host's own locale
        // settings cannot change the result.
        ScopedEnv all = c.lcAll ? ScopedEnv("LC_ALL", c.lcAll) : ScopedEnv("LC_ALL");
        ScopedEnv messages = c.lcMessages ? ScopedEnv("LC_MESSAGES", c.lcMessages) : ScopedEnv("LC_MESSAGES");
        ScopedEnv lang = c.lang ? ScopedEnv("LANG", c.lang) : ScopedEnv("LANG");
        // For example, LC_ALL ru_RU outranks LC_MESSAGES fr_FR and LANG de_DE, giving 1049. de_BE
        // has no row of its own and gets 1031, the same id as de_DE.
        EXPECT_EQ(Language::GetUserDefaultUILanguage(), c.lcid);
    }
}

TEST(Language, ChoosesTheLanguageOfTheLocale)
{
    // BuildDatabase seeds the shipped rows, including the German translation of Settings checked
    // below.
    BuildDatabase();
    // LC_MESSAGES and LANG are kept out of the environment, so only the LC_ALL set in each block
    // decides.
    ScopedEnv messages("LC_MESSAGES");
    ScopedEnv lang("LANG");
    {
        ScopedEnv all("LC_ALL", "de_CH.UTF-8");
        // Initialize runs again after every change of locale, because the language is chosen there
        // and not at each Translate.
        EXPECT_EQ(Language::Initialize(), 0);
        EXPECT_EQ(Language::GetLanguage(), "german");
        EXPECT_EQ(Language::Translate("Settings"), "Einstellungen");
    }
    {
        // A locale without a row of its own: English, and every text stays as it is.
        ScopedEnv all("LC_ALL", "it_IT.UTF-8");
        EXPECT_EQ(Language::Initialize(), 0);
        EXPECT_EQ(Language::GetLanguage(), "english");
        EXPECT_EQ(Language::Translate("Settings"), "Settings");
    }
    // Every shipped language from the locales that choose it, each with its texts. Chinese in
    // traditional characters has no translation of its own and stays in English.
    const struct {
        const char* locale;
        const char* language;
    } cases[] = {
        {"de_AT.UTF-8", "german"},     {"fr_FR.UTF-8", "french"},   {"fr_CA.UTF-8", "french"},
        {"es_ES.UTF-8", "spanish"},    {"es_MX.UTF-8", "spanish"},  {"pt_BR.UTF-8", "portuguese"},
        {"pt_PT.UTF-8", "portuguese"}, {"ru_RU.UTF-8", "russian"},  {"pl_PL.UTF-8", "polish"},
        {"zh_CN.UTF-8", "chinese"},    {"zh_SG.UTF-8", "chinese"},  {"ja_JP.UTF-8", "japanese"},
        {"ja", "japanese"},            {"zh_TW.UTF-8", "english"}, {"en_GB.UTF-8", "english"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        ScopedEnv all("LC_ALL", c.locale);
        EXPECT_EQ(Language::Initialize(), 0);
        EXPECT_EQ(Language::GetLanguage(), c.language);
        // Only english leaves Settings untranslated. The check therefore compares "text changed"
        // with "language is not english", which also requires zh_TW to leave the text as it is.
        EXPECT_EQ(Language::Translate("Settings") != "Settings", std::string(c.language) != "english");
    }
}

TEST(Language, TranslateFollowsItsFallbackRules)
{
    // Only the schema is built, plus a small translate table, so every fallback case meets known
    // rows.
    BuildDatabase(dbtest::SchemaOnly,
                  "INSERT INTO translate (original, english, german) VALUES"
                  " ('KEY1', 'Version', 'Fassung'),"
                  " (NULL, 'Empty cell', ''),"
                  " (NULL, 'Null cell', NULL),"
                  " (NULL, 'Apostrophe''s', 'Apostroph''s'),"
                  " (NULL, 'Twice', 'Erste'),"
                  " (NULL, 'Twice', 'Zweite');");
    ScopedEnv all("LC_ALL", "C");
    // LC_ALL=C makes Initialize pick english. The calls below name their source and target columns
    // explicitly.
    ASSERT_EQ(Language::Initialize(), 0);

    // source and target name columns of the translate table. original is the key column, so KEY1
    // is looked up by key rather than by English text.
    struct Case {
        const char* text;
        const char* source;
        const char* target;
        bool caseSensitive;
        const char* expected;
    } cases[] = {
        {"Version", "english", "german", true, "Fassung"},
        {"version", "english", "german", true, "version"},      // case counts
        {"version", "english", "german", false, "Fassung"},     // case ignored
        {"VERSION", "english", "german", false, "Fassung"},
        {"Fassung", "german", "english", true, "Version"},      // the other way
        {"KEY1", "original", "german", true, "Fassung"},        // by key
        {"KEY2", "original", "german", true, "KEY2"},           // unknown key
        {"Not there", "english", "german", true, "Not there"},  // no row
        {"Empty cell", "english", "german", true, "Empty cell"},
        {"Null cell", "english", "german", true, "Null cell"},
        {"Apostrophe's", "english", "german", true, "Apostroph's"},
        {"Twice", "english", "german", true, "Erste"},          // first row wins
        {"Version", "english", "klingon", true, "Version"},     // no such column
        {"Version", "klingon", "german", true, "Version"},
        {"Version", "german", "german", true, "Version"},       // same language
        {"Version", "", "german", true, "Version"},
        {"Version", "english", "", true, "Version"},
        {"", "english", "german", true, ""},
    };
    // The input comes back unchanged when there is no matching row, the target cell is empty or
    // NULL, a column name is unknown or empty, or source equals target. When two rows match, the
    // first one is used.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + c.source + "->" + c.target);
        // expected is UTF-8 source text, so it is converted with FromUTF8 before comparing with
        // the translation.
        EXPECT_EQ(Language::Translate(c.text, c.source, c.target, c.caseSensitive), wxString::FromUTF8(c.expected));
    }
}

TEST(Language, FailuresLeaveTheInterfaceInEnglish)
{
    BuildDatabase();
    ScopedEnv all("LC_ALL", "de_DE.UTF-8");
    {
        // Without the language table, Initialize cannot turn 1031 into a language. It returns -1
        // and logs a warning that names the id.
        Sql("DROP TABLE language");
        testsupport::LogCapture log;
        EXPECT_EQ(Language::Initialize(), -1);
        EXPECT_TRUE(log.Contains(wxLOG_Warning, "Language::Initialize: Unknown LCID (1031), defaulting to English"));
        // After this failure, even a call naming english and german gives the text back unchanged.
        EXPECT_EQ(Language::Translate("Settings", "english", "german", true), "Settings");
    }
    // A one-row language table makes the id lookup work again, while dropping translate makes the
    // next Initialize fail one step later.
    Sql("CREATE TABLE language (language TEXT, lcid INTEGER); INSERT INTO language VALUES ('german', 1031);"
        "DROP TABLE translate");
    testsupport::LogCapture log;
    // -2 marks this later failure. The language is already set to german, yet texts stay
    // untranslated.
    EXPECT_EQ(Language::Initialize(), -2);
    EXPECT_TRUE(log.Contains(wxLOG_Error, "Language::Initialize: Failed to read translation table"));
    EXPECT_EQ(Language::GetLanguage(), "german");
    EXPECT_EQ(Language::Translate("Settings"), "Settings");
}
