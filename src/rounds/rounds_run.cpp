#include "rounds/rounds_run.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <numeric>
#include <optional>
#include <random>
#include <set>
#include <thread>

#include "compare/compare_run.hpp"
#include "compare/reading/figures.hpp"
#include "compare/reading/file_arguments.hpp"
#include "compare/reading/results_reading.hpp"
#include "compare/reading/rounds_record.hpp"
#include "platform/child_process.hpp"
#include "platform/clock.hpp"
#include "platform/system_file.hpp"
#include "platform/terminal.hpp"
#include "rounds/round_looks.hpp"
#include "rounds/rounds_arguments.hpp"
#include "rounds/rounds_budget.hpp"
#include "rounds/rounds_plan.hpp"
#include "rounds/rounds_record_file.hpp"
#include "rounds/rounds_texts.hpp"
#include "rounds/run_results_file.hpp"

namespace strovane::rounds {
namespace {

// The blanks that erase a status line on a terminal: as wide as the widest
// the benchmark draws.
constexpr std::size_t terminal_line_width = 79;

// A report is a few kilobytes; more is kept of none.
constexpr std::size_t most_report_bytes = 1024 * 1024;

// How long a run that ended with an interrupt's status waits for the
// interrupt itself, in steps of 10 ms: a console's Ctrl+C reaches this
// program on a thread of its own, within a moment.
constexpr int interrupt_wait_steps = 100;

// On a system whose folders take no lock of their own, the file in each
// run's folder that holds it for one strovane-rounds at a time.
constexpr char lock_name[] = "strovane-rounds.lock";

// Why a finished run is not one to compare, "" where it is: its results
// file, the one that appeared in its folder during the run, is read as
// strovane-compare would.
std::string run_failure(const child_process::outcome& run, const std::string& folder, const results_files& before,
                        std::string& results_file, compare::run_results& read_run) {
    if (!run.started) {
        return std::string("the benchmark could not be started: ") + std::strerror(run.start_error);
    }
    if (!run.exited) {
        return "the benchmark was ended by signal " + std::to_string(run.signal);
    }
    if (run.exit_status == interrupted_exit_status()) {
        return "the benchmark ended with status " + std::to_string(run.exit_status) +
               ", an interrupt's, though no interrupt reached strovane-rounds (its own messages are above)";
    }
    if (run.exit_status != 0) {
        return "the benchmark ended with status " + std::to_string(run.exit_status) + " (its own messages are above)";
    }
    if (std::string not_found = run_results_file(folder, before, run.output, results_file); !not_found.empty()) {
        return not_found;
    }
    const compare::reading read = compare::read_results_file(results_file);
    if (!read.usable || !read.problems.empty()) {
        return read.problems.empty() ? "its results file cannot be read" : read.problems.front();
    }
    read_run = read.run;
    return "";
}

// The time left at the pace so far, as far as the budget allows.
std::string time_left(const rounds_budget& budget, double estimate, double elapsed) {
    return budget.cuts(estimate, elapsed)
               ? "at most " + duration_text(budget.seconds_left(estimate, elapsed)) + " left, the budget's"
               : "about " + duration_text(estimate) + " left";
}

struct interrupt_state {
    std::atomic<bool> interrupted{false};
};

void on_interrupt(void* context) noexcept {
    static_cast<interrupt_state*>(context)->interrupted.store(true);
    child_process::end_children();
}

void nothing_before_ending(void*) noexcept {}

// Each folder held for this strovane-rounds alone: two at once in one folder
// would spoil each other's runs. False, told, where one cannot be held:
// another holds it, or the system refuses the lock (too many files open, a
// file system that takes none), since a folder run unheld has no guard.
bool hold_folders(const std::vector<set_up>& set_ups, std::vector<int>& held, std::ostream& errors) {
    for (const set_up& each : set_ups) {
        const int handle = system_file::hold_folder(each.folder.c_str(), lock_name);
        if (handle != system_file::no_handle) {
            held.push_back(handle);
            continue;
        }
        if (errno == EWOULDBLOCK) {
            errors << "strovane-rounds: another strovane-rounds is running in " << shown(each.folder)
                   << "; two at once would spoil each other's runs, so this one runs nothing\n";
        } else {
            errors << "strovane-rounds: " << shown(each.folder) << " cannot be held for this strovane-rounds alone ("
                   << std::strerror(errno) << "), so nothing runs\n";
        }
        return false;
    }
    return true;
}

// A results file that a run left out of the comparison left in its folder,
// and why it was left out.
struct left_file {
    std::string file;
    const char* why;
};

// The files left, each told as what it is, as strovane-compare over the
// folder's files would take it in: whole but not of the comparison, cut
// short, or no results file it reads (damaged, of a later version, too
// large).
void tell_left_behind(const std::vector<left_file>& files, std::ostream& errors) {
    for (const auto& [file, why] : files) {
        const compare::reading read = compare::read_results_file(file);
        if (read.usable && read.problems.empty()) {
            errors << "strovane-rounds: left out of the comparison: " << shown(file) << " (" << why << ")\n";
        } else if (read.usable) {
            errors << "strovane-rounds: left cut short: " << shown(file)
                   << "; strovane-compare will name it missing figures\n";
        } else {
            errors << "strovane-rounds: left in its folder, no results file to compare: "
                   << (read.problems.empty() ? shown(file) : read.problems.front()) << "\n";
        }
    }
}

// The difference as it was understood, before anything runs: a bare number
// is a ratio, which a percentage typed without its sign is not.
void tell_difference(const rounds_settings& given, std::ostream& errors) {
    if (!given.smallest) {
        return;
    }
    const std::string& typed = given.smallest_given;
    const bool bare = !typed.empty() && typed.front() != 'x' && typed.front() != 'X' && typed.back() != '%';
    errors << "strovane-rounds: asked which set-up is faster and by how much, or whether they are the same within "
           << ratio_shown(*given.smallest)
           << (bare ? " (a bare " + shown(typed) + " is a ratio; " + shown(typed) + " % is written " + shown(typed) +
                          "%)"
                    : std::string())
           << "\n";
}

// The record, made before the first run and grown round by round: it lists
// the set-ups in their order, the reference first, so that a later
// comparison of it alone sets the others against the same first one.
std::unique_ptr<rounds_record_file> make_record(const rounds_settings& given, std::ostream& errors) {
    std::vector<std::string> labels = {given.set_ups[given.reference].label};
    for (std::size_t index = 0; index < given.set_ups.size(); ++index) {
        if (index != given.reference) {
            labels.push_back(given.set_ups[index].label);
        }
    }
    std::unique_ptr<rounds_record_file> record = rounds_record_file::create(given.beside, labels, errors);
    if (record) {
        errors << "strovane-rounds: the rounds record is " << shown(compare::absolute_location(record->name()))
               << "; each round goes to it as it finishes\n";
    }
    return record;
}

// A run of a round that finished and is compared.
struct taken_run {
    std::size_t set_up;
    compare::run_results read;  // its file among its figures
    int place = 0;              // in the round's order, from 1
};

// The rounds as they go: what each round leaves for the next and for the
// comparison at the end.
struct rounds_session {
    const rounds_settings& given;
    interrupt_state& state;
    std::ostream& errors;
    // The compared runs, a column per set-up, each run as read when it was
    // taken (its file among its figures): what the looks are made from and
    // the comparison is given.
    std::vector<compare::column> kept_runs;
    // The results files that a run left out of the comparison left in its
    // folder: an interrupted run's, a failed run's.
    std::vector<left_file> left_behind;
    std::map<std::string, int> failed_by_label;
    int failed = 0;
    int done = 0;
    int rounds_finished = 0;
    // The most rounds; with a difference to tell, the looks are planned
    // after the first round, from what the budget allows.
    int rounds = 0;
    std::optional<look_plan> looks;
    told_so_far told;
    std::unique_ptr<rounds_record_file> record;
    rounds_budget budget;
    int allowed_told = 0;
    bool on_terminal = false;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    std::mt19937 shuffle{std::random_device{}()};

    rounds_session(const rounds_settings& settings, interrupt_state& interrupt, std::ostream& told)
        : given(settings), state(interrupt), errors(told), rounds(settings.rounds), budget(settings.budget_seconds) {
        for (const set_up& each : given.set_ups) {
            kept_runs.push_back({each.label, {}});
        }
        on_terminal = system_file::is_terminal(system_file::standard_error);
    }
    double seconds_since_start() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }
    bool looking() const { return looks && looks->first_look <= looks->most_rounds; }
    void keep_left(const std::string& folder, const results_files& before, const char* why) {
        for (const std::string& file : results_files_since(folder, before)) {
            left_behind.push_back({file, why});
        }
    }
};

// Where the rounds stand, on a terminal, before each run.
void tell_progress(const rounds_session& session, int round, int most_at_start, const set_up& each) {
    const rounds_settings& given = session.given;
    const double seconds = session.seconds_since_start();
    const int planned = most_at_start * static_cast<int>(given.set_ups.size());
    const bool paced = session.rounds_finished >= 1 || !session.budget.given();
    session.errors << "strovane-rounds: round " << round
                   << (given.smallest || session.budget.given() ? " of at most " : " of ") << most_at_start
                   << (paced ? std::string()
                             : " (or what " + duration_text(session.budget.seconds()) +
                                   " allow at the first round's pace)")
                   << ": " << shown(each.label) << " (" << session.done << " of " << planned << " runs done, "
                   << session.failed << " failed, "
                   << (session.done > 0
                           ? time_left(session.budget, seconds / session.done * (planned - session.done), seconds)
                           : std::string("estimating"))
                   << ")\n"
                   << std::flush;
}

// One round: the benchmark once in each folder, in a new random order. The
// runs taken; none where an interrupt ended the round, which is then left
// out whole.
std::optional<std::vector<taken_run>> run_round(rounds_session& session, int round) {
    const rounds_settings& given = session.given;
    // The most rounds as planned at the first round's pace: a number that
    // moves with the pace would read as a plan changed round by round.
    const int most_at_start = session.rounds;
    std::vector<std::size_t> order(given.set_ups.size());
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), session.shuffle);
    std::vector<taken_run> this_round;
    for (std::size_t place = 0; place < order.size() && !session.state.interrupted.load(); ++place) {
        const set_up& each = given.set_ups[order[place]];
        if (session.on_terminal) {
            tell_progress(session, round, most_at_start, each);
        }
        const results_files before = results_files_in(each.folder);
        const child_process::outcome run = child_process::run_in(given.benchmark, {}, each.folder, most_report_bytes);
        // A console's Ctrl+C reaches the benchmark too, which may end of it
        // before this program's own call has come (on Windows, on its own
        // thread): a run ended so waits a moment for it. A benchmark that
        // ends with that status by itself, no interrupt coming, is a failed
        // run told as such, never taken for the user's Ctrl+C.
        if (run.exited && run.exit_status == interrupted_exit_status()) {
            for (int waited = 0; waited < interrupt_wait_steps && !session.state.interrupted.load(); ++waited) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        if (run.ended_forcibly) {
            session.errors << "strovane-rounds: the run in " << shown(each.folder)
                           << " did not end at the interrupt; it was ended after "
                           << duration_text(child_process::interrupt_grace_seconds) << ", with all it had started\n";
        }
        if (session.state.interrupted.load() || run.stopped) {
            session.keep_left(each.folder, before, "its round did not finish");
            break;
        }
        ++session.done;
        std::string results_file;
        compare::run_results read_run;
        const std::string failure = run_failure(run, each.folder, before, results_file, read_run);
        if (!failure.empty()) {
            ++session.failed;
            ++session.failed_by_label[each.label];
            session.errors << "strovane-rounds: round " << round << ", " << shown(each.label) << " in "
                           << shown(each.folder) << ": " << failure << "; the run is left out\n";
            session.keep_left(each.folder, before, "its run failed");
            continue;
        }
        read_run.round = round;
        this_round.push_back({order[place], std::move(read_run), static_cast<int>(place) + 1});
    }
    if (session.state.interrupted.load()) {
        // The run's own status line may stand unended where the interrupt
        // cut it: erased first, so that this line starts a line of its own.
        if (session.on_terminal) {
            session.errors << '\r' << std::string(terminal_line_width, ' ') << '\r';
        }
        session.errors << "strovane-rounds: interrupted in round " << round << " (by "
                       << interrupt_cause_text(last_interrupt_cause()) << "); its runs are left out";
        for (const taken_run& taken : this_round) {
            session.errors << (&taken == &this_round.front() ? ": " : ", ") << shown(taken.read.file);
        }
        session.errors << "\n";
        return std::nullopt;
    }
    return this_round;
}

// A round that finished: what the budget allows now, the looks planned
// after the first, its runs kept and added to the record.
void keep_round(rounds_session& session, int round, std::vector<taken_run>& this_round) {
    const rounds_settings& given = session.given;
    ++session.rounds_finished;
    const double seconds = session.seconds_since_start();
    // What the budget allows at the pace so far: said at once after the
    // first round, then again only as the pace cuts it by a tenth or more
    // (the pace of short rounds moves a round at a time).
    const int allowed = session.budget.rounds_allowed(seconds, session.rounds_finished, given.rounds);
    const bool cut =
        allowed < session.rounds && allowed <= session.allowed_told - std::max(1, session.allowed_told / 10);
    // The most rounds stay those the first round's pace allowed; a slower
    // pace later is told as what the budget now reaches of them.
    if (session.budget.given() && session.rounds_finished == 1) {
        session.errors << "strovane-rounds: at "
                       << duration_text(*rounds_budget::pace(seconds, session.rounds_finished)) << " a round, "
                       << duration_text(session.budget.seconds()) << " allow " << allowed
                       << (allowed == 1 ? " round" : " rounds") << "\n";
        session.allowed_told = allowed;
    } else if (session.budget.given() && cut) {
        session.errors << "strovane-rounds: at "
                       << duration_text(*rounds_budget::pace(seconds, session.rounds_finished))
                       << " a round so far, the budget of " << duration_text(session.budget.seconds())
                       << " reaches about " << allowed << " of the " << session.rounds
                       << " rounds planned; a round that would end past it is not begun\n";
        session.allowed_told = allowed;
    }
    std::string part;
    if (given.smallest && session.rounds_finished == 1) {
        session.rounds = std::max(1, std::min(session.rounds, allowed));
        session.looks = plan_looks(session.rounds, given.set_ups.size());
        tell_looks(*session.looks, given, session.errors);
        if (session.looking()) {
            part += compare::looks_line(session.looks->most_rounds);
        } else {
            // No look can come: another round would cost its time and
            // answer nothing.
            session.rounds = session.rounds_finished;
        }
    }
    std::sort(this_round.begin(), this_round.end(), [&](const taken_run& one, const taken_run& other) {
        return set_up_index(given, given.set_ups[one.set_up].label) <
               set_up_index(given, given.set_ups[other.set_up].label);
    });
    for (taken_run& taken : this_round) {
        part += compare::run_line({round, taken.place, given.set_ups[taken.set_up].label, taken.read.digest,
                                   compare::absolute_location(taken.read.file)});
        session.kept_runs[taken.set_up].runs.push_back(std::move(taken.read));
    }
    if (session.record) {
        session.record->add(part, session.errors);
    }
}

// The page of folders dropped: beside their rounds record, under the
// record's name, or a copy number where that is taken (never over a file).
std::string free_page_beside(const std::string& record) {
    const std::string stem = record.substr(0, record.size() - std::strlen(".txt"));
    for (int copy = 1;; ++copy) {
        std::string page = stem + (copy == 1 ? std::string() : " (" + std::to_string(copy) + ")") + ".html";
        std::error_code error;
        if (!std::filesystem::exists(std::filesystem::symlink_status(compare::file_path(page), error))) {
            return page;
        }
    }
}

// The rounds made, handed to strovane-compare with their record; the exit
// status: an interrupt first, then failed runs (a results file gone since
// its run, named by the comparison, is one), then the comparison's own.
int hand_over(rounds_session& session, std::ostream& console) {
    const rounds_settings& given = session.given;
    std::ostream& errors = session.errors;
    std::vector<std::string> compared = {"strovane-compare"};
    compared.insert(compared.end(), given.compare_options.begin(), given.compare_options.end());
    std::string page;
    if (given.dropped && session.record && session.rounds_finished > 0) {
        page = free_page_beside(session.record->name());
        compared.insert(compared.end(), {"--html", page});
    }
    if (session.state.interrupted.load() && session.record && session.rounds_finished > 0) {
        errors << "strovane-rounds: interrupted; "
               << (session.rounds_finished == 1
                       ? std::string("the 1 round that finished is")
                       : "the " + std::to_string(session.rounds_finished) + " rounds that finished are")
               << " kept in the rounds record and compared\n";
    }
    // A record that stopped growing lacks rounds the comparison has: the
    // runs are then compared as two samples.
    const std::unique_ptr<rounds_record_file>& record = session.record;
    if (record && record->growing() && session.rounds_finished > 0) {
        errors << "strovane-rounds: the rounds record is " << shown(compare::absolute_location(record->name()))
               << " (strovane-compare --rounds " << shown(record->name()) << " compares its rounds again)\n";
        compared.push_back("--rounds");
        compared.push_back(record->name());
    } else if (record && session.rounds_finished > 0) {
        errors << "strovane-rounds: the rounds record stopped growing, so the runs are compared as two samples\n";
    }
    compared.push_back("--");
    std::size_t runs = 0;
    for (std::size_t index = 0; index < given.set_ups.size(); ++index) {
        for (const compare::run_results& run : session.kept_runs[index].runs) {
            compared.push_back(given.set_ups[index].label + "=" + run.file);
            ++runs;
        }
    }
    errors << "strovane-rounds: " << session.rounds_finished << (session.rounds_finished == 1 ? " round" : " rounds")
           << " of " << given.set_ups.size() << (given.set_ups.size() == 1 ? " folder" : " folders") << ", " << runs
           << (runs == 1 ? " run" : " runs") << " compared";
    if (session.failed > 0) {
        errors << "; " << session.failed << (session.failed == 1 ? " run" : " runs") << " failed (";
        for (const auto& [label, count] : session.failed_by_label) {
            errors << (label == session.failed_by_label.begin()->first ? "" : ", ") << shown(label) << ": " << count;
        }
        errors << ")";
    }
    errors << "\n";
    int status = 0;
    if (runs > 0) {
        status = compare::compare(compared, false, console, errors);
    }
    tell_left_behind(session.left_behind, errors);
    std::error_code error;
    if (!page.empty() && std::filesystem::exists(compare::file_path(page), error)) {
        console << "\nThe page has been saved at: " << shown(compare::absolute_location(page)) << '\n';
    }
    if (session.state.interrupted.load()) {
        return interrupted_exit_status();
    }
    if (session.failed > 0 || runs == 0) {
        return 1;
    }
    return status;
}

}  // namespace

int run_rounds(const std::vector<std::string>& arguments, std::ostream& console, std::ostream& errors,
               bool own_console) {
    // Noted from the start: an interrupt while the arguments and folders are
    // checked ends the program as one during the rounds does, never by the
    // system's default for a signal nobody handles.
    interrupt_state state;
    call_on_interrupt(on_interrupt, &state);
    rounds_settings given;
    if (const std::optional<int> status = read_rounds_arguments(arguments, given, console, errors, own_console)) {
        return state.interrupted.load() ? interrupted_exit_status() : *status;
    }
    std::vector<int> held;
    const bool holding = hold_folders(given.set_ups, held, errors);
    const auto release = [&held] {
        for (const int handle : held) {
            system_file::release_folder(handle);
        }
    };
    if (!holding || state.interrupted.load()) {
        release();
        return state.interrupted.load() ? interrupted_exit_status() : bad_input;
    }
    rounds_session session(given, state, errors);
    if (given.dropped) {
        errors << "strovane-rounds: the " << given.set_ups.size() << " folders dropped are compared: which is faster, "
               << "by how much, or whether they are the same within " << ratio_shown(*given.smallest) << ", in at most "
               << duration_text(*given.budget_seconds) << "; Ctrl+C ends it, keeping the rounds that finished\n";
        for (const set_up& each : given.set_ups) {
            errors << "strovane-rounds:   " << shown(each.label) << ": " << shown(each.folder) << "\n";
        }
    } else {
        tell_difference(given, errors);
    }
    session.record = make_record(given, errors);
    // Without a record the rounds would be compared as two samples, their
    // looks and the table then telling two answers: nothing runs.
    if (!session.record) {
        errors << ", so nothing runs: the rounds are compared round by round only through it\n";
        release();
        return bad_input;
    }
    bool answered = false;
    for (int round = 1; round <= session.rounds && !state.interrupted.load() && !answered; ++round) {
        // A budget is kept as the rounds go, not only as the first round's
        // pace promised: a round that would end past it is not begun.
        if (session.budget.ends_before_another(session.seconds_since_start(), session.rounds_finished)) {
            errors << "strovane-rounds: the budget of " << duration_text(session.budget.seconds())
                   << " ends before another round would; " << session.rounds_finished
                   << (session.rounds_finished == 1 ? " round" : " rounds") << " run of " << session.rounds
                   << " planned\n";
            break;
        }
        std::optional<std::vector<taken_run>> this_round = run_round(session, round);
        if (!this_round) {
            break;
        }
        keep_round(session, round, *this_round);
        if (session.looking() && session.rounds_finished >= 2) {
            const int allowed = std::min(
                session.looks->most_rounds,
                session.budget.rounds_allowed(session.seconds_since_start(), session.rounds_finished, session.rounds));
            answered = look_once(session.kept_runs, given, *session.looks, session.rounds_finished, allowed,
                                 session.told, errors)
                           .answered;
        }
    }
    if (session.looking() && !answered && !state.interrupted.load()) {
        tell_cannot_tell(session.kept_runs, given, *session.looks, session.rounds_finished, session.told, errors);
    }
    // Nothing more to end: from here an interrupt ends the program as it
    // usually would, the comparison with it.
    call_before_interrupted_end(nothing_before_ending, nullptr);
    release();
    return hand_over(session, console);
}

}  // namespace strovane::rounds
