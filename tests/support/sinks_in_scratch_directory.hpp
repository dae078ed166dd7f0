#pragma once

#include <gtest/gtest.h>

#include <sstream>

#include <memory>

#include "phases/run_state.hpp"
#include "report/report_sinks.hpp"
#include "support/report_reader.hpp"
#include "support/scratch_directory.hpp"

namespace strovane::test_support {

// Runs code of the benchmark inside a scratch directory of its own, with both
// report sinks captured and a run of its own (a team of one).
class sinks_in_scratch_directory : public ::testing::Test {
protected:
    scratch_directory directory;
    current_directory inside{directory.path()};
    std::ostringstream console;
    std::ostringstream results;
    report_sink console_sink{console};
    report_sink results_sink{results};
    const report_sinks sinks{console_sink, results_sink};
    // What the run tells on standard error in the program.
    std::ostringstream errors;
    const std::unique_ptr<run_state> run = std::make_unique<run_state>(1, errors);

    report_reader console_reader() const { return report_reader(split_lines(console.str())); }
    report_reader results_reader() const { return report_reader(split_lines(results.str())); }
};

}  // namespace strovane::test_support
