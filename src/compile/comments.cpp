// SPDX-License-Identifier: MIT
// The comment files of a compile; see comments.h.
#include "compile/comments.h"

#include "check/today.h"
#include "list/reader.h"

std::string commentLine(const std::string& line, int year) {
    std::string out = line.empty() ? ";S" : line[0] == ';' ? line : ";S " + line;
    std::string digits = std::to_string(year);
    // The search resumes behind the digits just written, however many there are: with year 2024,
    // "########" becomes "20242024".
    for (std::size_t at = out.find("####"); at != std::string::npos; at = out.find("####", at + digits.size()))
        out.replace(at, 4, digits);
    return out;
}

bool readCommentFile(const std::string& path, int year, std::vector<std::string>& lines, int& error) {
    ListReader reader;
    if (!reader.open(path.c_str(), error)) return false;
    Line line;
    Pull p;
    bool first = true;
    while ((p = reader.next(line)) == Pull::line) {
        std::string text(line.data, line.size);
        // The mark has to go before commentLine looks at the first character: left in place, it
        // would hide a leading ";" and the line would get ";S " in front. A line shorter than the
        // mark compares unequal.
        if (first && text.compare(0, today::byteOrderMarkLength, today::byteOrderMark) == 0)
            text.erase(0, today::byteOrderMarkLength);
        first = false;
        lines.push_back(commentLine(text, year));
    }
    if (p == Pull::failed) {
        // Lines read before the failure stay in `lines`.
        error = reader.error();
        return false;
    }
    return true;
}
