#include "AutostartCommand.h"

#include <fstream>

namespace hostsim {

std::optional<std::vector<std::string>> AutostartCommand::FromEntry(const std::string& entryPath)
{
    std::ifstream in(entryPath);
    if (!in)
        return std::nullopt;
    std::string line;
    bool inEntry = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '[')
            inEntry = line == "[Desktop Entry]";
        else if (inEntry && line.rfind("Exec=", 0) == 0)
            return Parse(line.substr(5));
    }
    return std::nullopt;
}

std::optional<std::vector<std::string>> AutostartCommand::Parse(const std::string& exec)
{
    // First the string-value escapes of the file format ("\\" is one backslash, "\s" a blank).
    std::string value;
    for (size_t i = 0; i < exec.size(); ++i) {
        if (exec[i] != '\\' || i + 1 == exec.size()) {
            value += exec[i];
            continue;
        }
        const char next = exec[++i];
        switch (next) {
        case 's': value += ' '; break;
        case 'n': value += '\n'; break;
        case 't': value += '\t'; break;
        case 'r': value += '\r'; break;
        case '\\': value += '\\'; break;
        default: value += '\\'; value += next;
        }
    }
    // Then the Exec key's own quoting: words split at blanks, a quoted word taking "\"", "\`",
    // "\$" and "\\" for the character; "%%" outside field codes is a percent sign.
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == ' ' || c == '\t') {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else if (c == '"') {
            inWord = true;
            for (++i;; ++i) {
                if (i >= value.size())
                    return std::nullopt;  // an open quote
                if (value[i] == '"')
                    break;
                if (value[i] == '\\' && i + 1 < value.size() &&
                    (value[i + 1] == '"' || value[i + 1] == '`' || value[i + 1] == '$' || value[i + 1] == '\\'))
                    ++i;
                if (value[i] == '%' && i + 1 < value.size() && value[i + 1] == '%')
                    ++i;
                word += value[i];
            }
        } else if (c == '%') {
            if (i + 1 < value.size() && value[i + 1] == '%') {
                word += '%';
                inWord = true;
                ++i;
            } else {
                return std::nullopt;  // a field code: nothing to fill it with at log-in
            }
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    if (words.empty())
        return std::nullopt;
    return words;
}

}  // namespace hostsim
