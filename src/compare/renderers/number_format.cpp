#include "compare/renderers/number_format.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace strovane::compare {
namespace {

// Every form below fits: a fixed form is at most 16 digits before the point
// and 6 after; an exponent form "-1.234e+308".
constexpr std::size_t buffer_size = 48;

std::string formatted(double value, std::chars_format format, int precision) {
    char text[buffer_size];
    const auto written = std::to_chars(text, text + sizeof text, value, format, precision);
    // std::to_chars writes no terminating zero, so the returned end pointer bounds the string; a
    // text too long for the buffer becomes "?".
    return written.ec == std::errc{} ? std::string(text, written.ptr) : "?";
}

}  // namespace

std::string figure_text(double value) {
    const double magnitude = std::fabs(value);
    // Zero leaves first, since log10 below has no finite result for it; negative zero also reads
    // "0".
    if (value == 0.0) {
        return "0";
    }
    if (!std::isfinite(value) || magnitude >= 1e15 || magnitude < 1e-3) {
        return formatted(value, std::chars_format::general, 4);
    }
    if (magnitude >= 1e4) {
        return formatted(value, std::chars_format::fixed, 0);
    }
    // 550.533 has a log10 of about 2.74, floored to 2, so 3 - 2 = 1 decimal gives "550.5";
    // 0.569517 floors to -1 and gets 4 decimals, "0.5695".
    const int decimals = std::clamp(3 - static_cast<int>(std::floor(std::log10(magnitude))), 0, 6);
    std::string text = formatted(value, std::chars_format::fixed, decimals);
    // "110.0" reads as 110, "1.650" as 1.65.
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') {
            text.pop_back();
        }
    }
    return text;
}

std::string ratio_text(double ratio) {
    // Fixed notation of 1e300 would overrun the buffer and read "?", so huge ratios take the
    // general form, as do infinities and NaN.
    if (!std::isfinite(ratio) || std::fabs(ratio) >= 1e15) {
        return formatted(ratio, std::chars_format::general, 4);
    }
    return formatted(ratio, std::chars_format::fixed, 2);
}

std::string asked_ratio_text(double ratio) {
    std::string text = ratio_text(ratio);
    for (int digits = 3; digits <= 6 && std::abs(ratio - 1.0) < 0.01 &&
                         std::abs(std::strtod(text.c_str(), nullptr) - ratio) > 1e-9 * ratio;
         ++digits) {
        text = formatted(ratio, std::chars_format::fixed, digits);
    }
    return text;
}

std::string exact_text(double value) {
    char text[buffer_size];
    const auto written = std::to_chars(text, text + sizeof text, value);
    return written.ec == std::errc{} ? std::string(text, written.ptr) : "?";
}

}  // namespace strovane::compare
