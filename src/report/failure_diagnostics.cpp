/*
 * Turns a failure tally or a plain message into one flushed line on the error stream. Both
 * diagnose overloads defined here build the whole text first, take the reason from failure_reason
 * and end in write_diagnostic, which marks the run as failed. A second flag, failed_otherwise_,
 * outlives the call: later table-driven calls blame another program only while it is unset.
 */
#include "report/failure_diagnostics.hpp"

#include <cerrno>
#include <cstring>

#include "platform/process.hpp"
#include "platform/system_file.hpp"

namespace strovane {
std::string failure_reason(int error) {
    // early_end_of_file is -1, which is no errno value, so it is caught before strerror sees it.
    if (error == early_end_of_file) {
        return "the file ended early";
    }
    if (error == system_file::not_regular_file) {
        return "not a regular file";
    }
    if (error == 0) {
        return "no reason given by the system";
    }
    // A link under a scratch name, in the same words on every system (the
    // Windows runtime has none for it).
    if (error == ELOOP) {
        return "Too many levels of symbolic links";
    }
    return std::strerror(error);
}

void failure_diagnostics::write_diagnostic(const std::string& line) {
    failed_ = true;
    errors_ << line << std::flush;
}

void failure_diagnostics::diagnose(const char* test, const char* action, const std::string& file,
                                   const failure_tally& tally, const char* what_failed, bool taken_by_another) {
    if (!tally) {
        return;
    }
    std::string line = "strovane: ";
    line += test;
    line += ": cannot ";
    line += action;
    line += ' ';
    line += file;
    line += " (";
    line += std::to_string(tally.times);
    line += ' ';
    line += what_failed;
    if (tally.threads > 0) {
        line += " in ";
        line += std::to_string(tally.threads);
        line += tally.threads == 1 ? " thread" : " threads";
    }
    line += "): ";
    line += failure_reason(tally.first_error);
    // A first_error of ENOENT can leave failed_otherwise_ unset here; EACCES sets it, so files a
    // later table finds missing are not blamed on another program.
    if (taken_by_another && (tally.first_error == ENOENT || tally.first_error == early_end_of_file) &&
        working_directory_is_present()) {
        line += " (another program is using the run's files: is a second run going on in this folder?)";
    } else {
        failed_otherwise_ = true;
    }
    line += '\n';
    write_diagnostic(line);
}

void failure_diagnostics::diagnose(const std::string& message, int error) {
    failed_otherwise_ = true;
    write_diagnostic("strovane: " + message + ": " + failure_reason(error) + '\n');
}

}  // namespace strovane
