// Text for a terminal in pieces: a piece ends between two characters, so that
// a console given it piece by piece (or a name cut short) never shows half a
// character. The byte patterns are UTF-8's, RFC 3629 section 3.

#include <gtest/gtest.h>

#include <string>

#include "platform/terminal.hpp"

namespace strovane {
namespace {

TEST(TerminalText, APieceEndsBeforeACharacterWhoseLastBytesAreStillToCome) {
    struct piece_case {
        const char* what;
        std::string text;
        std::size_t whole;
    };
    const piece_case cases[] = {
        {"nothing", "", 0},
        {"ASCII", "abc", 3},
        {"a two-byte character, whole", "a\xc3\xa9", 3},
        {"its first byte alone", "a\xc3", 1},
        {"a three-byte character, whole", "\xe6\xb8\xac", 3},
        {"two of its three bytes", "ab\xe6\xb8", 2},
        {"one of its three bytes", "ab\xe6", 2},
        {"a four-byte character, whole", "\xf0\x9f\x98\x80", 4},
        {"three of its four bytes", "\xf0\x9f\x98", 0},
        {"a stray continuation byte counts as its own", "a\x80", 2},
        {"a continuation byte too many", "\xc3\xa9\xa9", 3},
        {"a byte that starts no character", "a\xff", 2},
        {"a cut after a whole character and before another", "\xd0\xb4\xd0", 2},
    };
    for (const piece_case& example : cases) {
        EXPECT_EQ(whole_characters(example.text.data(), example.text.size()), example.whole) << example.what;
    }
}

TEST(TerminalText, ALongNameIsCutBetweenCharacters) {
    struct cut_case {
        const char* what;
        std::string text;
        std::size_t limit;
        std::string shown;
    };
    const std::string a399(399, 'a');
    const cut_case cases[] = {
        {"a two-byte character across the limit", a399 + "\xc3\xa9.txt", 400, a399 + "..."},
        {"a two-byte character just within it", a399 + "\xc3\xa9.txt", 401, a399 + "\xc3\xa9..."},
        {"a three-byte character across it", "ab\xe6\xb8\xac", 4, "ab..."},
        {"a C1 control across it, escaped whole or not at all", "ab\xc2\x9b", 3, "ab..."},
        {"no cut", "ab\xe6\xb8\xac", 5, "ab\xe6\xb8\xac"},
    };
    for (const cut_case& example : cases) {
        EXPECT_EQ(terminal_safe(example.text, example.limit), example.shown) << example.what;
    }
}

}  // namespace
}  // namespace strovane
