// The resource store: the scripts compiled into the program, read on demand,
// the scripts tests add, and the icons they name.
#include "platform/core/resources.h"

#include "platform/core/embedded_files.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

namespace layer {
namespace {

// set gathers every resource read so far. read has one flag per embedded file, so each script is
// read at most once. fileOfName and fileOfNumber map declared names and numbers to embedded file
// indexes. icons owns the IconData whose addresses serve as HICON handles, so an entry must
// outlive every handle to it.
struct Store {
    ResourceSet set;
    std::vector<bool> read;             // per embedded file: its script was read
    // Filled once by IndexedStore. Because emplace keeps the first file, a name declared again in
    // a later script stays with the earlier one.
    std::map<std::string, std::size_t, NoCase> fileOfName;
    std::map<int, std::size_t> fileOfNumber;
    bool indexed = false;
    std::map<std::string, std::unique_ptr<IconData>, NoCase> icons;
};

Store& TheStore() {
    static Store store;
    return store;
}

bool IsScript(const EmbeddedFile& file) {
    std::string_view name = file.name;
    // The name needs more than four characters, so a file named just ".vrc" is not taken as a
    // script.
    return name.size() > 4 && name.substr(name.size() - 4) == ".vrc";
}

// Notes which script declares which resource: a declaration starts a line
// with the resource's name, an optional number and its type.
void IndexScript(std::size_t fileIndex, std::string_view text, Store& store) {
    // Walks the text one line at a time. A last line with no newline ends at the text's size, and
    // at then passes the end, which stops the loop.
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        // Indented lines (dialog items, accelerator entries) are skipped, as are lines starting
        // with a digit, quote, '#' or comment slashes.
        if (line.empty() || !(std::isalpha(static_cast<unsigned char>(line[0])) || line[0] == '_'))
            continue;
        std::size_t nameEnd = line.find_first_of(" \t");
        if (nameEnd == std::string_view::npos)
            continue;
        std::string name(line.substr(0, nameEnd));
        // These dialog statements also start at the first column; without this check "STYLE" or
        // "CAPTION" would be indexed as resource names.
        if (name == "STYLE" || name == "CAPTION" || name == "FONT" || name == "CLASS" ||
            name == "BEGIN" || name == "END")
            continue;
        store.fileOfName.emplace(name, fileIndex);
        // For example, "CAT 1 DIALOG 0, 0, 220, 150" records name CAT and number 1, since atoi
        // reads only the leading digits. "VeskAccels ACCELERATORS" records a name only.
        std::size_t numberStart = line.find_first_not_of(" \t", nameEnd);
        if (numberStart != std::string_view::npos &&
            std::isdigit(static_cast<unsigned char>(line[numberStart])))
            store.fileOfNumber.emplace(std::atoi(std::string(line.substr(numberStart)).c_str()),
                                       fileIndex);
    }
}

// The first call indexes every embedded script and sizes read. Later calls return at once.
Store& IndexedStore() {
    Store& store = TheStore();
    if (store.indexed)
        return store;
    store.indexed = true;
    store.read.assign(kEmbeddedFileCount, false);
    for (std::size_t i = 0; i < kEmbeddedFileCount; ++i)
        if (IsScript(kEmbeddedFiles[i]))
            IndexScript(i, kEmbeddedFiles[i].bytes, store);
    return store;
}

// A script compiled into the program that does not read is a fault of the
// build: nothing can run without its dialogs.
void ReadEmbeddedScript(std::size_t fileIndex) {
    Store& store = IndexedStore();
    // IndexedStore has sized read, so any embedded file index is valid here.
    if (store.read[fileIndex])
        return;
    store.read[fileIndex] = true;
    std::string error;
    const EmbeddedFile& file = kEmbeddedFiles[fileIndex];
    // Everything the script declares goes into the shared set, including resources no one has
    // asked for yet.
    if (!ReadResourceScript(std::string(file.bytes), store.set, &error)) {
        std::fprintf(stderr, "vesk: resource script %s: %s\n", file.name, error.c_str());
        std::abort();
    }
}

// Reads the script that declares a name, when the name is not known yet.
void ReadScriptDeclaring(const std::string& name) {
    Store& store = IndexedStore();
    // A name the index does not know reads nothing, and the caller then finds nothing.
    auto found = store.fileOfName.find(name);
    if (found != store.fileOfName.end())
        ReadEmbeddedScript(found->second);
}

std::optional<std::string_view> EmbeddedBytes(const std::string& fileName) {
    // The comparison is exact and case-sensitive, unlike the resource name maps.
    for (std::size_t i = 0; i < kEmbeddedFileCount; ++i)
        if (fileName == kEmbeddedFiles[i].name)
            return kEmbeddedFiles[i].bytes;
    return std::nullopt;
}

// A number becomes "#" and its digits: MAKEINTRESOURCE(5) gives "#5". A string is returned as it
// is.
std::string ResourceName(LPCSTR name) {
    if (!IS_INTRESOURCE(name))
        return name;
    std::string number = "#";
    number += std::to_string(reinterpret_cast<std::uintptr_t>(name));
    return number;
}

} // namespace

const DialogTemplate* FindDialogTemplate(LPCSTR name) {
    Store& store = IndexedStore();
    if (IS_INTRESOURCE(name)) {
        int number = static_cast<int>(reinterpret_cast<std::uintptr_t>(name));
        // Reads the script indexed for the number, then scans every dialog read so far, in name
        // order. The first dialog with that number is returned, whichever script it came from.
        if (auto file = store.fileOfNumber.find(number); file != store.fileOfNumber.end())
            ReadEmbeddedScript(file->second);
        for (auto& [key, dialog] : store.set.dialogs)
            if (dialog.number == number)
                return &dialog;
        return nullptr;
    }
    // An embedded script is read only when the name is not in the set yet. The check ignores case,
    // as NoCase does.
    if (!store.set.dialogs.contains(name))
        ReadScriptDeclaring(name);
    auto it = store.set.dialogs.find(name);
    return it == store.set.dialogs.end() ? nullptr : &it->second;
}

const AcceleratorTable* FindAcceleratorTable(LPCSTR name) {
    Store& store = IndexedStore();
    // A numbered table becomes "#N". The index only holds names starting with a letter or
    // underscore, so such a key is found only among tables already in the set.
    std::string key = ResourceName(name);
    if (!store.set.accelerators.contains(key))
        ReadScriptDeclaring(key);
    auto it = store.set.accelerators.find(key);
    return it == store.set.accelerators.end() ? nullptr : &it->second;
}

const IconData* IconOf(HICON icon) {
    // The handle is taken as an IconData address from LoadIcon without any check.
    return reinterpret_cast<const IconData*>(icon);
}

} // namespace layer

using namespace layer;

void DefineResourceSymbol(const std::string& name, DWORD value) {
    DefineScriptSymbol(name, value);
}

bool AddResourceScript(const std::string& text, std::string* error) {
    // IndexedStore runs first so that embedded scripts are still indexed. A name the added text
    // declares counts as known, so an embedded script declaring the same name is not read for it.
    return ReadResourceScript(text, IndexedStore().set, error);
}

// The instance is ignored.
HICON LoadIcon(HINSTANCE, LPCSTR name) {
    // "#32513" names a resource by number, as in a static's text.
    if (!IS_INTRESOURCE(name) && name[0] == '#' &&
        std::isdigit(static_cast<unsigned char>(name[1])))
        name = MAKEINTRESOURCE(std::atoi(name + 1));
    Store& store = IndexedStore();
    std::string key = ResourceName(name);
    // Icons are cached by key, so loading the same name again gives the same handle.
    auto found = store.icons.find(key);
    if (found != store.icons.end())
        return reinterpret_cast<HICON>(found->second.get());
    auto icon = std::make_unique<IconData>();
    if (IS_INTRESOURCE(name)) {
        // A numbered icon is a standard one, and no file is read for it.
        icon->standard = static_cast<int>(reinterpret_cast<std::uintptr_t>(name));
    } else {
        if (!store.set.iconFiles.contains(key))
            ReadScriptDeclaring(key);
        auto file = store.set.iconFiles.find(key);
        if (file == store.set.iconFiles.end())
            return nullptr;
        // The file named in the script is looked up among the embedded files.
        std::optional<std::string_view> bytes = EmbeddedBytes(file->second);
        if (!bytes)
            return nullptr;
        icon->xpm.assign(*bytes);
    }
    IconData* made = icon.get();
    // The store owns the icon, and the handle is its raw address. An entry is only added on a miss
    // and never replaced, so the handle stays valid.
    store.icons[key] = std::move(icon);
    return reinterpret_cast<HICON>(made);
}
