#include "common/Xml2ErrorHandler.h"

#include "common/XmlText.h"

#include <wx/log.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// One fragment is formatted into this many characters; longer output is cut to one less.
constexpr size_t kFragmentSize = 5000;

// Appends one formatted fragment to the sink's pending text and logs the text once it ends a
// line. The message is passed as a "%s" argument, never used as a format itself.
void AppendFragment(wxString& pending, const char* format, va_list args)
{
    char buffer[kFragmentSize];
    const int written = std::vsnprintf(buffer, sizeof buffer, format, args);
    if (written < 0)
        return;
    pending += Utf8ToStringLenient(buffer, std::strlen(buffer));
    if (!pending.empty() && pending.Last() == '\n') {
        pending.RemoveLast();
        wxLogVerbose("%s", pending);
        pending.clear();
    }
}

}  // namespace

void Xml2ErrorHandler(void*, const char* format, ...)
{
    static wxString pending;
    va_list args;
    va_start(args, format);
    AppendFragment(pending, format, args);
    va_end(args);
}

void Xml2SchemaErrorHandler(void*, const char* format, ...)
{
    static wxString pending;
    va_list args;
    va_start(args, format);
    AppendFragment(pending, format, args);
    va_end(args);
}
