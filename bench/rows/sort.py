# sort: a million lines in memory, a key field, and a sort that spills.


def rows(data):
    million = data.text_file("lines1m.txt", 56)  # about 1 000 000 lines of 10-100 characters
    spilling = data.text_file("text200.txt", 200)  # larger than the 64 MiB work block
    gnu = "sort -s -S 64M --parallel=1"
    return [
        Row("sort 1M lines -o (in memory)", f"sort {million} -o sort.out",
            f"{gnu} {million} -o sort.out", target=1.2),
        Row("sort 1M lines +1 -2 (key)", f"sort +1 -2 {million} -o sort.out",
            f"{gnu} -k2,2 {million} -o sort.out", target=1.3),
        Row("sort 200 MB -o (spilling)", f"sort {spilling} -o sort.out",
            f"{gnu} {spilling} -o sort.out", target=2.0,
            notes="the issue's 1 GB row, run on 200 MB for disk and time"),
    ]
