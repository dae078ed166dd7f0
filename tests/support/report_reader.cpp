/*
 * Matches a report against line patterns and collects the numbers in it. split_lines cuts the
 * text, and take hands out the lines one at a time for line, rest_of_line, thread_blocks and
 * expect_end, so they all move the same position forward and nothing is read twice. match compares
 * one line with one pattern and leans on number_at and digits_at for the two placeholders. An
 * accepted early end must be announced with accept_early_end before the lines run out, or the
 * missing line counts as a failure.
 */
#include "report_reader.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace strovane::test_support {
namespace {

// Added to a last line that lacks its newline, so that an ordinary pattern no longer matches it.
// accept_early_end finds the cut-off line by the same mark.
const std::string no_end_of_line = "<no end of line>";

struct matched_line {
    bool ok = false;
    int thread = -1;
    std::vector<double> numbers;
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::size_t digits_at(const std::string& text, std::size_t at) {
    std::size_t end = at;
    while (end < text.size() && is_digit(text[end])) {
        ++end;
    }
    return end - at;
}

// Length of a number in the report's format at `at` (0 when there is none):
// an optional "-", then "inf", "nan", or digits with an optional fraction and
// an optional exponent of two or three digits.
std::size_t number_at(const std::string& text, std::size_t at) {
    std::size_t end = at;
    if (end < text.size() && text[end] == '-') {
        ++end;
    }
    // `end` is at most the length of the text here, which compare requires; at the very end it
    // compares an empty piece and finds no match. For "-inf" the length returned is 4, sign
    // included.
    if (text.compare(end, 3, "inf") == 0 || text.compare(end, 3, "nan") == 0) {
        return end + 3 - at;
    }
    const std::size_t whole = digits_at(text, end);
    if (whole == 0) {
        return 0;
    }
    end += whole;
    if (end < text.size() && text[end] == '.') {
        // A point must have digits after it: "12." is no number at all, not the number 12 with a
        // point left over.
        const std::size_t fraction = digits_at(text, end + 1);
        if (fraction == 0) {
            return 0;
        }
        end += 1 + fraction;
    }
    // For "1.5e+06" the whole part, fraction and exponent add up to 7 characters. "1e+5" is
    // refused because its exponent has one digit. An "e" without a sign is left for the pattern to
    // match.
    if (end + 1 < text.size() && text[end] == 'e' && (text[end + 1] == '+' || text[end + 1] == '-')) {
        const std::size_t exponent = digits_at(text, end + 2);
        if (exponent < 2 || exponent > 3) {
            return 0;
        }
        end += 2 + exponent;
    }
    return end - at;
}

matched_line match(const std::string& pattern, const std::string& line) {
    matched_line result;
    std::size_t at = 0;
    for (const char c : pattern) {
        if (c == '#') {
            const std::size_t length = number_at(line, at);
            if (length == 0) {
                return {};
            }
            result.numbers.push_back(std::stod(line.substr(at, length)));
            at += length;
        } else if (c == '~') {
            const std::size_t length = digits_at(line, at);
            if (length == 0) {
                return {};
            }
            result.thread = std::stoi(line.substr(at, length));
            at += length;
        } else if (at < line.size() && line[at] == c) {
            ++at;
        } else {
            return {};
        }
    }
    // Text left over after the pattern makes the match fail, but the numbers found so far are
    // kept. A caller that needs to know about the match must look at `ok`, not at the count of
    // numbers.
    result.ok = at == line.size();
    return result;
}

// Puts the thread number into the later lines of a block, so that they match only if they name the
// same thread as its first line.
std::string with_thread(std::string pattern, int thread) {
    for (std::size_t at = pattern.find('~'); at != std::string::npos; at = pattern.find('~', at)) {
        pattern.replace(at, 1, std::to_string(thread));
    }
    return pattern;
}

}  // namespace

// A newline ends a line and does not start another: "a\n\nb\n" gives "a", "" and "b", and an empty
// text gives no lines.
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            lines.back() += no_end_of_line;
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

report_reader::report_reader(std::vector<std::string> lines) : lines_(std::move(lines)) {}

void report_reader::accept_early_end() {
    early_end_accepted_ = true;
    if (!lines_.empty() && lines_.back().ends_with(no_end_of_line)) {
        lines_.pop_back();
    }
}

bool report_reader::take(std::string& line) {
    if (ended_early_) {
        return false;
    }
    while (next_ < lines_.size()) {
        // Counted up as the line is taken, `next_` is then the line's number starting from 1,
        // which is what the failure messages print.
        line = lines_[next_++];
        if (!pass_over_.empty() && line == pass_over_) {
            ++passed_over_;
            continue;
        }
        return true;
    }
    // Set only when a line was asked for and none was left. From then on take fails at once, and
    // the callers stay silent instead of reporting each missing line.
    ended_early_ = early_end_accepted_;
    return false;
}

std::vector<double> report_reader::line(const std::string& pattern) {
    std::string actual;
    if (!take(actual)) {
        if (!ended_early_) {
            ADD_FAILURE() << "report ended where \"" << pattern << "\" was expected";
        }
        return {};
    }
    const matched_line found = match(pattern, actual);
    EXPECT_TRUE(found.ok) << "line " << next_ << " is \"" << actual << "\", expected \"" << pattern << "\"";
    return found.numbers;
}

std::string report_reader::rest_of_line(const std::string& prefix) {
    std::string actual;
    if (!take(actual)) {
        if (!ended_early_) {
            ADD_FAILURE() << "report ended where a line starting \"" << prefix << "\" was expected";
        }
        return {};
    }
    if (actual.compare(0, prefix.size(), prefix) != 0) {
        ADD_FAILURE() << "line " << next_ << " is \"" << actual << "\", expected it to start \"" << prefix << "\"";
        return {};
    }
    return actual.substr(prefix.size());
}

std::map<int, std::vector<double>> report_reader::thread_blocks(int count, const std::vector<std::string>& block) {
    std::map<int, std::vector<double>> numbers;
    for (int index = 0; index < count; ++index) {
        std::string first;
        if (!take(first)) {
            if (!ended_early_) {
                ADD_FAILURE() << "report ended before the block of thread " << index + 1 << " of " << count;
            }
            return numbers;
        }
        const matched_line head = match(block.front(), first);
        if (!head.ok) {
            // Without a matching first line there is no telling where the next block begins, so
            // reading the blocks stops and those found so far are returned.
            ADD_FAILURE() << "line " << next_ << " is \"" << first << "\", expected a thread block starting \""
                          << block.front() << "\"";
            return numbers;
        }
        EXPECT_EQ(numbers.count(head.thread), 0u) << "thread " << head.thread << " reported twice";
        EXPECT_LT(head.thread, count) << "thread number out of the team";
        std::vector<double>& values = numbers[head.thread];
        // A thread that appears twice is reported above, and its second block then replaces the
        // numbers of the first.
        values = head.numbers;
        for (std::size_t line_index = 1; line_index < block.size(); ++line_index) {
            const std::vector<double> more = line(with_thread(block[line_index], head.thread));
            values.insert(values.end(), more.begin(), more.end());
        }
    }
    return numbers;
}

void report_reader::pass_over(const std::string& text) { pass_over_ = text; }

void report_reader::expect_end() {
    std::string extra;
    if (take(extra)) {
        ADD_FAILURE() << "unexpected line " << next_ << " after the end of the report: \"" << extra << "\"";
    }
}

// The tolerance scales with `expected`: for 200000 the default allows a difference of 6, and for 0
// only 0 itself passes. Infinite and NaN figures need a counterpart of the same kind, with the
// sign of infinity ignored.
bool close_to(double actual, double expected, double relative) {
    if (std::isinf(expected) || std::isnan(expected)) {
        return std::isinf(actual) == std::isinf(expected) && std::isnan(actual) == std::isnan(expected);
    }
    return std::fabs(actual - expected) <= relative * std::fabs(expected);
}

}  // namespace strovane::test_support
