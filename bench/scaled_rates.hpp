#pragma once

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>

namespace strovane::bench {

// A results file's text with each rate ("N Files/sec.", "N Millions",
// "N MB/sec.") times `factor`, written as the benchmark writes it (six
// significant digits): runs made from a real one for records and fleets.
inline std::string scaled_rates(const std::string& text, double factor) {
    static const std::regex rate("([0-9][0-9.e+-]*) (Files/sec|Millions|MB/sec)");
    std::string result;
    auto at = text.cbegin();
    for (std::sregex_iterator match(text.begin(), text.end(), rate), end; match != end; ++match) {
        result.append(at, (*match)[1].first);
        char number[32];
        std::snprintf(number, sizeof number, "%.6g", std::strtod((*match)[1].str().c_str(), nullptr) * factor);
        result += number;
        at = (*match)[1].second;
    }
    result.append(at, text.cend());
    return result;
}

}  // namespace strovane::bench
