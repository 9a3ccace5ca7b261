// Every mnemonic of a dialog reaches one control: no two labels or buttons of
// one dialog share a letter.
#include "platform/core/resource_script.h"
#include "support/test_env.h"

#include <cctype>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace {

// The letter after a lone "&" of a text, 0 for none.
char MnemonicOf(const std::string& text) {
    // The bound stops one short of the end, so a trailing lone '&' has no letter and gives 0; for
    // example "Save&" yields none.
    for (std::size_t at = 0; at + 1 < text.size(); ++at) {
        if (text[at] != '&')
            continue;
        // A doubled "&&" stands for a literal ampersand. Stepping past its second '&' means "a&&b"
        // yields 0, while "&&&x" yields 'x'.
        if (text[at + 1] != '&')
            return static_cast<char>(std::tolower(static_cast<unsigned char>(text[at + 1])));
        ++at;
    }
    return 0;
}

// Reads every ".vrc" script in the source tree's resource directory and checks each dialog's items
// separately.
TEST(DialogMnemonics, EachLetterReachesOneControl) {
    std::filesystem::path scripts = std::filesystem::path(VESK_SOURCE_DIR) / "src/resources";
    int dialogs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(scripts)) {
        if (entry.path().extension() != ".vrc")
            continue;
        layer::ResourceSet set;
        std::string error;
        ASSERT_TRUE(layer::ReadResourceScript(ReadFile(entry.path()), set, &error))
            << entry.path() << ": " << error;
        for (const auto& [name, dialog] : set.dialogs) {
            ++dialogs;
            std::map<char, std::string> taken;
            for (const layer::DialogItemTemplate& item : dialog.items) {
                char letter = MnemonicOf(item.text);
                if (letter == 0)
                    continue;
                // emplace leaves the map unchanged when the letter is taken, and the returned
                // iterator then names the first item that holds it.
                auto [at, added] = taken.emplace(letter, item.text);
                EXPECT_TRUE(added) << name << ": \"" << at->second << "\" and \"" << item.text
                                   << "\" share Alt+" << letter;
            }
        }
    }
    // Ensures the loop really found scripts; an empty directory would otherwise pass with nothing
    // checked.
    EXPECT_GT(dialogs, 20);
}

} // namespace
