/*
 * Converts the text with the given conversion and writes its bytes; empty text succeeds without
 * writing anything.
 */
#include "database/WriteStringToFile.h"

bool WriteStringToFile(wxFile& file, const wxString& text, const wxMBConv& conv)
{
    if (text.empty())
        return true;
    const wxScopedCharBuffer bytes = text.mb_str(conv);
    if (bytes.length() == 0)
        return false;  // nothing convertible
    return file.Write(bytes.data(), bytes.length()) == bytes.length();
}
