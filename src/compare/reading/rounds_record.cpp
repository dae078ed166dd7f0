#include "compare/reading/rounds_record.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "compare/reading/content_digest.hpp"
#include "platform/system_file.hpp"
#include "platform/terminal.hpp"

namespace strovane::compare {
namespace {

constexpr char seal_lead[] = "seal ";
constexpr char level_lead[] = "level ";
constexpr char looks_lead[] = "looks ";
constexpr char run_lead[] = "run ";
constexpr char set_up_lead[] = "set-up ";
constexpr std::size_t longest_record_line = 16 * 1024;

std::optional<std::uint64_t> hex_value(const std::string& text) {
    if (text.size() != digest_digits || text.find_first_not_of("0123456789abcdef") != std::string::npos) {
        return std::nullopt;
    }
    return std::strtoull(text.c_str(), nullptr, 16);
}

// A label or a name as one field: a space, a control byte and '%' written
// as %XX, so that no name can end its field or its line.
std::string field_of(const std::string& text) {
    std::string field;
    for (const char each : text) {
        const auto byte = static_cast<unsigned char>(each);
        if (byte <= 0x20 || byte == 0x7F || byte == '%') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            field += escaped;
        } else {
            field += each;
        }
    }
    return field;
}

// A field's text, where it is escaped exactly as `field_of` writes it: a
// byte it escapes always as %XX in capitals, and no other byte escaped.
// None for a NUL, which no name or label holds.
std::optional<std::string> text_of(const std::string& field) {
    std::string text;
    for (std::size_t at = 0; at < field.size(); ++at) {
        const auto byte = static_cast<unsigned char>(field[at]);
        if (byte <= 0x20 || byte == 0x7F) {
            return std::nullopt;
        }
        if (field[at] != '%') {
            text += field[at];
            continue;
        }
        const std::string digits = field.substr(at + 1, 2);
        if (digits.size() != 2 || digits.find_first_not_of("0123456789ABCDEF") != std::string::npos) {
            return std::nullopt;
        }
        const auto escaped = static_cast<unsigned char>(std::strtoul(digits.c_str(), nullptr, 16));
        if (escaped == 0 || !(escaped <= 0x20 || escaped == 0x7F || escaped == '%')) {
            return std::nullopt;
        }
        text += static_cast<char>(escaped);
        at += 2;
    }
    return text;
}

// Why a recorded path cannot be a run's results file, "" where it can: it
// must be whole (strovane-rounds writes where each file is), hold no ".."
// part, and end in a results file's name.
std::string path_refusal(const std::string& path) {
    const bool absolute = path.front() == '/' || path.front() == '\\' ||
                          (path.size() > 2 && path[1] == ':' && (path[2] == '\\' || path[2] == '/'));
    if (!absolute) {
        return "a path that is not whole";
    }
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find_first_of("/\\", start), path.size());
        if (path.compare(start, end - start, "..") == 0) {
            return "a path with a \"..\" part";
        }
        // strovane-rounds writes each folder's one path: "." or an empty part
        // (but the two separators a server's path starts with) is another
        // spelling of it.
        const bool server_start = start <= 1 && path.size() > 1 && path[0] == '\\' && path[1] == '\\';
        if (path.compare(start, end - start, ".") == 0 || (end == start && start > 0 && !server_start)) {
            return "a path in a form strovane-rounds never writes";
        }
        start = end + 1;
    }
    const std::size_t last = path.find_last_of("/\\");
    if (!is_results_file_name(path.substr(last == std::string::npos ? 0 : last + 1))) {
        return "a path that names no results file";
    }
    return "";
}

// A whole number from 1 to `most`, as written: no sign, no leading zero.
std::optional<int> count_of(const std::string& text, int most) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos ||
        text[0] == '0') {
        return std::nullopt;
    }
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return value <= most ? std::optional<int>(static_cast<int>(value)) : std::nullopt;
}

std::string round_and_label(const recorded_run& run) {
    return "round " + std::to_string(run.round) + ", " + terminal_safe(run.label, shown_name_bytes);
}

}  // namespace

std::string record_head(const std::vector<std::string>& set_ups) {
    std::string text = rounds_record_start;
    for (const std::string& label : set_ups) {
        text.append(set_up_lead).append(field_of(label)).append("\n");
    }
    return text;
}

std::string looks_line(int most_rounds) { return looks_lead + std::to_string(most_rounds) + "\n"; }

std::string run_line(const recorded_run& run) {
    return std::string(run_lead) + std::to_string(run.round) + " " + std::to_string(run.place) + " " +
           field_of(run.label) + " " + digest_text(run.digest) + " " + field_of(run.file) + "\n";
}

std::string seal_line(const std::string& record_so_far) { return seal_line_for(content_digest(record_so_far)); }

std::string seal_line_for(std::uint64_t digest_so_far) { return seal_lead + digest_text(digest_so_far) + "\n"; }

std::string rounds_record_text(const rounds_record& record) {
    std::string text = record_head(record.set_ups);
    if (record.looked_rounds) {
        text += looks_line(*record.looked_rounds);
    } else if (record.looked_level) {
        char level[40];
        std::snprintf(level, sizeof level, "%.17g", *record.looked_level);
        text.append(level_lead).append(level).append("\n");
    }
    for (const recorded_run& run : record.runs) {
        text += run_line(run);
    }
    return text + seal_line(text);
}

std::optional<rounds_record> parse_rounds_record(const std::string& file, const std::string& text,
                                                 std::string& problem) {
    const std::string shown = terminal_safe(file, shown_name_bytes);
    if (text.rfind(rounds_record_start, 0) != 0) {
        problem = shown + ": is no rounds record of strovane-rounds";
        return std::nullopt;
    }
    rounds_record record;
    // What each part holds until its seal is found to hold.
    rounds_record part;
    bool sealed = false;
    std::size_t at = std::strlen(rounds_record_start);
    int number = 1;
    int lines_since_seal = 0;
    std::uint64_t digest = empty_digest;
    std::size_t digested = 0;
    std::set<std::pair<int, int>> places;  // (round, place) of each run
    std::size_t last_set_up = 0;           // of the part's last run
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        ++number;
        if (end == std::string::npos) {
            // A last line never ended: cut short as it was written.
            ++lines_since_seal;
            break;
        }
        const std::string line = text.substr(at, end - at);
        const std::size_t line_start = at;
        const auto refuse = [&](const std::string& why) {
            problem = shown + ", line " + std::to_string(number) + ": " + why;
            // A line refused in a part whose seal does not hold was changed
            // since it was written, and that is what is said.
            int seal_number = number;
            for (std::size_t next = line_start; next < text.size();) {
                const std::size_t next_end = text.find('\n', next);
                if (next_end == std::string::npos) {
                    break;
                }
                if (text.compare(next, std::strlen(seal_lead), seal_lead) == 0) {
                    const std::optional<std::uint64_t> seal =
                        hex_value(text.substr(next + std::strlen(seal_lead), next_end - next - std::strlen(seal_lead)));
                    if (!seal ||
                        *seal != content_digest(std::string_view(text).substr(digested, next - digested), digest)) {
                        problem = shown +
                                  ": the rounds record was changed since strovane-rounds wrote it (its seal on line " +
                                  std::to_string(seal_number) + " does not hold)";
                    }
                    break;
                }
                next = next_end + 1;
                ++seal_number;
            }
            return std::nullopt;
        };
        if (line.size() > longest_record_line) {
            return refuse("too long for a rounds record's line");
        }
        if (line.rfind(seal_lead, 0) == 0) {
            if (lines_since_seal == 0 && sealed) {
                return refuse("a seal with nothing before it, which strovane-rounds never writes");
            }
            const std::optional<std::uint64_t> seal = hex_value(line.substr(std::strlen(seal_lead)));
            // Digested once, up to each seal in turn: a record is read in
            // time that grows with its size, not with its size squared.
            digest = content_digest(std::string_view(text).substr(digested, at - digested), digest);
            digested = at;
            if (!seal || *seal != digest) {
                problem = shown + ": the rounds record was changed since strovane-rounds wrote it (its seal on line " +
                          std::to_string(number) + " does not hold)";
                return std::nullopt;
            }
            record.set_ups.insert(record.set_ups.end(), part.set_ups.begin(), part.set_ups.end());
            record.looked_rounds = part.looked_rounds ? part.looked_rounds : record.looked_rounds;
            record.looked_level = part.looked_level ? part.looked_level : record.looked_level;
            record.runs.insert(record.runs.end(), part.runs.begin(), part.runs.end());
            part = rounds_record{};
            last_set_up = 0;
            sealed = true;
            lines_since_seal = 0;
            at = end + 1;
            continue;
        }
        ++lines_since_seal;
        at = end + 1;
        const bool no_run_yet = record.runs.empty() && part.runs.empty();
        if (line.rfind(set_up_lead, 0) == 0 && no_run_yet && !record.looked_rounds && !part.looked_rounds) {
            const std::optional<std::string> label = text_of(line.substr(std::strlen(set_up_lead)));
            if (!label || label->empty() || set_up_lead + field_of(*label) != line) {
                return refuse("not a set-up of the record");
            }
            if (std::find(part.set_ups.begin(), part.set_ups.end(), *label) != part.set_ups.end() ||
                std::find(record.set_ups.begin(), record.set_ups.end(), *label) != record.set_ups.end()) {
                return refuse("a set-up named twice");
            }
            part.set_ups.push_back(*label);
            continue;
        }
        if (line.rfind(level_lead, 0) == 0 && number == 2) {
            char* value_end = nullptr;
            const std::string value = line.substr(std::strlen(level_lead));
            const double level = std::strtod(value.c_str(), &value_end);
            char written[40];
            std::snprintf(written, sizeof written, "%.17g", level);
            if (value.empty() || *value_end != '\0' || !(level > 0.0) || !(level <= 0.5) || value != written) {
                return refuse("no level");
            }
            part.looked_level = level;
            continue;
        }
        if (line.rfind(looks_lead, 0) == 0 && no_run_yet && !record.looked_rounds && !part.looked_rounds) {
            const std::optional<int> most = count_of(line.substr(std::strlen(looks_lead)), most_looked_rounds);
            if (!most || looks_line(*most) != line + "\n") {
                return refuse("no number of rounds looked at, from 1 to " + std::to_string(most_looked_rounds));
            }
            part.looked_rounds = most;
            continue;
        }
        std::istringstream fields(line);
        std::string lead;
        std::string round;
        std::string place;
        std::string label;
        std::string digest;
        std::string name;
        std::string extra;
        fields >> lead >> round >> place >> label >> digest >> name;
        const std::optional<int> round_number = count_of(round, 1000000);
        const std::optional<int> place_number = count_of(place, 1000000);
        const std::optional<std::string> label_text = text_of(label);
        const std::optional<std::uint64_t> digest_value = hex_value(digest);
        const std::optional<std::string> name_text = text_of(name);
        if (lead + " " != run_lead || !round_number || !place_number || !label_text || label_text->empty() ||
            !digest_value || !name_text || name_text->empty() || (fields >> extra)) {
            return refuse("not a run of the record");
        }
        if (const std::string why = path_refusal(*name_text); !why.empty()) {
            return refuse(why + ": " + terminal_safe(*name_text, shown_name_bytes));
        }
        if (record.runs.size() + part.runs.size() >= most_recorded_runs) {
            return refuse("more runs than a record holds");
        }
        const recorded_run run{*round_number, *place_number, *label_text, *digest_value, *name_text};
        // Read back only as it was written: a line in any other form (a tab
        // or two spaces between fields, a digit more) is no line of the
        // program's, whatever its fields say.
        if (run_line(run) != line + "\n") {
            return refuse("not a run of the record");
        }
        // strovane-rounds looks after each round only up to the rounds it
        // planned the looks over, and runs no more.
        const std::optional<int> looked = part.looked_rounds ? part.looked_rounds : record.looked_rounds;
        if (looked && run.round > *looked) {
            return refuse("a round past the " + std::to_string(*looked) + " rounds its looks were planned over");
        }
        if (!places.emplace(run.round, run.place).second) {
            return refuse("two runs in one place of round " + std::to_string(run.round));
        }
        // A part lists its runs in the order of the set-ups: two labels
        // swapped within a round break it.
        const std::vector<std::string>& set_ups = record.set_ups.empty() ? part.set_ups : record.set_ups;
        if (const auto named = std::find(set_ups.begin(), set_ups.end(), run.label); named != set_ups.end()) {
            const auto index = static_cast<std::size_t>(named - set_ups.begin());
            if (!part.runs.empty() && index < last_set_up) {
                return refuse("runs out of the order of the set-ups, which strovane-rounds never writes");
            }
            last_set_up = index;
        }
        part.runs.push_back(run);
    }
    if (!sealed) {
        problem = shown + ": the rounds record was changed since strovane-rounds wrote it (it has no seal)";
        return std::nullopt;
    }
    record.lines_cut_short = lines_since_seal;
    // The runs in the order of the set-ups, so that a comparison of the
    // record alone sets the others against the same first one.
    if (!record.set_ups.empty()) {
        for (const recorded_run& run : record.runs) {
            if (std::find(record.set_ups.begin(), record.set_ups.end(), run.label) == record.set_ups.end()) {
                problem = shown + ": round " + std::to_string(run.round) + " has a run of " +
                          terminal_safe(run.label, shown_name_bytes) + ", a label the record names no set-up of";
                return std::nullopt;
            }
        }
        std::stable_sort(record.runs.begin(), record.runs.end(),
                         [&](const recorded_run& one, const recorded_run& other) {
                             return std::find(record.set_ups.begin(), record.set_ups.end(), one.label) <
                                    std::find(record.set_ups.begin(), record.set_ups.end(), other.label);
                         });
    }
    return record;
}

std::optional<rounds_record> read_rounds_record(const std::string& file, std::string& problem) {
    const std::string shown = terminal_safe(file, shown_name_bytes);
    const int handle = system_file::open_named_for_reading(file.c_str());
    if (handle == system_file::no_handle) {
        const int error = errno;
        problem = shown + ": " +
                  (error == system_file::not_regular_file || error == EISDIR
                       ? std::string("is not a regular file, not a rounds record")
                       : std::string("cannot open: ") + std::strerror(error));
        return std::nullopt;
    }
    const std::int64_t size = system_file::size_of(handle);
    if (size < 0 || static_cast<std::uint64_t>(size) > largest_rounds_record) {
        system_file::close(handle);
        problem = shown + ": " + (size < 0 ? "cannot tell its size" : "too large for a rounds record");
        return std::nullopt;
    }
    std::string content(static_cast<std::size_t>(size), '\0');
    const std::int64_t got = system_file::read_up_to(handle, content.data(), size);
    const int read_error = errno;
    system_file::close(handle);
    if (got < 0) {
        problem = shown + ": cannot read: " + std::strerror(read_error);
        return std::nullopt;
    }
    content.resize(static_cast<std::size_t>(got));
    return parse_rounds_record(file, content, problem);
}

std::vector<std::string> take_rounds(const rounds_record& record, const std::string& file,
                                     std::vector<std::pair<std::string, run_results>>& labelled_runs) {
    std::vector<std::string> problems;
    const std::string lead = terminal_safe(file, shown_name_bytes) + ": ";
    // A run is its file as it was: its content's digest and which file it
    // is. Two files of the same content (a copy, a stand-in's fixed output)
    // are two runs, each known by its own, however its path was given;
    // where the system cannot tell files apart, by the path as written.
    using key = std::tuple<std::uint64_t, std::uint64_t, std::uint64_t, std::string>;
    const auto run_key = [](std::uint64_t digest, const std::string& file) {
        const system_file::file_identity identity = system_file::identity_of_named(file.c_str(), true);
        return identity.known ? key{digest, identity.device, identity.index, ""} : key{digest, 0, 0, file};
    };
    std::map<key, std::size_t> given_by_digest;
    std::vector<key> given_keys;
    for (std::size_t index = 0; index < labelled_runs.size(); ++index) {
        given_keys.push_back(run_key(labelled_runs[index].second.digest, labelled_runs[index].second.file));
        given_by_digest.emplace(given_keys.back(), index);
    }
    std::map<key, const recorded_run*> recorded_by_digest;
    std::set<std::pair<std::string, int>> label_rounds;
    std::vector<int> rounds(labelled_runs.size(), 0);
    for (const recorded_run& run : record.runs) {
        const key recorded = run_key(run.digest, run.file);
        const auto [earlier, first] = recorded_by_digest.emplace(recorded, &run);
        if (!first) {
            problems.push_back(lead + "one run is in two rounds (" + round_and_label(*earlier->second) + "; " +
                               round_and_label(run) + "): " + terminal_safe(run.file, shown_name_bytes));
            continue;
        }
        if (!label_rounds.emplace(run.label, run.round).second) {
            problems.push_back(lead + terminal_safe(run.label, shown_name_bytes) + " has two runs in round " +
                               std::to_string(run.round));
            continue;
        }
        const auto given = given_by_digest.find(recorded);
        if (given == given_by_digest.end()) {
            problems.push_back(lead + round_and_label(run) + ": " + terminal_safe(run.file, shown_name_bytes) +
                               " is not among the files compared, or was changed since its round");
            continue;
        }
        if (labelled_runs[given->second].first != run.label) {
            problems.push_back(lead + round_and_label(run) + ": " + terminal_safe(run.file, shown_name_bytes) +
                               " is compared under the label " +
                               terminal_safe(labelled_runs[given->second].first, shown_name_bytes));
            continue;
        }
        rounds[given->second] = run.round;
    }
    for (std::size_t index = 0; index < labelled_runs.size(); ++index) {
        if (recorded_by_digest.count(given_keys[index]) == 0) {
            problems.push_back(lead + terminal_safe(labelled_runs[index].second.file, shown_name_bytes) +
                               " is in no round of the record");
        }
    }
    if (problems.empty()) {
        for (std::size_t index = 0; index < labelled_runs.size(); ++index) {
            labelled_runs[index].second.round = rounds[index];
        }
    }
    return problems;
}

}  // namespace strovane::compare
