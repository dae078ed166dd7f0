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

// What would act on a terminal, or show nothing and still change what is
// read, is written as its bytes; any other character as it is.
TEST(TerminalText, ControlsAndInvisibleCharactersAreShownAsTheirBytes) {
    struct shown_case {
        const char* what;
        std::string text;
        std::string shown;
    };
    const shown_case cases[] = {
        {"an escape sequence", "a\x1b[2Jb", "a\\x1b[2Jb"},
        {"a C1 control",
         "a\xc2\x9b"
         "b",
         "a\\xc2\\x9bb"},
        {"a byte order mark", "\xef\xbb\xbfQuarnel", "\\xef\\xbb\\xbfQuarnel"},
        {"a zero-width space",
         "a\xe2\x80\x8b"
         "b",
         "a\\xe2\\x80\\x8bb"},
        {"a right-to-left override",
         "a\xe2\x80\xae"
         "txt.exe",
         "a\\xe2\\x80\\xaetxt.exe"},
        {"a first-strong isolate",
         "a\xe2\x81\xa8"
         "b",
         "a\\xe2\\x81\\xa8"
         "b"},
        {"a soft hyphen",
         "a\xc2\xad"
         "b",
         "a\\xc2\\xad"
         "b"},
        {"letters of other scripts", "\xc3\xa9t\xc3\xa9 \xe6\xb8\xac \xd0\xb4",
         "\xc3\xa9t\xc3\xa9 \xe6\xb8\xac \xd0\xb4"},
        {"a non-breaking space and an en dash",
         "a\xc2\xa0"
         "b\xe2\x80\x93",
         "a\xc2\xa0"
         "b\xe2\x80\x93"},
    };
    for (const shown_case& example : cases) {
        EXPECT_EQ(terminal_safe(example.text), example.shown) << example.what;
    }
}

// The columns a label takes in the console table. Expected widths from
// Python 3.11's unicodedata (Unicode 14): east_asian_width W or F counts
// two, a combining mark (combining() non-zero) or a format character (Cf)
// none, any other character one.
TEST(TerminalText, WideCharactersTakeTwoColumnsAndCombiningMarksNone) {
    struct width_case {
        std::string text;
        std::size_t columns;
    };
    const width_case cases[] = {
        {"ab", 2},
        {"donn\xc3\xa9"
         "es-\xe6\xb8\xac\xe8\xa9\xa6",
         12},                                         // données-測試
        {"\xd0\xb4\xd0\xb8\xd1\x81\xd0\xba", 4},      // диск
        {"e\xcc\x81t\xc3\xa9", 3},                    // été, the first é combined
        {"\xef\xbc\xa1\xef\xbc\xa2", 4},              // ＡＢ, full width
        {"\xed\x95\x9c\xea\xb5\xad\xec\x96\xb4", 6},  // 한국어
        {"\xf0\x9f\x98\x80x", 3},                     // an emoji and x
        {"\xe2\x80\x8btab", 3},                       // a zero-width space first
        {"a\xff", 2},                                 // a byte that is no UTF-8
    };
    for (const width_case& example : cases) {
        EXPECT_EQ(display_width(example.text), example.columns) << example.text;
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
