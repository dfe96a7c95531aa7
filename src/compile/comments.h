// SPDX-License-Identifier: MIT
// The comment files of a compile (copyright, prolog, epilog): text a
// coordinator keeps beside the control file, put into the list as comment
// lines. A line that does not begin with ";" gets ";S " in front (an empty
// one becomes ";S"), "####" becomes the year of the list, a UTF-8
// byte-order mark at the file's start is no part of its first line, and a
// Ctrl-Z ends the file, as an editor of the old platforms leaves it. Lines
// end at LF, a CR before it belonging to the line end, as the list tools
// read a list.
#ifndef ORVEK_COMPILE_COMMENTS_H
#define ORVEK_COMPILE_COMMENTS_H

#include <string>
#include <vector>

/// The lines of comment file `path` for a list of year `year`, without line
/// ends; false with the errno in `error` when it cannot be read.
bool readCommentFile(const std::string& path, int year, std::vector<std::string>& lines, int& error);

/// One line of such a file as it goes into the list.
std::string commentLine(const std::string& line, int year);

#endif
