/*
 * Checks the include lines of files under src/ against a fixed ranking of top-level folders.
 * rankOf gives each known folder its rank. violation parses one line and reports an include of a
 * ranked folder whose rank equals or exceeds that of the including folder. scan walks every
 * regular file in sorted order, reports each unranked folder once, and runs violation on every
 * line of the remaining files.
 */
#include "layer_rules.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <set>

namespace kovra::layering {

std::optional<int> rankOf(const std::string& folder) {
    // Bottom-up, as the libraries link: one rank per line of the layering.
    static const std::map<std::string, int> ranks = {
        {"shell", 0},
        {"link", 1},    {"tables", 1}, {"stores", 1},
        {"vnt", 2},     {"fav", 2},
        {"access", 3},
        {"codelists", 4},
        {"import", 5},  {"report", 5},
        {"appcore", 6},
        {"gui", 7},     {"cli", 7},
        {"app", 8},
    };
    const auto it = ranks.find(folder);
    if (it == ranks.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> violation(const std::string& folder, const std::string& line) {
    // Captures the first path part of a quoted or angle-bracket include. A commented-out include
    // fails the ^\s*# anchor, and an include with no slash, such as <QString>, does not match at
    // all.
    static const std::regex include(R"(^\s*#\s*include\s*["<]([A-Za-z0-9_]+)/)");
    std::smatch m;
    if (!std::regex_search(line, m, include)) return std::nullopt;
    const std::string target = m[1].str();
    const auto to = rankOf(target);
    if (!to || target == folder) return std::nullopt;  // not ours (Qt, openssl, ...) or its own folder
    const auto from = rankOf(folder);
    if (!from) return std::nullopt;  // reported once per folder by scan()
    // A lower rank passes: vnt (2) including link (1) returns here. vnt including fav (2) falls
    // through and is reported as the same rank.
    if (*to < *from) return std::nullopt;
    return folder + "/ includes " + target + "/, " +
           (*to == *from ? std::string("a folder of the same rank") : std::string("a higher layer"));
}

std::vector<Finding> scan(const std::filesystem::path& src) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(src))
        if (entry.is_regular_file()) files.push_back(entry.path());
    // Sorting puts the findings in path order, whatever order the directory iterator yields.
    std::sort(files.begin(), files.end());

    std::vector<Finding> findings;
    std::set<std::string> unranked;
    for (const fs::path& path : files) {
        const fs::path relative = path.lexically_relative(src);
        if (std::distance(relative.begin(), relative.end()) < 2) continue;  // src/CMakeLists.txt
        const std::string folder = relative.begin()->string();
        if (!rankOf(folder)) {
            if (unranked.insert(folder).second)
                findings.push_back({folder + "/", 0, "folder " + folder + "/ has no place in the layering"});
            continue;
        }
        std::ifstream in(path, std::ios::binary);
        std::string line;
        // Line numbers start at 1 and count every line, blank ones included.
        for (int number = 1; std::getline(in, line); ++number) {
            if (auto why = violation(folder, line)) findings.push_back({relative.generic_string(), number, *why});
        }
    }
    return findings;
}

}  // namespace kovra::layering
