#include "compare/reading/rounds_record.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>

#include "compare/reading/content_digest.hpp"
#include "platform/system_file.hpp"
#include "platform/terminal.hpp"

namespace strovane::compare {
namespace {

constexpr char seal_lead[] = "seal ";
constexpr char level_lead[] = "level ";
constexpr char looks_lead[] = "looks ";
constexpr char run_lead[] = "run ";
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
        text += static_cast<char>(std::strtoul(digits.c_str(), nullptr, 16));
        at += 2;
    }
    return text;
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

std::string rounds_record_text(const rounds_record& record) {
    std::string text = rounds_record_start;
    if (record.looked_rounds) {
        text.append(looks_lead).append(std::to_string(*record.looked_rounds)).append("\n");
    } else if (record.looked_level) {
        char level[40];
        std::snprintf(level, sizeof level, "%.17g", *record.looked_level);
        text.append(level_lead).append(level).append("\n");
    }
    for (const recorded_run& run : record.runs) {
        text += std::string(run_lead) + std::to_string(run.round) + " " + std::to_string(run.place) + " " +
                field_of(run.label) + " " + digest_text(run.digest) + " " + field_of(run.file) + "\n";
    }
    return text + seal_lead + digest_text(content_digest(text)) + "\n";
}

std::optional<rounds_record> parse_rounds_record(const std::string& file, const std::string& text,
                                                 std::string& problem) {
    const std::string shown = terminal_safe(file, shown_name_bytes);
    if (text.rfind(rounds_record_start, 0) != 0) {
        problem = shown + ": is no rounds record of strovane-rounds";
        return std::nullopt;
    }
    const std::size_t seal_at = text.rfind(std::string("\n") + seal_lead);
    const std::string seal = seal_at == std::string::npos ? "" : text.substr(seal_at + 1);
    const std::optional<std::uint64_t> sealed =
        seal.size() == std::strlen(seal_lead) + digest_digits + 1 && seal.back() == '\n'
            ? hex_value(seal.substr(std::strlen(seal_lead), digest_digits))
            : std::nullopt;
    if (!sealed || *sealed != content_digest(std::string_view(text).substr(0, seal_at + 1))) {
        problem = shown + ": the rounds record was changed since strovane-rounds wrote it (its seal does not hold)";
        return std::nullopt;
    }
    rounds_record record;
    std::istringstream lines(
        text.substr(std::strlen(rounds_record_start), seal_at + 1 - std::strlen(rounds_record_start)));
    std::string line;
    int number = 1;
    while (std::getline(lines, line)) {
        ++number;
        const auto refuse = [&](const std::string& why) {
            problem = shown + ", line " + std::to_string(number) + ": " + why;
            return std::nullopt;
        };
        if (line.size() > longest_record_line) {
            return refuse("too long for a rounds record's line");
        }
        if (line.rfind(level_lead, 0) == 0 && number == 2) {
            char* end = nullptr;
            const std::string value = line.substr(std::strlen(level_lead));
            const double level = std::strtod(value.c_str(), &end);
            if (value.empty() || *end != '\0' || !(level > 0.0) || !(level <= 0.5)) {
                return refuse("no level");
            }
            record.looked_level = level;
            continue;
        }
        if (line.rfind(looks_lead, 0) == 0 && number == 2) {
            const std::optional<int> most = count_of(line.substr(std::strlen(looks_lead)), most_looked_rounds);
            if (!most) {
                return refuse("no number of rounds looked at");
            }
            record.looked_rounds = most;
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
        if (lead + " " != run_lead || !round_number || !place_number || !label_text || !digest_value || !name_text ||
            name_text->empty() || (fields >> extra)) {
            return refuse("not a run of the record");
        }
        if (record.runs.size() >= most_recorded_runs) {
            return refuse("more runs than a record holds");
        }
        record.runs.push_back({*round_number, *place_number, *label_text, *digest_value, *name_text});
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
    std::map<std::uint64_t, std::size_t> given_by_digest;
    for (std::size_t index = 0; index < labelled_runs.size(); ++index) {
        given_by_digest.emplace(labelled_runs[index].second.digest, index);
    }
    std::map<std::uint64_t, const recorded_run*> recorded_by_digest;
    std::set<std::pair<std::string, int>> label_rounds;
    std::vector<int> rounds(labelled_runs.size(), 0);
    for (const recorded_run& run : record.runs) {
        const auto [earlier, first] = recorded_by_digest.emplace(run.digest, &run);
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
        const auto given = given_by_digest.find(run.digest);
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
        if (recorded_by_digest.count(labelled_runs[index].second.digest) == 0) {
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
