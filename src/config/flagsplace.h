// SPDX-License-Identifier: MIT
// Where each flags statement stands in the legal-flags pattern text. The
// legal flags form one pattern, compiled once every file is read, so a name
// that breaks it would be found with no statement to name; these notes let
// the reader blame the statement that broke it. Nothing here reports: the
// patterns are tried quietly, and the caller reports at the places it is
// given. Only located runs keep these notes, and their new-handler ends the
// run when memory runs out (allocation.h), so nothing here needs a path
// for memory of its own.
#ifndef ORVEK_FLAGSPLACE_H
#define ORVEK_FLAGSPLACE_H

#include <cstddef>
#include <string>
#include <vector>

class FlagsPlaces {
public:
    /// A statement to blame: its place, and the pattern whose compile shows
    /// the fault there.
    struct Blame {
        const char* file;  // valid while the notes live
        unsigned long line;
        std::string pattern;
    };

    /// Notes that the statement at `file`:`line` appended the characters
    /// from `begin` to `end` of the pattern text (a "|" first unless they
    /// lead).
    void note(const char* file, unsigned long line, std::size_t begin, std::size_t end);

    /// `text` is the whole pattern text (its ")$" included) and does not
    /// compile. Fills `blamed` with the statement that broke it, with `text`
    /// as its pattern, and with `andLater`, each later statement whose names
    /// do not compile on their own, with those names as a pattern. Left
    /// empty when no statement can be named.
    void blame(const std::string& text, bool andLater, std::vector<Blame>& blamed) const;

private:
    struct Statement {
        std::string file;
        unsigned long line = 0;
        std::size_t begin = 0, end = 0;
    };

    std::size_t breaking(const std::string& text) const;
    bool soFarCompiles(const std::string& text, std::size_t k) const;
    std::string alone(const std::string& text, std::size_t k) const;

    std::vector<Statement> statements;
};

#endif
