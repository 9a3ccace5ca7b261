# A line of a gigabyte: head and cut pass it through in pieces, grep holds
# it once. The rows are about peak memory; the times come along.


def one_gib_line(out):
    """1 GiB of 'a' and one line feed at its end (no 'x' in it)."""
    piece = b"a" * (1 << 20)
    for _ in range(1024):
        out.write(piece)
    out.write(b"\n")


def rows(data):
    line = data.generated("line1g.txt", one_gib_line)
    return [
        Row("head -1 of a 1 GiB line (memory)", f"head -1 {line}", f"head -n 1 {line}",
            stdout_to="/dev/null", gnu_stdout_to="/dev/null",
            notes="peak memory under 16 MiB above start-up"),
        Row("cut -c 1-5 of a 1 GiB line (memory)", f"cut -c 1-5 {line}", f"cut -c 1-5 {line}",
            stdout_to="/dev/null", gnu_stdout_to="/dev/null",
            notes="peak memory under 16 MiB above start-up"),
        Row("grep x on a 1 GiB line (memory)", f"grep x {line}", f"grep x {line}",
            stdout_to="/dev/null", gnu_stdout_to="/dev/null",
            notes="peak memory one copy of the line, about 1 GiB"),
    ]
