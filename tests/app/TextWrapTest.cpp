// Line breaking of the windows' Chinese and Japanese texts (the submission form, the display
// wizard): between characters, never before closing punctuation nor after opening punctuation,
// and only at blanks in Latin text.
#include "app/TextWrap.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/tokenzr.h>

namespace {

// Characters a line must not begin with, and characters it must not end with.
const wxString kNoLineStart = wxString::FromUTF8("、。，．：；！？）」』】〉》〕ー・…っゃゅょッャュョ”’");
const wxString kNoLineEnd = wxString::FromUTF8("（「『【〈《〔“‘");

bool IsCjk(wxUniChar c)
{
    const wxUint32 v = c.GetValue();
    return (v >= 0x3000 && v <= 0x30FF) || (v >= 0x4E00 && v <= 0x9FFF) || (v >= 0xFF00 && v <= 0xFFEF);
}

class TextWrap : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "wrap");
        label = new wxStaticText(frame, wxID_ANY, "");
    }
    void TearDown() override
    {
        frame->Destroy();
        testsupport::Drain();
    }

    int Width(const wxString& text) const { return label->GetTextExtent(text).x; }

    // Checks the wrapped text against the original: only line breaks are added (a blank at a
    // break is dropped), each new break lies where the text may break and, with fits, every
    // line is within the width.
    void ExpectWrapped(const wxString& original, const wxString& wrapped, int width, bool fits)
    {
        size_t i = 0;
        for (size_t j = 0; j < wrapped.length(); ++j) {
            const wxUniChar w = wrapped[j];
            if (w == '\n' && (i >= original.length() || original[i] != '\n')) {
                ASSERT_LT(i, original.length()) << "a break at the end";
                ASSERT_GT(i, 0u) << "a break at the start";
                if (original[i] == ' ') {
                    while (i < original.length() && original[i] == ' ')
                        ++i;
                    continue;
                }
                const wxUniChar before = original[i - 1], after = original[i];
                EXPECT_TRUE(IsCjk(before) || IsCjk(after))
                    << "a break inside a Latin word: " << wrapped.Mid(j > 8 ? j - 8 : 0, 16).utf8_string();
                EXPECT_EQ(kNoLineStart.Find(after), wxNOT_FOUND)
                    << "a line begins with " << wxString(after).utf8_string() << " in\n" << wrapped.utf8_string();
                EXPECT_EQ(kNoLineEnd.Find(before), wxNOT_FOUND)
                    << "a line ends with " << wxString(before).utf8_string() << " in\n" << wrapped.utf8_string();
                continue;
            }
            ASSERT_LT(i, original.length()) << wrapped.utf8_string();
            ASSERT_EQ(w, original[i]) << "the text changed at " << j << ":\n" << wrapped.utf8_string();
            ++i;
        }
        EXPECT_EQ(i, original.length()) << "text lost:\n" << wrapped.utf8_string();
        if (fits)
            for (const wxString& line : wxSplit(wrapped, '\n', '\0'))
                EXPECT_LE(Width(line), width) << line.utf8_string();
    }

    wxFrame* frame = nullptr;
    wxStaticText* label = nullptr;
};

TEST_F(TextWrap, ChineseAndJapaneseBreakBetweenCharactersButNotAtTheirPunctuation)
{
    const struct {
        const char* what;
        const char* text;
        bool cjkOnly;  // no word of Latin letters, which may be wider than a line
    } cases[] = {
        {"Chinese with commas, stops and brackets",
         "请确认您的结果，然后点击“提交”。结果（包括系统信息）将被上传；您可以随时查看！是否继续？", true},
        {"Japanese with small kana and long vowels",
         "結果を送信すると、システム情報（バッテリー、ディスプレイ）も送られます。「送信」を押してください。"
         "ちょっと待ってね。データー・ファイルです…", true},
        {"runs of closing punctuation", "彼は「はい。」と言った。」」そして「（本当？）」と聞いた。", true},
        {"the text's own line breaks", "画面の明るさを測ります。\n明るさを「最大」にしてください。", true},
        {"Latin words between Chinese", "请访问 Sorvane 25 results server 网站，上传您的结果。", false},
    };
    const int glyph = Width(wxString::FromUTF8("中"));
    ASSERT_GT(glyph, 0);
    for (const auto& c : cases) {
        const wxString text = wxString::FromUTF8(c.text);
        // Every width from three to twenty characters: some break then falls before each mark.
        for (int characters = 3; characters <= 20; ++characters) {
            SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(characters) + " characters wide");
            const int width = characters * glyph + glyph / 2;
            const wxString wrapped = WrapText(label, text, width);
            // From five characters on, every run that may not be broken fits on a line.
            ExpectWrapped(text, wrapped, width, c.cjkOnly && characters >= 5);
            if (characters == 3)
                EXPECT_GT(wxSplit(wrapped, '\n', '\0').size(), 5u) << "the text did not wrap";
            if (HasFatalFailure())
                return;
        }
    }
}

TEST_F(TextWrap, LatinTextBreaksOnlyAtBlanksAndKeepsALongWordWhole)
{
    const wxString text = "Submit the results of this run to the results server https://results.sorvane.org/sorvane25/submit";
    const int width = Width("Submit the results");
    const wxString wrapped = WrapText(label, text, width);
    EXPECT_TRUE(wrapped.StartsWith("Submit the results\n")) << wrapped.utf8_string();
    EXPECT_TRUE(wrapped.EndsWith("\nhttps://results.sorvane.org/sorvane25/submit")) << wrapped.utf8_string();
    ExpectWrapped(text, wrapped, width, false);
}

}  // namespace
