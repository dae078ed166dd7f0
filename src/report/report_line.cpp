#include "report/report_line.hpp"

#include <charconv>
#include <cmath>
#include <cstring>

namespace strovane {

void write_piece(std::ostream& sink, const char* text) {
    sink.write(text, static_cast<std::streamsize>(std::strlen(text)));
}

// The general notation with six significant digits, written through
// to_chars so that every platform's C library gives the same text (some
// print three exponent digits, some print "-nan").
void write_piece(std::ostream& sink, double value) {
    if (std::isnan(value)) {
        sink.write("nan", 3);
        return;
    }
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
    sink.write(text, written.ptr - text);
}

void write_piece(std::ostream& sink, int value) {
    char text[16];
    const auto written = std::to_chars(text, text + sizeof text, value);
    sink.write(text, written.ptr - text);
}

void end_of_line(std::ostream& sink) {
    sink.put('\n');
    sink.flush();
}

}  // namespace strovane
