/*
 * Runs the output and input streams against real files in a scratch directory made afresh by each
 * test that needs one. The output tests look at the file on disk while the stream is still open,
 * so they can tell bytes that reached the file from bytes still in the buffer. The input tests
 * write a known text first, then check each get, seek or read against the state flags and the
 * position. Two tests use system files whose writes or reads fail, and skip where the system has
 * none.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>

#include "io/input_file_stream.hpp"
#include "io/output_file_stream.hpp"
#include "support/scratch_directory.hpp"

namespace strovane {
namespace {

using test_support::read_file;
using test_support::scratch_directory;

// The temporary stream is destroyed at the end of the statement, so the file is complete and
// closed before a test opens it. Binary mode keeps the byte count equal to the text's length on
// every system.
void write_text(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(OutputFileStream, FlushedBytesAreInTheFileWhileItIsStillOpen) {
    scratch_directory directory;
    const std::string path = directory.file("out.tmp");
    output_file_stream out;
    out.open(path.c_str());
    ASSERT_TRUE(out.is_open());
    out.put('a');
    EXPECT_EQ(read_file(path), "") << "a byte that was not flushed must still be in the buffer";
    out.flush();
    EXPECT_EQ(read_file(path), "a");
    out.put('b').flush().put('c').flush();
    EXPECT_EQ(read_file(path), "abc");

    // Over the middle, as the second pass of the small-access test does.
    out.seekp(0).seekp(1);
    out.put('X').flush();
    // No flush follows, so write itself must put its bytes in the file, as put does not. The file
    // goes from abc to aXc, then YZW starts at position 2, replaces c and extends the file to
    // aXYZW.
    out.write("YZW", 3);
    EXPECT_TRUE(out.good());
    EXPECT_EQ(read_file(path), "aXYZW");
    out.close();
    EXPECT_FALSE(out.is_open());
    EXPECT_TRUE(out.good());
}

TEST(OutputFileStream, AFailedOpenMakesEveryLaterOperationANoOpUntilTheNextOpen) {
    scratch_directory directory;
    output_file_stream out;
    out.open(directory.file("missing/out.tmp").c_str());
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(out.is_open());
    EXPECT_TRUE(out.fail());
    // Each call must return the stream even after a failure, or this chain could not run to its
    // end.
    out.put('a').flush().seekp(4);
    out.write("bc", 2);
    out.close();
    EXPECT_TRUE(out.fail());
    EXPECT_FALSE(test_support::file_exists(directory.file("missing")));

    const std::string path = directory.file("out.tmp");
    // Longer than what is written next: an open that kept the contents would leave "nld contents".
    write_text(path, "old contents");
    out.open(path.c_str());
    EXPECT_TRUE(out.good()) << "a successful open clears the failure";
    out.put('n').flush();
    EXPECT_EQ(read_file(path), "n") << "the open truncates";
}

TEST(OutputFileStream, DestroyingAnOpenStreamWritesOutItsBuffer) {
    scratch_directory directory;
    const std::string path = directory.file("out.tmp");
    {
        output_file_stream out;
        out.open(path.c_str());
        // Neither flush nor close is called, so only the destructor at the end of this block can
        // write the byte.
        out.put('k');
    }
    EXPECT_EQ(read_file(path), "k");
}

// The measured loop's run of flushed bytes must leave the file and the
// stream exactly as put and flush one byte at a time would.
TEST(OutputFileStream, ARunOfFlushedBytesWritesEachAndStopsAtTheFirstFailure) {
    scratch_directory directory;
    const std::string path = directory.file("out.tmp");
    output_file_stream out;
    out.open(path.c_str());
    EXPECT_EQ(out.put_flushed('k', 5), 5u);
    EXPECT_EQ(read_file(path), "kkkkk");
    EXPECT_TRUE(out.good());
    // With b pending, the run returns 0 instead of writing k ahead of it, and does not flush b
    // either: the file keeps its five bytes until close adds the sixth.
    out.put('b');
    EXPECT_EQ(out.put_flushed('k', 3), 0u) << "a byte still buffered goes first, by put and flush";
    EXPECT_EQ(read_file(path), "kkkkk");
    out.close();
    EXPECT_EQ(read_file(path), "kkkkkb");
    EXPECT_EQ(out.put_flushed('k', 3), 0u) << "a closed stream makes no call";

    if (!test_support::file_exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full here to fail a write";
    }
    output_file_stream full;
    // A device is not a regular file, so the open is told to take any kind.
    full.open("/dev/full", system_file::file_kind::any_kind);
    ASSERT_TRUE(full.is_open());
    errno = 0;
    EXPECT_EQ(full.put_flushed('k', 5), 1u) << "the failed byte counts as made, and nothing after it";
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_TRUE(full.bad());
    EXPECT_EQ(full.put_flushed('k', 5), 0u);
    full.close();
}

// The same for the gets: across a refill of the buffer, and at the end of the
// file, where the failed get counts as made and leaves end of file.
TEST(InputFileStream, ARunOfSyncedGetsTakesEachByteAndStopsAtTheEnd) {
    scratch_directory directory;
    const std::string path = directory.file("in.tmp");
    // With B for the buffer size, the file holds 2B + 5 bytes. The first run takes B + 3 and so
    // crosses a refill, one get follows, and B + 1 bytes are left. Asking for B + 11 then gives B
    // + 2: the bytes left and the one get that fails.
    const std::int64_t size = 2 * file_stream_buffer_size + 5;
    std::string text;
    for (std::int64_t index = 0; index < size; ++index) {
        text += static_cast<char>('a' + index % 26);
    }
    write_text(path, text);
    input_file_stream in;
    in.open(path.c_str());
    const std::uint64_t first = static_cast<std::uint64_t>(file_stream_buffer_size) + 3;
    EXPECT_EQ(in.get_synced(first), first);
    // The count is that of the last get alone, not of the whole run.
    EXPECT_EQ(in.gcount(), 1);
    EXPECT_EQ(in.tellg(), static_cast<std::int64_t>(first));
    EXPECT_EQ(in.get(), static_cast<unsigned char>(text[first]));
    const std::uint64_t left = static_cast<std::uint64_t>(size) - first - 1;
    EXPECT_EQ(in.get_synced(left + 10), left + 1);
    EXPECT_TRUE(in.eof());
    EXPECT_TRUE(in.fail());
    EXPECT_FALSE(in.bad());
    // Unlike put_flushed, which returns 0 on a failed stream, the failed get is counted here.
    EXPECT_EQ(in.get_synced(10), 1u) << "a failed stream fails each get at once";
}

TEST(InputFileStream, GetsToTheEndThenAcceptsSeeksOnceCleared) {
    scratch_directory directory;
    const std::string path = directory.file("in.tmp");
    write_text(path, "abcd");
    input_file_stream in;
    in.open(path.c_str());
    ASSERT_TRUE(in.is_open());

    std::string got;
    // The fifth get returns -1 and sets both flags, which ends the loop. Only values from 0 up are
    // bytes, so that last result is not appended.
    while (in.good()) {
        const int byte = in.get();
        if (byte >= 0) {
            got += static_cast<char>(byte);
        }
        in.sync();
    }
    EXPECT_EQ(got, "abcd");
    EXPECT_TRUE(in.eof());
    EXPECT_TRUE(in.fail());
    EXPECT_FALSE(in.bad());
    EXPECT_EQ(in.sync(), -1) << "a synchronise request on a stream at its end fails";

    in.seekg(2);
    EXPECT_TRUE(in.fail()) << "a failed stream ignores seeks until cleared";
    in.clear();
    in.seekg(2);
    EXPECT_EQ(in.get(), 'c');
    EXPECT_EQ(in.tellg(), 3) << "the position counts what the buffer still holds";
    EXPECT_EQ(in.sync(), 0);
    EXPECT_EQ(in.get(), 'd') << "the synchronise request keeps the buffer";
}

TEST(InputFileStream, SizesAndReadsAWholeFileAndReportsAShortRead) {
    scratch_directory directory;
    const std::string path = directory.file("in.tmp");
    const std::string contents(20000, '\x0B');
    write_text(path, contents);
    input_file_stream in;
    in.open(path.c_str());
    in.seekg(0, input_file_stream::seek_from::end);
    EXPECT_EQ(in.tellg(), 20000);
    in.seekg(0);
    EXPECT_EQ(in.get(), 0x0B);
    std::string buffer(30000, '\0');
    in.read(buffer.data(), 30000);
    // The get took one byte, so 20000 - 1 = 19999 are left for a read that asks for 30000.
    EXPECT_EQ(in.gcount(), 19999);
    EXPECT_TRUE(in.eof());
    EXPECT_TRUE(in.fail());
    EXPECT_EQ(buffer.substr(0, 19999), contents.substr(1));
}

TEST(InputFileStream, ReadsWhatAnotherHandleIsStillWriting) {
    scratch_directory directory;
    const std::string path = directory.file("shared.tmp");
    output_file_stream out;
    out.open(path.c_str());
    // Without the flush the byte would still be in this stream's buffer and the reader would find
    // an empty file.
    out.put('s').flush();
    input_file_stream in;
    in.open(path.c_str());
    ASSERT_TRUE(in.is_open());
    EXPECT_EQ(in.get(), 's');
}

// A read that the system fails: the process's own memory as a file, whose
// first page is never mapped, fails at position 0 on Linux for any user (EIO;
// Wine passes it on to a Windows program as EINVAL).
TEST(InputFileStream, AReadErrorEndsInTheBadStateInsteadOfAnEndOfFile) {
    input_file_stream in;
    in.open("/proc/self/mem");
    if (!in.is_open()) {
        GTEST_SKIP() << "this system has no /proc/self/mem whose first page fails to read";
    }
    errno = 0;
    // A get returns -1 at the end of a file as well, so only the flags tell the two apart.
    EXPECT_EQ(in.get(), -1);
    EXPECT_TRUE(errno == EIO || errno == EINVAL) << errno;
    EXPECT_TRUE(in.bad());
    EXPECT_FALSE(in.eof());
    // A failed stream stays failed: the next get does not reach the system.
    errno = 0;
    EXPECT_EQ(in.get(), -1);
    EXPECT_EQ(errno, 0);
}

TEST(InputFileStream, AFailedOpenLeavesNothingToGetAndNoPosition) {
    scratch_directory directory;
    input_file_stream in;
    in.open(directory.file("absent").c_str());
    EXPECT_FALSE(in.is_open());
    EXPECT_EQ(in.get(), -1);
    in.seekg(0, input_file_stream::seek_from::end);
    EXPECT_EQ(in.tellg(), -1);
    // Closing a stream that never opened must not clear its failure.
    in.close();
    EXPECT_TRUE(in.fail());
}

}  // namespace
}  // namespace strovane
