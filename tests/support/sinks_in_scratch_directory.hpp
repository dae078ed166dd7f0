#pragma once

#include <gtest/gtest.h>

#include <sstream>

#include "report/report_sinks.hpp"
#include "support/report_reader.hpp"
#include "support/scratch_directory.hpp"

namespace strovane::testing {

// Runs code of the benchmark inside a scratch directory of its own, with both
// report sinks captured.
class sinks_in_scratch_directory : public ::testing::Test {
protected:
    scratch_directory directory;
    current_directory inside{directory.path()};
    std::ostringstream console;
    std::ostringstream results;
    const report_sinks sinks{console, results};

    report_reader console_reader() const { return report_reader(split_lines(console.str())); }
    report_reader results_reader() const { return report_reader(split_lines(results.str())); }
};

}  // namespace strovane::testing
