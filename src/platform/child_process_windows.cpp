#include "platform/child_process.hpp"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <atomic>
#include <cerrno>

#include "wide_text.hpp"

namespace strovane::child_process {
namespace {

// The job the program being run stands in with what it starts, and the
// program itself (where the system gave no job), for an interrupt's call to
// end; null when none. Cleared once the program has ended and before the
// handles are closed, so a handle value the system may give to another
// object is never used.
std::atomic<HANDLE> running_job{nullptr};
std::atomic<HANDLE> running_process{nullptr};
// Set by end_children: no program starts from then on.
std::atomic<bool> ending{false};
// How many calls of end_children are between reading the handles and using
// them; the handles are not closed while one is (a console's interrupt is
// called on a thread of its own).
std::atomic<int> signalling{0};

constexpr UINT interrupted_status = 0xC000013AU;  // STATUS_CONTROL_C_EXIT

// One argument as the C runtime's command-line parser gives it back whole:
// in quotes, a quote escaped by a backslash, and the backslashes before a
// quote (or before the closing one) doubled.
void append_quoted(std::wstring& line, const std::wstring& argument) {
    line += L'"';
    std::size_t backslashes = 0;
    for (const wchar_t character : argument) {
        if (character == L'\\') {
            ++backslashes;
            continue;
        }
        line.append(character == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        line += character;
    }
    line.append(2 * backslashes, L'\\');
    line += L'"';
}

int errno_of(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_DIRECTORY:
        case ERROR_INVALID_NAME:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
            return EACCES;
        case ERROR_BAD_EXE_FORMAT:
            return ENOEXEC;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        default:
            return EINVAL;
    }
}

// A process's working directory is held to MAX_PATH characters, the
// separator it ends with included, whether long paths are on or not. A
// folder past that starts the program under its short (8.3) name where its
// volume keeps one; where none is kept, the start fails and is told.
std::wstring startable_folder(const std::wstring& folder) {
    constexpr std::size_t longest = MAX_PATH - 2;
    if (folder.size() <= longest) {
        return folder;
    }
    std::wstring full(GetFullPathNameW(folder.c_str(), 0, nullptr, nullptr), L'\0');
    const DWORD full_size = GetFullPathNameW(folder.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (full_size == 0 || full_size >= full.size()) {
        return folder;
    }
    full.resize(full_size);
    const bool unc = full.rfind(L"\\\\", 0) == 0;
    const std::wstring prefix = unc ? L"\\\\?\\UNC\\" : L"\\\\?\\";
    const std::wstring named = prefix + full.substr(unc ? 2 : 0);
    std::wstring shorter(GetShortPathNameW(named.c_str(), nullptr, 0), L'\0');
    const DWORD short_size = GetShortPathNameW(named.c_str(), shorter.data(), static_cast<DWORD>(shorter.size()));
    if (short_size == 0 || short_size >= shorter.size()) {
        return folder;
    }
    shorter.resize(short_size);
    shorter = (unc ? L"\\\\" : L"") + shorter.substr(prefix.size());
    return shorter.size() <= longest ? shorter : folder;
}

// An inheritable copy of `handle`, for the child's standard streams alone.
HANDLE inheritable(HANDLE handle) {
    HANDLE copy = nullptr;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE ||
        !DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS)) {
        return nullptr;
    }
    return copy;
}

}  // namespace

outcome run_in(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder,
               std::size_t most_output) {
    outcome result;
    const std::wstring wide_program = wide_of(program.c_str());
    std::wstring line;
    append_quoted(line, wide_program);
    for (const std::string& argument : arguments) {
        line += L' ';
        append_quoted(line, wide_of(argument.c_str()));
    }
    const std::wstring wide_folder = startable_folder(wide_of(folder.c_str()));

    SECURITY_ATTRIBUTES inherited{};
    inherited.nLength = sizeof inherited;
    inherited.bInheritHandle = TRUE;
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    if (!CreatePipe(&read_end, &write_end, &inherited, 0)) {
        result.start_error = errno_of(GetLastError());
        return result;
    }
    // Only the child's ends are inherited.
    SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
    HANDLE input = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    HANDLE errors = inheritable(GetStdHandle(STD_ERROR_HANDLE));

    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = input;
    start.hStdOutput = write_end;
    start.hStdError = errors;
    if (ending.load()) {
        CloseHandle(read_end);
        CloseHandle(write_end);
        if (input != INVALID_HANDLE_VALUE) {
            CloseHandle(input);
        }
        if (errors != nullptr) {
            CloseHandle(errors);
        }
        result.stopped = true;
        return result;
    }
    PROCESS_INFORMATION child{};
    const BOOL created =
        CreateProcessW(wide_program.c_str(), line.data(), nullptr, nullptr, TRUE,
                       CREATE_UNICODE_ENVIRONMENT | CREATE_SUSPENDED, nullptr, wide_folder.c_str(), &start, &child);
    const DWORD create_error = GetLastError();
    CloseHandle(write_end);
    if (input != INVALID_HANDLE_VALUE) {
        CloseHandle(input);
    }
    if (errors != nullptr) {
        CloseHandle(errors);
    }
    if (!created) {
        CloseHandle(read_end);
        // A folder still past MAX_PATH is why, whatever the error's name.
        result.start_error = wide_folder.size() > MAX_PATH - 2 ? ENAMETOOLONG : errno_of(create_error);
        return result;
    }
    // The program starts suspended: it joins its job (whatever it starts
    // then joins too) and runs only where no interrupt has come meanwhile.
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    // The job ends with its last handle, this process's own: a
    // strovane-rounds that dies however it dies takes the run with it. Where
    // the system takes no such limit the job is still ended at an interrupt.
    if (job != nullptr) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    }
    if (job != nullptr && !AssignProcessToJobObject(job, child.hProcess)) {
        CloseHandle(job);
        job = nullptr;
    }
    running_process.store(child.hProcess);
    running_job.store(job);
    const bool go_on = !ending.load();
    if (go_on) {
        ResumeThread(child.hThread);
    } else {
        TerminateProcess(child.hProcess, interrupted_status);
    }
    CloseHandle(child.hThread);
    // Read while it runs, then what it wrote up to its end: a process it
    // left behind holding the pipe is not waited for.
    char buffer[4096];
    bool ended = !go_on;
    // Past the end, no more than a full pipe's worth: a writer left behind
    // cannot keep the reading going.
    std::size_t read_after_end = 0;
    // Every writer gone: what the pipe still holds is read to its end, which
    // no writer can hold up (Wine says so while data is still in the pipe).
    bool writers_gone = false;
    int quiet_after_end = 0;  // looks, 10 ms apart, that found nothing since the end
    while (read_after_end <= most_output + 65536) {
        DWORD available = 0;
        if (!writers_gone && !PeekNamedPipe(read_end, nullptr, 0, nullptr, &available, nullptr)) {
            if (GetLastError() != ERROR_BROKEN_PIPE) {
                break;
            }
            writers_gone = true;
        }
        if (!writers_gone && available == 0) {
            // Ended, the program's own end of the pipe closes with it and the
            // pipe then reports its writers gone; until it does, what it
            // wrote last may still be on its way. Only a process it left
            // holding the pipe keeps it open: that is waited for no longer
            // than a short quiet spell.
            if (ended) {
                if (quiet_after_end >= 50) {
                    break;
                }
                ++quiet_after_end;
                Sleep(10);
                continue;
            }
            ended = WaitForSingleObject(child.hProcess, 100) == WAIT_OBJECT_0;
            continue;
        }
        quiet_after_end = 0;
        const DWORD asked = writers_gone || available > sizeof buffer ? sizeof buffer : available;
        DWORD got = 0;
        if (!ReadFile(read_end, buffer, asked, &got, nullptr) || got == 0) {
            break;
        }
        read_after_end += ended ? got : 0;
        const std::size_t room = most_output - result.output.size();
        const std::size_t taken = got < room ? got : room;
        result.output.append(buffer, taken);
        result.output_cut = result.output_cut || taken < got;
    }
    CloseHandle(read_end);
    WaitForSingleObject(child.hProcess, INFINITE);
    // What the program left running in its job ends with it.
    if (job != nullptr) {
        TerminateJobObject(job, 1);
    }
    running_job.store(nullptr);
    running_process.store(nullptr);
    while (signalling.load() != 0) {
        Sleep(0);
    }
    DWORD status = 0;
    GetExitCodeProcess(child.hProcess, &status);
    CloseHandle(child.hProcess);
    if (job != nullptr) {
        CloseHandle(job);
    }
    if (!go_on) {
        result.output.clear();
        result.stopped = true;
        return result;
    }
    result.started = true;
    result.exited = true;
    result.exit_status = static_cast<int>(status);
    return result;
}

void end_children() noexcept {
    ending.store(true);
    signalling.fetch_add(1);
    const HANDLE job = running_job.load();
    const HANDLE process = running_process.load();
    if (job != nullptr) {
        TerminateJobObject(job, interrupted_status);
    } else if (process != nullptr) {
        TerminateProcess(process, interrupted_status);
    }
    signalling.fetch_sub(1);
}

}  // namespace strovane::child_process
