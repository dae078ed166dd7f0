#pragma once

#include <map>
#include <string>
#include <vector>

namespace strovane::test_support {

std::vector<std::string> split_lines(const std::string& text);

// Reads a report line by line against patterns in which "#" stands for a
// number in the report's number format and "~" for a thread number; every
// other character must match exactly. Failures are recorded as gtest
// failures naming the line, and reading goes on.
class report_reader {
public:
    explicit report_reader(std::vector<std::string> lines);

    // Matches the next line; returns the numbers that stood for "#".
    std::vector<double> line(const std::string& pattern);

    // Matches a line that starts with `prefix`; returns the rest of it.
    std::string rest_of_line(const std::string& prefix);

    // Matches `count` blocks of lines, one per thread, in any order; each
    // block's first line names its thread with "~". Returns the numbers of
    // each thread's block, by thread number.
    std::map<int, std::vector<double>> thread_blocks(int count, const std::vector<std::string>& block);

    // While set, lines equal to `text` are passed over wherever they stand,
    // and counted.
    void pass_over(const std::string& text);
    int passed_over() const { return passed_over_; }

    // For a report that may stop anywhere (a full disk, a killed process):
    // running out of lines is then no failure, and a last line without its
    // end of line is left out.
    void accept_early_end();
    bool ended_early() const { return ended_early_; }

    void expect_end();
    std::size_t position() const { return next_; }

private:
    bool take(std::string& line);

    std::vector<std::string> lines_;
    std::size_t next_ = 0;
    std::string pass_over_;
    int passed_over_ = 0;
    bool early_end_accepted_ = false;
    bool ended_early_ = false;
};

// Relative closeness for figures that have been through six-digit rounding.
bool close_to(double actual, double expected, double relative = 3e-5);

}  // namespace strovane::test_support
