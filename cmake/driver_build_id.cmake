# Writes the header that names this build of the core and its display driver:
# a digest of their sources, so that a driver module from another build is
# told apart. cmake -DOUTPUT=id.h -DFILES="a;b" -DVERSION=x -P driver_build_id.cmake
set(digest "${VERSION}")
foreach(file IN LISTS FILES)
    file(SHA256 ${file} one)
    string(APPEND digest "${one}")
endforeach()
string(SHA256 id "${digest}")
string(SUBSTRING "${id}" 0 32 id)
set(header "// Written by the build; not to be edited.\n#pragma once\n\nnamespace layer {\n\n")
string(APPEND header "constexpr const char* kDriverBuildId = \"${id}\";\n\n} // namespace layer\n")
file(WRITE ${OUTPUT}.new "${header}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
