# tail, od and cmp on 1 GB inputs (od on 100 MB).

import shutil


def _copies(source, count):
    """A writer that puts count copies of the source file one after another."""
    def writer(out):
        for _ in range(count):
            with open(source, "rb") as part:
                shutil.copyfileobj(part, out, 1 << 20)
    return writer


def _every_hundredth_changed(source):
    """A writer that copies the source with one byte in a hundred inverted."""
    invert = bytes(b ^ 0xFF for b in range(256))

    def writer(out):
        with open(source, "rb") as part:
            while block := part.read(100 << 20):
                changed = bytearray(block)
                changed[::100] = changed[::100].translate(invert)
                out.write(changed)
    return writer


def rows(data):
    text = data.generated("text1000.txt", _copies(data.text_file("text200.txt", 200), 5))
    binary = data.binary_file("bin1000.bin", 1000)
    same = data.generated("bin1000_copy.bin", _copies(binary, 1))
    changed = data.generated("bin1000_1pct.bin", _every_hundredth_changed(binary))
    dump = data.binary_file("bin100.bin", 100)
    return [
        Row("tail -10 of a 1 KB file (start-up)", "tail -10 small.txt", None,
            before="head -c 1000 /etc/services > small.txt", target=None,
            notes="the fixed cost the next rows pay"),
        Row("tail -10 1 GB", f"tail -10 {text}", f"tail -n 10 {text}", target=2.0),
        Row("tail +500000 1 GB", f"tail +500000 {text} > tail.out",
            f"tail -n +500001 {text} > tail.out", target=1.3),
        Row("tail -1000c 1 GB", f"tail -1000c {text}", f"tail -c 1000 {text}", target=2.0),
        Row("od 100 MB", f"od {dump} > od.out", f"od -An -v -tx1z -w16 {dump} > od.out",
            target=1.5),
        Row("od -x 100 MB", f"od -x {dump} > od.out", f"od -An -v -tx1 -w24 {dump} > od.out",
            target=1.5),
        Row("cmp identical 1 GB", f"cmp {binary} {same}", f"cmp {binary} {same}", target=1.2),
        Row("cmp -l 1 GB, 1% bytes differ", f"cmp -l {binary} {changed} > cmp.out",
            f"cmp -l {binary} {changed} > cmp.out", target=1.5),
    ]
