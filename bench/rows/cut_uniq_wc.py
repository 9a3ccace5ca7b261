# cut, uniq and wc on 200 MB to 1 GB of text, written to standard output and to files.
import random


def colon_fields(out):
    """200 MB of lines of 3 to 8 colon-separated fields, none of them empty."""
    rng = random.Random(3)
    lines = []
    for _ in range(100_000):
        fields = ["".join(rng.choice("abcdefghijklmnopqrstuvwxyz0123456789") for _ in range(rng.randint(1, 12)))
                  for _ in range(rng.randint(3, 8))]
        lines.append(":".join(fields))
    chunk = ("\n".join(lines) + "\n").encode()
    for _ in range(200_000_000 // len(chunk) + 1):
        out.write(chunk)


def sorted_with_repeats(out):
    """About 200 MB of sorted lines, each repeated one to four times."""
    rng = random.Random(4)
    words = ["".join(rng.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randint(2, 9)))
             for _ in range(1000)]
    written, number, chunk = 0, 0, []
    while written < 200_000_000:
        line = f"{number:010d} {rng.choice(words)} {rng.choice(words)}\n"
        number += 1
        for _ in range(rng.choice((1, 1, 2, 4))):
            chunk.append(line)
            written += len(line)
        if len(chunk) >= 100_000:
            out.write("".join(chunk).encode())
            chunk = []
    out.write("".join(chunk).encode())


def rows(data):
    text = data.text_file("text200.txt", 200)

    def five_times(out):
        with open(text, "rb") as source:
            block = source.read()
        for _ in range(5):
            out.write(block)

    big = data.generated("text1000.txt", five_times)
    fields = data.generated("colon200.txt", colon_fields)
    runs = data.generated("sorted200.txt", sorted_with_repeats)
    return [
        Row("wc 1 GB", f"wc {big}", f"wc {big}", target=1.0),
        Row("wc -l 1 GB", f"wc -l {big}", f"wc -l {big}", target=1.05),
        Row("cut -c 2-40 200 MB", f"cut -c 2-40 {text}", f"cut -c 2-40 {text}", target=1.5),
        Row("cut -d: -f 1,3 200 MB", f"cut -d: -f 1,3 {fields}", f"cut -d: -f 1,3 {fields}",
            target=1.5),
        Row("uniq 200 MB sorted", f"uniq {runs}", f"uniq {runs}", target=1.3),
        Row("uniq -c 200 MB sorted", f"uniq -c {runs}", f"uniq -c {runs}", target=1.3),
        # The same work written to a file: what the utility itself costs, without
        # the output window that standard output passes through.
        Row("cut -c 2-40 200 MB > file", f"cut -c 2-40 {text} > cut.out",
            f"cut -c 2-40 {text} > cut.out", target=1.5),
        Row("cut -d: -f 1,3 200 MB > file", f"cut -d: -f 1,3 {fields} > cut.out",
            f"cut -d: -f 1,3 {fields} > cut.out", target=1.5),
        Row("uniq 200 MB sorted > file", f"uniq {runs} uniq.out", f"uniq {runs} uniq.out",
            target=1.3),
        Row("uniq -c 200 MB sorted > file", f"uniq -c {runs} uniq.out",
            f"uniq -c {runs} uniq.out", target=1.3),
    ]
