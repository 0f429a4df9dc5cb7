#pragma once
// The include rule of the src/ folders: a file may include its own folder and
// the folders of lower layers, never a folder of its own rank or above.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kovra::layering {

// The rank of a folder under src/ (0 = shell), or nullopt for a folder the
// layering does not name.
std::optional<int> rankOf(const std::string& folder);

// Why `line` of a file in `folder` breaks the rule, or nullopt when it is no
// include of a src/ folder or an allowed one.
std::optional<std::string> violation(const std::string& folder, const std::string& line);

struct Finding {
    std::string file;  // relative to the scanned folder
    int line = 0;      // from 1; 0 for a finding about a whole folder
    std::string text;
};

// Every file under `src`, in path order.
std::vector<Finding> scan(const std::filesystem::path& src);

}  // namespace kovra::layering
