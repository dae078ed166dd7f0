#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "compare/reading/content_digest.hpp"
#include "compare/reading/rounds_record.hpp"

namespace strovane::rounds {

// The rounds record as strovane-rounds keeps it: made before the first run,
// in `folder`, under a name from the time it started that nothing stands
// under (never over a file), and grown by each round once it finishes,
// every part sealed and handed to the disk before the next run starts, so
// that a kill, a crash or a power cut loses no round that finished.
class rounds_record_file {
public:
    // Made with the set-ups' labels in their order, the reference first;
    // none, told on `errors`, where it cannot be.
    static std::unique_ptr<rounds_record_file> create(const std::string& folder,
                                                      const std::vector<std::string>& set_ups, std::ostream& errors);
    ~rounds_record_file();
    rounds_record_file(const rounds_record_file&) = delete;
    rounds_record_file& operator=(const rounds_record_file&) = delete;

    // The lines a record's part holds (`compare::looks_line`,
    // `compare::run_line`), added under a seal of everything so far; false,
    // told, where the system refuses them (the record then stops growing
    // and is left as it stands, whole to its last seal).
    bool add(const std::string& lines, std::ostream& errors);
    // Its name as made (or made anew, where the first was removed),
    // relative to the folder the program started in where the folder was.
    const std::string& name() const { return name_; }
    bool growing() const { return handle_ >= 0; }

private:
    rounds_record_file(int handle, std::string name, std::string folder)
        : handle_(handle), name_(std::move(name)), folder_(std::move(folder)) {}
    bool write(const std::string& part, std::ostream& errors);
    // Whether the name still stands for the file this record writes.
    bool still_there() const;
    // The record made again under a new name, all of it so far.
    bool remake(std::ostream& errors);

    int handle_;
    std::string name_;
    std::string folder_;
    std::string text_;                              // all of it so far, for a record made anew
    std::uint64_t digest_ = compare::empty_digest;  // of all of it so far, for the next seal
};

}  // namespace strovane::rounds
