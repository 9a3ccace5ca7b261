# ls: a flat directory of 200 000 entries, plain and long, and the tree totals
# of -lr over a tree of 1 000 000 files in 50 000 directories.

import os


def flat_directory(data, name, entries):
    """A directory of empty files, made once."""
    target = data.path(name)
    if not target.exists():
        partial = data.path(name + ".partial")
        partial.mkdir(parents=True, exist_ok=True)
        for i in range(entries):
            open(partial / f"entry{i:07d}.txt", "wb").close()
        os.rename(partial, target)
    return str(target)


def rows(data):
    flat = flat_directory(data, "flat200k", 200_000)
    tree = data.tree("tree1m", 50_000, 20)
    return [
        Row("ls of 200 000 entries", f"ls {flat}", f"ls -1 {flat}", target=1.5),
        Row("ls -l of 200 000 entries", f"ls -l {flat}", f"ls -l {flat}", target=1.5),
        Row("ls -lr over 1 000 000 files", f"ls -lr {tree}",
            f"du -s --apparent-size -B1 {tree}/*/", target=1.5),
    ]
