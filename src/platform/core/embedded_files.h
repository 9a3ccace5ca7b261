// Files compiled into the program: the resource scripts and the icon of
// src/resources (the build writes their bytes into a source of its own).
#pragma once

#include <cstddef>
#include <string_view>

namespace layer {

struct EmbeddedFile {
    const char* name;
    std::string_view bytes;
};

extern const EmbeddedFile kEmbeddedFiles[];
extern const std::size_t kEmbeddedFileCount;

} // namespace layer
