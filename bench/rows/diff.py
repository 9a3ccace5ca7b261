# diff: scattered changes, identical files, and a full rewrite.
import random


def changed_copy(source, fraction, seed):
    """A writer that copies source, replacing about fraction of its lines."""
    def writer(out):
        rng = random.Random(seed)
        with open(source, "rb") as lines:
            for line in lines:
                if rng.random() < fraction:
                    line = b"changed " + line[::-1].lstrip(b"\n") + b"\n"
                out.write(line)
    return writer


def copy_of(source):
    def writer(out):
        with open(source, "rb") as data:
            while block := data.read(1 << 20):
                out.write(block)
    return writer


def lines_writer(count, seed, upper):
    def writer(out):
        rng = random.Random(seed)
        for number in range(count):
            words = " ".join("".join(rng.choice("abcdefghij") for _ in range(rng.randint(2, 8)))
                             for _ in range(rng.randint(2, 9)))
            line = f"{number} {words}\n"
            out.write((line.upper() if upper else line).encode())
    return writer


def rows(data):
    text50 = data.text_file("text50.txt", 50)
    changed50 = data.generated("text50_changed.txt", changed_copy(text50, 0.01, 7))
    text200 = data.text_file("text200.txt", 200)
    copy200 = data.generated("text200_copy.txt", copy_of(text200))
    lines = data.generated("lines100k.txt", lines_writer(100_000, 3, False))
    rewrite = data.generated("lines100k_rewritten.txt", lines_writer(100_000, 3, True))
    return [
        Row("diff 50 MB, 1% of lines changed", f"diff {text50} {changed50}",
            f"diff {text50} {changed50}", target=1.5),
        Row("diff two identical 200 MB files", f"diff {text200} {copy200}",
            f"diff {text200} {copy200}", target=1.5),
        Row("diff 100 000 lines against a full rewrite", f"diff {lines} {rewrite}",
            f"diff {lines} {rewrite}", target=5.0),
    ]
