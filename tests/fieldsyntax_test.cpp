// SPDX-License-Identifier: MIT
// The table-driven field syntax must answer exactly as the field patterns it
// stands in for: every text up to three characters over an alphabet that
// reaches each class boundary, the keywords and their near misses, and long
// random texts.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Orvek.h"
#include "check/fieldsyntax.h"
#include "check/fieldtext.h"
#include "check/today.h"
#include "regexp.h"

namespace {

struct Check {
    const char* name;
    bool (*fast)(const char*);
    const RegExp* pattern;
};

const Check checks[] = {
    {"prefix", fieldsyntax::prefix, &possiblePrefixes},
    {"digits", fieldsyntax::digits, &rdigs},
    {"name", fieldsyntax::name, &rname},
    {"sysop", fieldsyntax::name, &rsysop},
    {"flag", fieldsyntax::flag, &rflag},
    {"phone", fieldsyntax::phone, &rphone},
};

void expectSame(const std::string& text) {
    for (const Check& c : checks) {
        ASSERT_EQ(c.fast(text.c_str()), c.pattern->test(text.c_str()) != 0) << c.name << " on \"" << text << "\"";
    }
}

// Each class's members and its neighbours: the ends of the digit and letter
// ranges and the characters around them, the flag punctuation and characters
// that are not, the blank, a tab, a high byte.
const std::string alphabet = "09/:az`{AZ@[#!_.-+ \t\xe9U";

TEST(FieldSyntax, AnswersAsThePatternsOnEveryShortText) {
    expectSame("");
    for (char a : alphabet) {
        expectSame(std::string(1, a));
        for (char b : alphabet) {
            expectSame(std::string{a, b});
            for (char c : alphabet) expectSame(std::string{a, b, c});
        }
    }
}

TEST(FieldSyntax, AnswersAsThePatternsOnKeywordsAndTheirNearMisses) {
    const char* const words[] = {"Zone", "Region", "Host", "Hub", "Hold", "Down", "Pvt", "-Unpublished-", "Point"};
    for (std::string w : words) {
        expectSame(w);
        for (size_t i = 0; i <= w.size(); ++i) {
            expectSame(w.substr(0, i));
            expectSame(w.substr(i));
            for (char c : alphabet) {
                std::string changed = w;
                if (i < w.size()) changed[i] = c;
                else changed += c;
                expectSame(changed);
            }
        }
    }
}

TEST(FieldSyntax, AnswersAsThePatternsOnLongRandomTexts) {
    std::mt19937 random(42);
    std::uniform_int_distribution<size_t> length(1, 198), pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> kind(0, 3);
    const std::string classes[] = {"0123456789", "0123456789-", "0123456789abcXYZ#!:@_.-", alphabet};
    for (int draw = 0; draw < 20000; ++draw) {
        const std::string& from = classes[kind(random)];
        std::uniform_int_distribution<size_t> in(0, from.size() - 1);
        std::string text;
        for (size_t n = length(random); n > 0; --n) text += from[in(random)];
        if (draw % 7 == 0) text[in(random) % text.size()] = alphabet[pick(random)];  // one odd character
        expectSame(text);
    }
}

// The classes the split gathers stand in for the name and flag patterns and
// for today's printable test: each byte alone and inside a field, random
// fields, and a text longer than a read, whose field is cut (the classes
// then are those of the part kept).
void expectClassesAnswer(const std::string& line) {
    SCOPED_TRACE(line);
    char spare[fieldBufferSize + 1];
    fieldtext::LineFields fields(line.c_str());
    do {
        std::size_t n;
        unsigned classes;
        char* field = fields.next(spare, n, classes);
        std::string withU = "U";  // appended, not "U" + field: GCC 12 at -O3 warns of an overlap it imagines
        withU += field;
        ASSERT_EQ(n > 0 && (classes & fieldtext::fieldBlank) == 0, rname.test(field) != 0) << field;
        ASSERT_EQ((classes & fieldtext::notFlagChar) == 0, rflag.test(withU.c_str()) != 0) << field;
        ASSERT_EQ(fieldtext::printableField(n, classes), today::printable(field)) << field;
    } while (fields.more());
}

TEST(FieldSyntax, TheSplitsClassesAnswerAsThePatterns) {
    for (int b = 1; b < 256; ++b) {
        std::string c(1, static_cast<char>(b));
        expectClassesAnswer(c + ",a" + c + "z,x\n");
    }
    std::mt19937 random(7);
    std::uniform_int_distribution<size_t> length(0, 12), pick(0, alphabet.size() - 1);
    for (int draw = 0; draw < 5000; ++draw) {
        std::string line;
        for (int f = 0; f < 8; ++f) {
            for (size_t n = length(random); n > 0; --n) line += alphabet[pick(random)];
            line += ',';
        }
        expectClassesAnswer(line + "\n");
    }
    std::string longField(fieldBufferSize - 2, 'a');
    expectClassesAnswer(",," + longField + " b,c" + std::string(lineBufferSize, 'x'));
    expectClassesAnswer(",," + longField.substr(1) + " b,c" + std::string(lineBufferSize, 'x'));
}

}  // namespace
