/*
 * Registers font files named by XML definition files into one process-wide private fontconfig
 * configuration, and measures text in the faces registered under family-and-style keys. The shared
 * registry pairs that configuration with one pango font map, and every PdfFontSet builds its
 * unhinted context on that map. AddFont reads a definition, adds its font file (and any bold
 * companion) once per process, stores the face under its key, then pulls in every other definition
 * of the same folder as a fallback. TextWidth and CreateLayout only find faces that AddFont has
 * stored in this set.
 */
#include "pdf/PdfFontSet.h"

#include "common/Xml2Document.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <set>
#include <unistd.h>

namespace {

// The process-wide state: the private configuration, the font map bound to it, and the paths
// already added to it, which only grow.
struct FontRegistry {
    FcConfig* config = nullptr;
    PangoFontMap* fontMap = nullptr;
    std::set<std::string> files;
};

// One private configuration for the process: it holds only the fonts that definition files
// named, and one font map over it keeps pango's font cache across documents.
FontRegistry& Registry()
{
    // A static local's initializer runs once, on first use. The map is bound to the configuration
    // only when it is fontconfig-based.
    static FontRegistry registry = [] {
        FontRegistry r;
        r.config = FcConfigCreate();
        r.fontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        if (r.fontMap != nullptr && PANGO_IS_FC_FONT_MAP(r.fontMap))
            pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(r.fontMap), r.config);
        return r;
    }();
    return registry;
}

std::string ToUtf8(const wxString& text)
{
    const wxScopedCharBuffer buffer = text.utf8_str();
    return std::string(buffer.data(), buffer.length());
}

}  // namespace

PdfFontSet::PdfFontSet()
{
    // Hint metrics and hint style are off, so widths are not snapped to a device grid and measured
    // widths match drawn ones.
    context_ = pango_font_map_create_context(FontMap());
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context_, options);
    cairo_font_options_destroy(options);
}

PdfFontSet::~PdfFontSet()
{
    // Cached layouts are released before the context they were made on.
    for (auto& entry : layouts_)
        if (entry.second != nullptr)
            g_object_unref(entry.second);
    g_object_unref(context_);
}

PangoFontMap* PdfFontSet::FontMap()
{
    return Registry().fontMap;
}

bool PdfFontSet::AddFontFile(const std::string& file)
{
    FontRegistry& registry = Registry();
    // A path added before counts as success without touching fontconfig again.
    if (registry.files.count(file) != 0)
        return true;
    // On failure nothing is recorded, so a later call with the same path tries again.
    if (access(file.c_str(), R_OK) != 0
        || !FcConfigAppFontAddFile(registry.config, reinterpret_cast<const FcChar8*>(file.c_str())))
        return false;
    registry.files.insert(file);
    // Tells the font map that its configuration changed, so the newly added file becomes visible
    // to it.
    pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(registry.fontMap));
    return true;
}

void PdfFontSet::AddFallbackFaces(const wxString& folder)
{
    // Text in one face may hold characters that only another face of the install has (a
    // Japanese machine name in an English report): every face that the folder's definitions
    // name joins the private configuration, where pango finds it for those characters.
    static std::set<std::string> done;
    // Each folder, keyed by its UTF-8 path, is scanned once per process, whatever the outcome of
    // that scan.
    const wxScopedCharBuffer key = folder.utf8_str();
    if (!done.insert(std::string(key.data(), key.length())).second)
        return;
    wxArrayString files;
    wxDir::GetAllFiles(folder, &files, "*.xml", wxDIR_FILES);
    for (const wxString& file : files) {
        Xml2Document definition;
        // Unreadable files and roots other than pdf-font are skipped silently. The results of
        // AddFontFile are ignored here.
        if (!definition.LoadFromFile(wxFileName(file)) || definition.GetRootNode().GetName() != "pdf-font")
            continue;
        for (const char* attribute : {"file", "bold-file"}) {
            const wxString name = definition.GetRootNode().GetAttribute(attribute);
            if (name.empty())
                continue;
            wxFileName path(name);
            if (path.IsRelative())
                path.MakeAbsolute(folder);
            AddFontFile(ToUtf8(path.GetFullPath()));
        }
    }
}

std::string PdfFontSet::Key(const wxString& family, const wxString& style)
{
    // Family "Noto Sans" with style "b" gives "noto sansB": spaces stay, only the case changes.
    return ToUtf8(family.Lower() + style.Upper());
}

bool PdfFontSet::AddFont(const wxString& family, const wxString& style, const wxString& definitionFile)
{
    Xml2Document definition;
    const wxFileName defName(definitionFile);
    if (!defName.FileExists() || !definition.LoadFromFile(defName) || !definition.GetRootNode().IsOk()
        || definition.GetRootNode().GetName() != "pdf-font") {
        wxLogError("%s: Cannot read the font definition %s", "PdfFontSet::AddFont", definitionFile);
        return false;
    }
    const Xml2Node root = definition.GetRootNode();
    // Relative names are taken from the definition file's own folder, not from the working
    // directory.
    auto resolve = [&defName](const wxString& name) {
        wxFileName file(name);
        if (file.IsRelative())
            file.MakeAbsolute(defName.GetPath());
        return ToUtf8(file.GetFullPath());
    };

    Face face;
    face.family = ToUtf8(root.GetAttribute("family"));
    // The face is bold from either source: weight="bold" in the definition or a "B" in the
    // requested style, in either case.
    face.bold = root.GetAttribute("weight") == "bold" || style.Upper().Contains("B");
    face.italic = style.Upper().Contains("I");
    face.file = resolve(root.GetAttribute("file"));
    // Nothing is stored when the family is empty or the font file cannot be added.
    if (face.family.empty() || !AddFontFile(face.file)) {
        wxLogError("%s: Cannot use the font %s named by %s", "PdfFontSet::AddFont",
                   wxString::FromUTF8(face.file.c_str()), definitionFile);
        return false;
    }
    // A second AddFont with the same family and style replaces the earlier face.
    faces_[Key(family, style)] = face;
    AddFallbackFaces(defName.GetPath());

    // A definition may bring its family's bold face along with the regular one.
    const wxString boldFile = root.GetAttribute("bold-file");
    // A failed bold file is logged but does not fail AddFont. The bold face is stored under the
    // style with "B" appended: "" becomes "B", "I" becomes "IB".
    if (!boldFile.empty() && !style.Upper().Contains("B")) {
        Face bold = face;
        bold.bold = true;
        bold.file = resolve(boldFile);
        if (AddFontFile(bold.file))
            faces_[Key(family, style + "B")] = bold;
        else
            wxLogError("%s: Cannot use the font %s named by %s", "PdfFontSet::AddFont",
                       wxString::FromUTF8(bold.file.c_str()), definitionFile);
    }
    return true;
}

bool PdfFontSet::Has(const std::string& key) const
{
    return faces_.count(key) != 0;
}

bool PdfFontSet::FilesReadable(const std::string& key) const
{
    const auto face = faces_.find(key);
    if (face == faces_.end())
        return false;
    // Checked on every call, because a file may disappear after it was registered.
    if (access(face->second.file.c_str(), R_OK) == 0)
        return true;
    wxLogError("%s: The font file %s is gone", "PdfFontSet::FilesReadable",
               wxString::FromUTF8(face->second.file.c_str()));
    return false;
}

PangoLayout* PdfFontSet::CreateLayout(const std::string& key, double size) const
{
    const auto found = faces_.find(key);
    if (found == faces_.end())
        return nullptr;
    // The caller owns the returned layout.
    PangoLayout* layout = pango_layout_new(context_);
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, found->second.family.c_str());
    pango_font_description_set_weight(description, found->second.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(description, found->second.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // Pango units: size 10 gives 10 × 1024 = 10240.
    pango_font_description_set_absolute_size(description, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    return layout;
}

double PdfFontSet::TextWidth(const std::string& key, double size, const std::string& text) const
{
    if (text.empty())
        return 0.0;
    // The entry is created as null on first sight of a (key, size) pair. It stays null for an
    // unknown key, so every later call retries CreateLayout.
    PangoLayout*& layout = layouts_[{key, size}];
    if (layout == nullptr)
        layout = CreateLayout(key, size);
    if (layout == nullptr)
        return 0.0;
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    // The logical width comes back in pango units, so 10240 becomes 10 points.
    return static_cast<double>(logical.width) / PANGO_SCALE;
}
