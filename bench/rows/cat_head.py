# cat and head, and the headless start-up every row pays.


def one_long_line(out):
    """100 MB without a line feed."""
    piece = b"x" * (1 << 20)
    for _ in range(100):
        out.write(piece)


def rows(data):
    big = data.text_file("text200.txt", 200)
    line = data.generated("line100.txt", one_long_line)
    return [
        Row("start-up: cat of an empty file", "cat empty.txt", None,
            before="touch empty.txt", target=None, notes="target 3 ms CPU, 6 MiB peak"),
        Row("start-up: vesk --version", "--version", None, target=None, notes="target 2 ms CPU"),
        Row("cat 200 MB to a file", f"cat {big} > cat.out", f"cat {big} > cat.out", target=1.1),
        Row("cat 200 MB to standard output", f"cat {big}", f"cat {big}", target=1.2),
        Row("cat | cat 200 MB to a file", f"cat {big} | cat > cat.out", f"cat {big} | cat > cat.out",
            target=2.5),
        Row("head -1000000", f"head -1000000 {big}", f"head -n 1000000 {big}", target=1.2),
        Row("cat of a 100 MB line (memory)", f"cat {line}", f"cat {line}",
            stdout_to="/dev/null", gnu_stdout_to="/dev/null",
            notes="peak memory under 8 MiB"),
    ]
