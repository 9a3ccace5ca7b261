/*
 * Sums sizes below a directory by driving a HostTreeWalk over it, entering subdirectories and
 * asking each other entry's size relative to the directory that holds it.
 */
#include "platform/host/host_walk.h"

#include "platform/host/dos_drives.h"
#include "platform/host/host_tree.h"

bool HostTreeBytes(std::string_view directory, const std::function<bool()>& keepGoing,
                   const std::function<void(const std::string& path)>& unreadable,
                   std::uint64_t& bytes) {
    std::string path(directory);
    std::unique_ptr<HostDirectory> root = HostDirectory::Open(path);
    // keepGoing is asked even when the root could not be opened.
    if (!keepGoing())
        return false;
    if (!root) {
        unreadable(path);
        return true;
    }
    HostTreeWalk walk(std::move(root), path);
    for (HostTreeWalk::Step step; (step = walk.Next()) != HostTreeWalk::Step::End;) {
        const HostEntry& entry = walk.Entry();
        if (step == HostTreeWalk::Step::Unreadable) {
            unreadable(walk.Path());
        } else if (step == HostTreeWalk::Step::Entry && entry.kind == HostKind::Directory) {
            // A hidden directory is neither entered nor counted.
            if (entry.name[0] != '.') {
                if (!keepGoing())
                    return false;
                walk.Enter();
            }
        } else if (step == HostTreeWalk::Step::Entry && entry.target != HostKind::Directory) {
            // Left steps add nothing and a link to a directory never reaches this line; a dangling
            // link finds no info and adds 0.
            std::optional<HostFileInfo> info = walk.Directory().InfoOf(entry.name);
            bytes += info ? info->size : 0;
        }
    }
    return true;
}
