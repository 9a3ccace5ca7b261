# cp and mv: a 2 GB file, a tree of 100 000 small files, and moves within and
# across file systems (the second file system is /dev/shm, a tmpfs; its copy
# needs 2 GB of memory). Each run starts from a fresh destination.

SHM = "/dev/shm/vesk-bench-mv"


def rows(data):
    big = data.binary_file("big2g.bin", 2000)
    tree = data.tree("tree100k", 1000, 100)
    fresh = "rm -rf cpmv-dst && mkdir cpmv-dst"
    linked = f"rm -rf cpmv-dst && mkdir cpmv-dst && rm -f cpmv-mv.bin && ln {big} cpmv-mv.bin"
    across = f"rm -rf {SHM} && mkdir -p {SHM} && rm -f cpmv-mv.bin && cp --reflink=never {big} cpmv-mv.bin"
    return [
        Row("cp 2 GB file into a directory", f"cp {big} cpmv-dst", f"cp --reflink=never {big} cpmv-dst/",
            before=fresh, target=1.2),
        Row("cp tree of 100 000 files", f"cp {tree} cpmv-dst", f"cp -r {tree} cpmv-dst/",
            before=fresh, target=1.5),
        Row("mv 2 GB file within a file system", "mv cpmv-mv.bin cpmv-dst", "mv cpmv-mv.bin cpmv-dst/",
            before=linked, target=None, notes="a rename: well under 50 ms wall"),
        Row("mv 2 GB file across file systems", f"mv cpmv-mv.bin {SHM}", f"mv cpmv-mv.bin {SHM}/",
            before=across, target=1.3),
    ]
