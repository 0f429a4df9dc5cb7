// Fails, naming file and line, when a file under src/ includes a folder of
// its own rank or of a higher layer (see layer_rules.cpp for the order).
#include <iostream>

#include "layer_rules.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: check_layers SRC_FOLDER\n";
        return 2;
    }
    const std::filesystem::path src(argv[1]);
    if (!std::filesystem::is_directory(src)) {
        std::cerr << "check_layers: " << src << " is not a folder\n";
        return 2;
    }
    const auto findings = kovra::layering::scan(src);
    for (const auto& f : findings) {
        std::cout << "src/" << f.file;
        if (f.line > 0) std::cout << ':' << f.line;
        std::cout << ": " << f.text << '\n';
    }
    if (!findings.empty()) {
        std::cout << findings.size() << " include(s) against the layering\n";
        return 1;
    }
    return 0;
}
