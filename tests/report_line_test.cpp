/*
 * Checks how a double is spelled in a report and how a finished line reaches its stream. Numbers
 * go through a fresh string stream each, so no formatting state carries over; lines go through a
 * buffer that counts flushes and can fail them, which shows both the text and when it was handed
 * on.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <limits>
#include <sstream>
#include <streambuf>

#include "report/rate_forms.hpp"
#include "report/report_line.hpp"

namespace strovane {
namespace {

std::string written(double value) {
    std::ostringstream sink;
    write_piece(sink, value);
    return sink.str();
}

struct number_case {
    double value;
    const char* text;
};

TEST(NumberFormat, WritesSixSignificantDigitsInTheShorterNotation) {
    // The notation follows the exponent after rounding to six digits: plain from -4 to 5,
    // scientific outside. So 100000 stays plain but 999999.5 becomes 1e+06. A NaN loses its sign,
    // an infinity keeps it. 16777216 is 16.7772 in millions (by 1000000) but 16 in megabytes (by
    // 1048576).
    const number_case cases[] = {
        {131072 / 0.5, "262144"},
        {1.23456789, "1.23457"},
        {0.000012, "1.2e-05"},
        {12345678.9, "1.23457e+07"},
        {1048576, "1.04858e+06"},
        {999999.5, "1e+06"},
        {0.0001, "0.0001"},
        {16.0, "16"},
        {25.165824, "25.1658"},
        {0.1 + 0.2, "0.3"},
        {1000000, "1e+06"},
        {100000, "100000"},
        {0.00005, "5e-05"},
        {0.0, "0"},
        {-2.5, "-2.5"},
        {1e100, "1e+100"},
        {millions(16777216.0), "16.7772"},
        {megabytes(16777216.0), "16"},
        {millions(1048576.0), "1.04858"},
        {megabytes(1048576.0), "1"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
        {-std::numeric_limits<double>::quiet_NaN(), "nan"},
    };
    for (const number_case& example : cases) {
        EXPECT_EQ(written(example.value), example.text) << "for " << example.value;
    }
}

// Counts flushes and can refuse them the way a full disk does.
class counting_buffer : public std::stringbuf {
public:
    int syncs = 0;
    bool refuse = false;

protected:
    // Reached when the stream is flushed; the -1 marks the stream bad, and errno carries the
    // reason the last test expects back from the sink.
    int sync() override {
        ++syncs;
        if (refuse) {
            errno = ENOSPC;
            return -1;
        }
        return 0;
    }
};

TEST(ReportLine, WritesPiecesWithoutSeparatorsThenNewlineAndFlush) {
    counting_buffer buffer;
    std::ostream stream(&buffer);
    report_sink sink(stream);
    report_line(sink, "Thread(s): ", 4);
    EXPECT_EQ(buffer.str(), "Thread(s): 4\n");
    EXPECT_EQ(buffer.syncs, 1);
    report_line(sink, "Thread:", 12, " ", "It was: ", 1.0 / 3.0, " Millions Access/sec.");
    empty_line(sink);
    EXPECT_EQ(buffer.str(), "Thread(s): 4\nThread:12 It was: 0.333333 Millions Access/sec.\n\n");
    EXPECT_EQ(buffer.syncs, 3);
}

TEST(ReportLine, AFailedSinkDropsLaterLinesAndKeepsTheFirstReason) {
    counting_buffer buffer;
    std::ostream stream(&buffer);
    report_sink sink(stream);
    int error = 0;
    report_line(sink, "first");
    EXPECT_FALSE(sink.failure(error));

    buffer.refuse = true;
    report_line(sink, "second");
    // The buffer accepts flushes again, so the third line is missing because of the earlier
    // failure, not a new one.
    buffer.refuse = false;
    report_line(sink, "third");

    // The second line's characters were already in the buffer when its flush was refused.
    EXPECT_EQ(buffer.str(), "first\nsecond\n");
    ASSERT_TRUE(sink.failure(error));
    EXPECT_EQ(error, ENOSPC);
}

}  // namespace
}  // namespace strovane
