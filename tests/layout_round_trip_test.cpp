// The report's layout both ways: what the benchmark's report writes from it,
// strovane-compare reads back through it, line by line and whole, to the
// figures that were written, with either line end.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "app/run_sequence.hpp"
#include "compare/reading/results_reading.hpp"
#include "layout/report_layout.hpp"
#include "report/per_measure.hpp"
#include "report/report_sinks.hpp"
#include "report/run_frame.hpp"
#include "report/section_lines.hpp"
#include "support/report_layout.hpp"
#include "support/results_files.hpp"
#include "support/scratch_directory.hpp"

namespace strovane {
namespace {

using layout::measure;
using layout::quantity;

constexpr int team = 3;

// Figures unlike each other and of the sizes a run gives, so that a figure
// read from another line, or another thread's, does not pass.
phase_figures figures_of(int measure_index, int thread_slot) {
    const double rate = (measure_index + 1) * 1.0e6 * (1.0 + 0.125 * (thread_slot + 2)) + 12345.678;
    return {0.0017 * (measure_index + 1) + 0.00029 * (thread_slot + 2), 1000, rate};
}

measured_figures single_figures() {
    measured_figures figures;
    for (int index = 0; index < layout::measure_count; ++index) {
        figures.values[index] = figures_of(index, -1);
    }
    return figures;
}

measured_figures thread_figures(int thread_slot) {
    measured_figures figures;
    for (int index = 0; index < layout::measure_count; ++index) {
        figures.values[index] = figures_of(index, thread_slot);
    }
    return figures;
}

// What a line of each quantity shows, worked out here: seconds as they are,
// files per second as they are, accesses in millions, bytes in units of
// 1048576.
double shown(quantity carries, const phase_figures& figures) {
    switch (carries) {
        case quantity::seconds:
            return figures.seconds;
        case quantity::millions_per_second:
            return figures.rate / 1.0e6;
        case quantity::mebibytes_per_second:
            return figures.rate / 1048576.0;
        case quantity::files_per_second:
        case quantity::times:
            return figures.rate;
        // No figure of a phase: every quantity named, so that one added to
        // the layout stops this build until it is worked out here too.
        case quantity::none:
        case quantity::threads:
            break;
    }
    return figures.rate;
}

// Six significant digits are written.
void expect_written_value(double read, double written, const std::string& where) {
    EXPECT_NEAR(read, written, std::abs(written) * 5.0e-6) << where;
}

struct captured_sinks {
    std::ostringstream console;
    std::ostringstream results;
    report_sink console_sink{console};
    report_sink results_sink{results};
    const report_sinks sinks{console_sink, results_sink};

    std::vector<std::string> results_lines() const {
        std::vector<std::string> lines;
        for (const std::string& text : test_support::split_lines(results.str())) {
            if (!text.empty()) {
                lines.push_back(text);
            }
        }
        return lines;
    }
};

// Each block's lines, on one thread and in a thread's block, are read back
// to the rows they were written from, the thread that wrote them and the
// figure each row shows.
TEST(LayoutRoundTrip, EachLineReadsBackToItsRowThreadAndFigure) {
    for (int index = 0; index < layout::measure_count; ++index) {
        const auto which = static_cast<measure>(index);
        const layout::measure_layout& measure_layout = layout::layout_of(which);
        SCOPED_TRACE(measure_layout.name);

        captured_sinks single;
        report_single_phase(single.sinks, which, single_figures()[which]);
        const std::vector<std::string> single_lines = single.results_lines();
        ASSERT_EQ(single_lines.size(), static_cast<std::size_t>(measure_layout.single_lines.count));
        for (std::size_t at = 0; at < single_lines.size(); ++at) {
            const auto read = compare::read_layout_line(single_lines[at]);
            ASSERT_TRUE(read.has_value()) << single_lines[at];
            EXPECT_EQ(read->which, measure_layout.single_lines.at[at]) << single_lines[at];
            EXPECT_EQ(read->thread_slot, -1) << single_lines[at];
            ASSERT_TRUE(read->figure.has_value()) << single_lines[at];
            expect_written_value(*read->figure, shown(layout::form_of(read->which).carries, single_figures()[which]),
                                 single_lines[at]);
        }
    }

    for (const layout::section_layout& section : layout::section_layouts) {
        for (const int thread_slot : {0, 7, 4095}) {
            captured_sinks block;
            report_thread_section(block.sinks, section.which, thread_slot, thread_figures(thread_slot));
            const std::vector<std::string> lines = block.results_lines();
            std::size_t at = 0;
            for (int order = 0; order < section.team_measures; ++order) {
                const layout::measure_layout& measure_layout = layout::layout_of(section.team_order[order]);
                for (int index = 0; index < measure_layout.thread_lines.count; ++index, ++at) {
                    ASSERT_LT(at, lines.size());
                    const auto read = compare::read_layout_line(lines[at]);
                    ASSERT_TRUE(read.has_value()) << lines[at];
                    const layout::line written = measure_layout.thread_lines.at[index];
                    EXPECT_EQ(read->which, written) << lines[at];
                    EXPECT_EQ(read->thread_slot, layout::form_of(written).thread_led ? thread_slot : -1) << lines[at];
                    ASSERT_TRUE(read->figure.has_value()) << lines[at];
                    expect_written_value(
                        *read->figure,
                        shown(layout::form_of(written).carries, thread_figures(thread_slot)[measure_layout.which]),
                        lines[at]);
                }
            }
            EXPECT_EQ(at, lines.size());
        }
    }
}

// The report of a whole run, written from figures made up here, read back
// by strovane-compare: every figure it compares is the one written, with LF
// and with CR LF, and every line is one of the layout's.
TEST(LayoutRoundTrip, AWholeReportReadsBackToEveryFigureWithEitherLineEnd) {
    captured_sinks written;
    report_opening(written.sinks, team);
    const measured_figures single = single_figures();
    for (const layout::section_layout& section : layout::section_layouts) {
        report_section_heading(written.sinks, section.which, false);
        for (int order = 0; order < section.single_measures; ++order) {
            report_single_phase(written.sinks, section.single_order[order], single[section.single_order[order]]);
        }
    }
    measured_rates totals;
    for (const layout::section_layout& section : layout::section_layouts) {
        report_section_heading(written.sinks, section.which, true);
        for (int thread_slot = 0; thread_slot < team; ++thread_slot) {
            report_thread_section(written.sinks, section.which, thread_slot, thread_figures(thread_slot));
        }
        for (int thread_slot = 0; thread_slot < team; ++thread_slot) {
            for (int index = 0; index < layout::measure_count; ++index) {
                if (layout::measure_layouts[index].in == section.which) {
                    totals.values[index] += thread_figures(thread_slot).values[index].rate;
                }
            }
        }
        report_team_totals(written.sinks, section.which, totals, single);
    }

    const std::vector<std::string> lines = written.results_lines();
    ASSERT_FALSE(lines.empty());
    for (std::size_t at = 1; at < lines.size(); ++at) {
        EXPECT_TRUE(compare::read_layout_line(lines[at]).has_value())
            << "a line the layout does not hold: " << lines[at];
    }

    std::string crlf;
    for (const char character : written.results.str()) {
        crlf += character == '\n' ? "\r\n" : std::string(1, character);
    }
    for (const std::string& text : {written.results.str(), crlf}) {
        std::istringstream in(text);
        const compare::reading read = compare::read_results("run.txt", in);
        EXPECT_TRUE(read.usable);
        EXPECT_EQ(read.problems, std::vector<std::string>{});
        EXPECT_EQ(read.run.threads, team);
        for (int index = 0; index < layout::measure_count; ++index) {
            const auto which = static_cast<measure>(index);
            const layout::measure_layout& measure_layout = layout::layout_of(which);
            SCOPED_TRACE(measure_layout.name);
            const auto figure = [&](compare::aggregate kind) { return read.run[compare::figure_of(which, kind)]; };
            if (compare::has_figure(which, compare::aggregate::single)) {
                ASSERT_TRUE(figure(compare::aggregate::single).has_value());
                expect_written_value(*figure(compare::aggregate::single),
                                     shown(layout::form_of(*measure_layout.compared_single).carries, single[which]),
                                     "one thread");
            }
            if (compare::has_figure(which, compare::aggregate::team)) {
                ASSERT_TRUE(figure(compare::aggregate::team).has_value());
                expect_written_value(*figure(compare::aggregate::team),
                                     shown(layout::form_of(*measure_layout.compared_total).carries,
                                           phase_figures{0.0, 0, totals[which]}),
                                     "team total");
            }
            if (compare::has_figure(which, compare::aggregate::improvement)) {
                ASSERT_TRUE(figure(compare::aggregate::improvement).has_value());
                expect_written_value(*figure(compare::aggregate::improvement), totals[which] / single[which].rate,
                                     "improvement");
            }
        }
    }
}

// A real run at small counts: every line of its results file but the first
// (the program's line) is empty or one of the layout's. The file is read as
// text: a Windows build ends its lines with CR LF.
TEST(LayoutRoundTrip, EveryLineOfARealRunsResultsFileIsALineOfTheLayout) {
    test_support::scratch_directory directory;
    test_support::current_directory inside(directory.path());
    std::ostringstream console;
    std::ostringstream errors;
    std::istringstream input("\n");
    run_sequence(test_support::small_run_of(2), console, errors, input);
    const std::string name = test_support::results_file_in(directory.path());
    ASSERT_FALSE(name.empty());
    const std::vector<std::string> lines =
        test_support::split_lines(test_support::read_text_file(directory.file(name)));
    ASSERT_GT(lines.size(), 1u);
    int read_lines = 0;
    for (std::size_t at = 1; at < lines.size(); ++at) {
        if (lines[at].empty()) {
            continue;
        }
        EXPECT_TRUE(compare::read_layout_line(lines[at]).has_value())
            << "a line the layout does not hold: " << lines[at];
        ++read_lines;
    }
    // The header's two lines, each section's heading and part line, the
    // lines of each measure on one thread, in each of two threads' blocks and
    // in the totals with their improvements.
    int expected = 2;
    for (const layout::section_layout& section : layout::section_layouts) {
        expected += 3;
        for (const layout::measure_layout& measure_layout : layout::measure_layouts) {
            if (measure_layout.in != section.which) {
                continue;
            }
            const bool improvement = layout::on_one_thread(measure_layout) && layout::in_team(measure_layout);
            expected += measure_layout.single_lines.count + 2 * measure_layout.thread_lines.count +
                        measure_layout.total_lines.count + (improvement ? 1 : 0);
        }
    }
    EXPECT_EQ(read_lines, expected);
}

}  // namespace
}  // namespace strovane
