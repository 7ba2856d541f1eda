#pragma once

// The sinks through which libxml2 reports its messages. libxml2 hands a message over in
// fragments; each sink gathers them and logs one verbose line per completed line.

/// libxml2's generic error function (parser, XPath, tree and canonicalisation messages).
void Xml2ErrorHandler(void* context, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

/// The error and warning function of schema parsing and schema validation.
void Xml2SchemaErrorHandler(void* context, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
