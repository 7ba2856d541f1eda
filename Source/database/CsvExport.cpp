#include "database/CsvExport.h"

#include "common/SystemUtils.h"
#include "common/Xml2Document.h"
#include "database/Measure.h"
#include "database/Project.h"
#include "database/TableQuery.h"

#include <wx/file.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/log.h>
#include <wx/wfstream.h>

#include <cerrno>

namespace {

wxString FromUtf8(const char* text)
{
    return text ? wxString::FromUTF8(text) : wxString();
}

// One cell as it stands in a line: quoted when a reader would otherwise split it or lose a
// quote (a comma, a double quote or a line break in it), with its double quotes doubled.
wxString Cell(const wxString& text)
{
    if (text.find_first_of(",\"\r\n") == wxString::npos)
        return text;
    wxString quoted = text;
    quoted.Replace("\"", "\"\"");
    return "\"" + quoted + "\"";
}

void EnsurePngHandler()
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
}

// Saves the screenshot (an image document) as the first free "error%03d.png" of the folder and
// gives that file name. 0; 1 when the text is no valid image; 2 when it cannot be saved.
int SaveScreenshot(const wxString& xml, const wxString& folder, wxString& fileName)
{
    Xml2Document document;
    if (!document.LoadFromString(xml))
        return 1;
    const wxImage image = document.ToImage();
    if (!image.IsOk())
        return 1;
    EnsurePngHandler();
    for (int number = 1;; ++number) {
        const wxString name = wxString::Format("error%03d.png", number);
        const wxString path = folder.empty() ? name : wxFileName(folder, name).GetFullPath();
        if (wxFileName::Exists(path, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW))
            continue;
        // Created exclusively: a name taken meanwhile is passed over, never overwritten.
        wxFile file;
        bool created;
        int error;
        {
            wxLogNull quiet;
            created = file.Create(path, false);
            error = wxSysErrorCode();
        }
        if (!created) {
            if (error == EEXIST)
                continue;
            wxLogWarning("DumpTableToCsv: cannot create '%s'", path);
            return 2;
        }
        bool saved;
        {
            wxFileOutputStream stream(file);
            saved = image.SaveFile(stream, wxBITMAP_TYPE_PNG) && stream.IsOk();
        }
        file.Close();
        if (!saved) {
            wxRemoveFile(path);
            wxLogWarning("DumpTableToCsv: cannot save '%s'", path);
            return 2;
        }
        fileName = name;
        return 0;
    }
}

// The row as one CSV line with its "\r\n", into line; 0 or the callbacks' failure answer.
int FormatRow(const CsvTarget& target, int columns, char** values, char** names, wxString& line)
{
    line.clear();
    for (int i = 0; i < columns; ++i) {
        wxString value = FromUtf8(values[i]);
        if (value.empty()) {
            // A row without a screen capture is written like any other NULL cell.
            value = "NULL";
        } else if (FromUtf8(names[i]) == "screenshot") {
            wxString fileName;
            const int rc = SaveScreenshot(value, target.imageFolder, fileName);
            if (rc != 0)
                return rc;
            value = fileName;
        }
        if (i > 0)
            line += ",";
        line += Cell(value);
    }
    line += "\r\n";
    return 0;
}

// The table name as an SQL identifier, when the database holds such a table or view.
bool QuotedTableName(const wxString& table, wxString& quoted)
{
    if (TableQuery::Int("SELECT COUNT(*) FROM sqlite_master WHERE type IN ('table', 'view') AND name = ?1",
                        {table}) < 1)
        return false;
    wxString name = table;
    name.Replace("\"", "\"\"");
    quoted = "\"" + name + "\"";
    return true;
}

}  // namespace

int CsvHeaderCallback(void* context, int columns, char** /*values*/, char** names)
{
    wxString& header = *static_cast<wxString*>(context);
    header.clear();
    for (int i = 0; i < columns; ++i) {
        const wxString name = FromUtf8(names[i]);
        if (i > 0)
            header += ",";
        header += name.empty() ? wxString("NULL") : Cell(name);
    }
    header += "\r\n";
    return 0;
}

int CsvRowToFileCallback(void* context, int columns, char** values, char** names)
{
    const CsvTarget& target = *static_cast<CsvTarget*>(context);
    if (!target.file || !target.file->IsOpened())
        return -1;
    wxString line;
    const int rc = FormatRow(target, columns, values, names, line);
    if (rc != 0)
        return rc;
    const wxScopedCharBuffer bytes = line.utf8_str();
    return target.file->Write(bytes.data(), bytes.length()) == bytes.length() ? 0 : -1;
}

int CsvRowToStringCallback(void* context, int columns, char** values, char** names)
{
    const CsvTarget& target = *static_cast<CsvTarget*>(context);
    if (!target.text)
        return -1;
    wxString line;
    const int rc = FormatRow(target, columns, values, names, line);
    if (rc != 0)
        return rc;
    *target.text += line;
    return 0;
}

int DumpTableToCsv(const wxString& table, wxFFile& file, const wxString& filter,
                   std::initializer_list<SqlParam> params)
{
    wxString from;
    if (!QuotedTableName(table, from))
        return -1;
    wxString header;
    if (SqlStatement::Exec("SELECT * FROM " + from + " LIMIT 1", {}, CsvHeaderCallback, &header) != 0)
        return -1;

    wxString sql = "SELECT * FROM " + from;
    if (!filter.empty())
        sql += " WHERE " + filter;
    if (header.Contains("timestamp"))
        sql += " ORDER By timestamp";

    if (file.IsOpened() && !header.empty()) {
        const wxScopedCharBuffer bytes = header.utf8_str();
        file.Write(bytes.data(), bytes.length());
    }
    // The screenshots go beside the file, whatever the working directory is.
    CsvTarget target;
    target.file = &file;
    target.imageFolder = wxFileName(file.GetName()).GetPath();
    return SqlStatement::Exec(sql, params, CsvRowToFileCallback, &target) == 0 ? 0 : -2;
}

int DumpProjectErrorsToCsv(const wxString& logFolder, int32_t projectId)
{
    // The project's name comes from the user; as a folder name it must neither reach another
    // folder nor stand for this one or its parent.
    wxString name = RemoveForbiddenChars(Project::GetName(projectId));
    if (name.empty() || name == "." || name == "..")
        name = wxString::Format("%d", static_cast<int>(projectId));
    const wxString folder = wxFileName(logFolder, name).GetFullPath();
    if (!wxFileName::DirExists(folder) && !wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL))
        return -3;
    wxFFile file(wxFileName(folder, "errors.csv").GetFullPath(), "wb");
    if (!file.IsOpened())
        return -3;
    return DumpTableToCsv("errors", file, "project_id = ?1", {projectId});
}

wxString Measure::QueryCsv(const wxString& sql)
{
    wxString text;
    CsvTarget target;
    target.text = &text;
    SqlStatement::Exec(sql, {}, CsvRowToStringCallback, &target);
    return text;
}
