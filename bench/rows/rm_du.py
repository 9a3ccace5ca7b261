# du and rm -r over trees of files: du over a million files (the tree the find
# rows use too) and over 100 000; rm -r removes a fresh copy of the smaller
# tree on every run.


def rows(data):
    million = data.tree("tree1m", 50000, 20, 100)
    tree = data.tree("rm-du-tree-100k", 1000, 100, 100)
    fresh_copy = f"rm -rf removal.tree && cp -a {tree} removal.tree"
    return [
        Row("du over 1 000 000 files", f"du {million}",
            f"du --apparent-size -B1000 -d 1 {million}", target=1.3),
        Row("du over 100 000 files", f"du {tree}", f"du --apparent-size -B1000 -d 1 {tree}"),
        Row("du -a over 100 000 files", f"du -a {tree}", f"du -a --apparent-size -B1000 -d 1 {tree}"),
        Row("rm -r of 100 000 files", "rm -r removal.tree", "rm -r removal.tree",
            before=fresh_copy, target=1.3),
    ]
