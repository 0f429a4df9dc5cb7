// The include rule itself, so that the check over src/ can be trusted both
// to pass and to fail.
#include <gtest/gtest.h>

#include <fstream>

#include "layer_rules.h"
#include "support/temp_folder.h"

using namespace kovra::layering;

namespace {

struct Case {
    const char* folder;
    const char* line;
    bool allowed;
};

TEST(Layering, IncludeRuleByRank) {
    // "allowed" means violation returns nullopt. An include of the own folder, a lower rank, a
    // non-src folder or a commented-out line passes. An include of the same rank or a higher layer
    // fails, even with spaces around the # or inside angle brackets.
    const Case cases[] = {
        {"vnt", R"(#include "vnt/vnt_link.h")", true},          // own folder
        {"vnt", R"(#include "link/vnt_link.h")", true},         // lower rank
        {"vnt", R"(#include "stores/protected_store.h")", true},
        {"vnt", R"(#include "shell/session.h")", true},
        {"app", R"(#include "gui/main_window.h")", true},
        {"cli", R"(#include "appcore/app_context.h")", true},
        {"link", R"(#include <QString>)", true},                 // not a src/ folder
        {"stores", R"(#include <openssl/evp.h>)", true},
        {"fav", R"(// #include "access/logon.h")", true},        // a comment
        {"vnt", R"(#include "fav/fav_fields.h")", false},        // sibling of the same rank
        {"link", R"(#include "tables/tables.h")", false},
        {"tables", R"(#include "stores/protected_store.h")", false},
        {"gui", R"(#include "cli/cli_ui.h")", false},
        {"import", R"(#include "report/page.h")", false},
        {"fav", R"(#include "access/logon.h")", false},          // higher layer
        {"shell", R"(  #  include "link/link.h")", false},
        {"vnt", R"(#include <appcore/main_window.h>)", false},
        {"appcore", R"(#include "gui/qt_ui.h")", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + ": " + c.line);
        // has_value() is negated, so an allowed case expects no violation and a refused case
        // expects one.
        EXPECT_EQ(!violation(c.folder, c.line).has_value(), c.allowed);
    }
}

TEST(Layering, ScanNamesFileAndLineAndUnknownFolders) {
    kovra::test::TempFolder folder;
    // The scan runs on a fresh folder, so only the four files written below are seen.
    const std::filesystem::path src = folder.path().toStdString();
    const auto write = [&](const char* name, const char* text) {
        std::filesystem::create_directories((src / name).parent_path());
        std::ofstream(src / name) << text;
    };
    write("CMakeLists.txt", "#include \"gui/x.h\"\n");  // not in a layer folder
    write("link/a.cpp", "#include \"link/a.h\"\n\n#include \"vnt/b.h\"\n");
    write("vnt/b.h", "#include \"shell/s.h\"\n#include \"fav/f.h\"\n");
    write("extra/c.cpp", "#include \"shell/s.h\"\n");

    const auto findings = scan(src);
    ASSERT_EQ(findings.size(), 3u);
    // extra/ sorts before link/ and vnt/, which fixes the order of the findings checked here.
    EXPECT_EQ(findings[0].file, "extra/");
    EXPECT_EQ(findings[0].text, "folder extra/ has no place in the layering");
    EXPECT_EQ(findings[1].file, "link/a.cpp");
    EXPECT_EQ(findings[1].line, 3);
    EXPECT_EQ(findings[1].text, "link/ includes vnt/, a higher layer");
    EXPECT_EQ(findings[2].file, "vnt/b.h");
    EXPECT_EQ(findings[2].line, 2);
    EXPECT_EQ(findings[2].text, "vnt/ includes fav/, a folder of the same rank");
}

}  // namespace
