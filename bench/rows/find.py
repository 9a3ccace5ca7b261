# find over a tree of 1 000 000 files in 50 000 directories: every file, and a
# name pattern with a size test (which needs each matching file's size).


def rows(data):
    tree = data.tree("tree1m", 50_000, 20)
    return [
        Row("find over 1 000 000 files", f"find {tree}", f"find {tree} -type f", target=1.3),
        Row("find -name *.c -size +1000", f"find {tree} -name *.c -size +1000",
            f"find {tree} \\( -name '.*' -prune \\) -o -type f -iname '*.c' -size +1000c -print",
            target=1.3),
    ]
