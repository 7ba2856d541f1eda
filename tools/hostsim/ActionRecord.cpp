/*
 * Reads the action record in steps. offset_ holds the byte position just after the last whole line
 * already returned. ReadNew parses the lines from there and moves offset_ past each one. SkipToEnd
 * sets offset_ to the file's current size, so nothing written earlier is ever returned. Parse
 * splits one line into its fields at the tabs.
 */
#include "ActionRecord.h"

#include <fstream>
#include <sys/stat.h>

namespace hostsim {

std::vector<ActionRecord::Line> ActionRecord::ReadNew()
{
    std::vector<Line> lines;
    std::ifstream in(path_, std::ios::binary);
    if (!in)
        return lines;
    in.seekg(static_cast<std::streamoff>(offset_));
    std::string text;
    while (std::getline(in, text)) {
        // getline sets eof when the file ends without a line feed, so the partial line is not
        // counted and offset_ stays at its start; the next call reads it again from there.
        if (in.eof())
            break;  // no line feed yet: read it whole next time
        // The +1 counts the line feed that getline dropped, so offset_ stays an exact byte
        // position in the file.
        offset_ += text.size() + 1;
        lines.push_back(Parse(text));
    }
    return lines;
}

void ActionRecord::SkipToEnd()
{
    struct stat info {};
    // When stat fails, for example because the file does not exist yet, reading starts from byte
    // 0.
    offset_ = stat(path_.c_str(), &info) == 0 ? static_cast<uint64_t>(info.st_size) : 0;
}

ActionRecord::Line ActionRecord::Parse(const std::string& text)
{
    Line line;
    line.text = text;
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = text.find('\t', start);
        fields.push_back(text.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            break;
        start = tab + 1;
    }
    // For example, "12:00\tlock\ta\tb" gives time "12:00", action "lock" and arguments {"a", "b"};
    // a line with no tab becomes the action alone.
    if (fields.size() >= 2) {
        line.time = fields[0];
        line.action = fields[1];
        line.arguments.assign(fields.begin() + 2, fields.end());
    } else {
        line.action = fields[0];
    }
    return line;
}

}  // namespace hostsim
