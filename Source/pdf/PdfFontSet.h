#pragma once

#include <wx/string.h>

#include <map>
#include <string>
#include <vector>

typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _PangoFontMap PangoFontMap;
typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;

/// The font faces of one PDF document, registered from the install's font definition files.
///
/// A definition file is a small XML file of ours:
///   <pdf-font family="Noto Sans" weight="bold" file="/usr/share/fonts/.../NotoSans-Bold.ttf"/>
/// with an optional bold-file="..." that registers the family's bold face along with its
/// regular one. Relative file names are taken from the definition file's folder. The font
/// files go into a private fontconfig configuration shared by the process, so the report
/// never depends on which fonts the machine has installed. Text is measured with the same
/// pango font map that draws it, at 1 point = 1 unit and without hinting, so widths used in
/// layout are the widths drawn.
class PdfFontSet {
public:
    PdfFontSet();
    ~PdfFontSet();
    PdfFontSet(const PdfFontSet&) = delete;
    PdfFontSet& operator=(const PdfFontSet&) = delete;

    /// Registers the face that the definition file names under family and style ("", "B",
    /// "I", "BI"); false with a log line when the file or the font it names cannot be read.
    bool AddFont(const wxString& family, const wxString& style, const wxString& definitionFile);

    /// The registration key of a family and style: the family in lower case, then the style
    /// in upper case ("notosans" + "B").
    static std::string Key(const wxString& family, const wxString& style);

    /// True when a face is registered under the key.
    bool Has(const std::string& key) const;

    /// The advance width of the UTF-8 text in the face at the size (points); 0 for an
    /// unknown key.
    double TextWidth(const std::string& key, double size, const std::string& text) const;

    /// True when every font file behind the key can still be read; logs the first that
    /// cannot.
    bool FilesReadable(const std::string& key) const;

    /// A new pango layout of the key's face at the size, on a context of the private font
    /// map (the caller updates it for its cairo context); null for an unknown key.
    PangoLayout* CreateLayout(const std::string& key, double size) const;

    /// The private font map that draws every registered face.
    static PangoFontMap* FontMap();

private:
    struct Face {
        std::string family;
        bool bold = false;
        bool italic = false;
        std::string file;
    };
    // Adds the font file to the private configuration once per process.
    static bool AddFontFile(const std::string& file);
    // Adds the faces of every definition in the folder, for characters a face lacks.
    static void AddFallbackFaces(const wxString& folder);

    std::map<std::string, Face> faces_;
    PangoContext* context_ = nullptr;
    // Measuring layouts by face and size, reused for every width asked.
    mutable std::map<std::pair<std::string, double>, PangoLayout*> layouts_;
};
