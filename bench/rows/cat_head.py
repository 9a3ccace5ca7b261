# cat and head, and the headless start-up every row pays.


def rows(data):
    big = data.text_file("text200.txt", 200)
    return [
        Row("start-up: cat of an empty file", "cat empty.txt", None,
            before="touch empty.txt", target=None, notes="target 40 ms wall"),
        Row("cat 200 MB to a file", f"cat {big} > cat.out", f"cat {big} > cat.out", target=1.1),
        Row("cat 200 MB to standard output", f"cat {big}", f"cat {big}", target=1.2),
        Row("cat | cat 200 MB to a file", f"cat {big} | cat > cat.out", f"cat {big} | cat > cat.out",
            target=2.5),
        Row("head -1000000", f"head -1000000 {big}", f"head -n 1000000 {big}", target=1.2),
    ]
