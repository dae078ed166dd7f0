#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace strovane::compare {

// The groups of an Ansible inventory in its INI form, as the playbook's
// hosts are grouped: each host's group, the first that lists it in the
// file; "[name:children]" and "[name:vars]" sections list no host, and
// numbered ranges ("web[01:20]") stand for every host they name. Each
// problem named with the file and line (a range too wide, a line too long;
// a file that is not one, too large or YAML, leaves `group_of` empty with
// its reason); a host in a second group stays in its first, and is noted.
struct inventory_groups {
    std::map<std::string, std::string> group_of;  // host, group
    std::vector<std::string> problems;
    std::vector<std::string> notes;
    bool read = false;
};
inventory_groups read_inventory_groups(const std::string& utf8_file);

// The most hosts read from one inventory, ranges counted host by host.
inline constexpr std::size_t most_inventory_hosts = 1000000;

}  // namespace strovane::compare
