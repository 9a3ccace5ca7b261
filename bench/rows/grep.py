# grep: plain strings, ignored case, numbered lines, the pattern engine, and
# long lines, each against GNU grep doing the same search.
#
# Vesk's pattern syntax differs from GNU's: `?` is any character and `@` the
# greedy star, so 'ab?@cd' is GNU's 'ab.*cd'; `{...}` is a group and
# `(a!b)` an alternation. A search string without one of `^ $ * . [ ] | + ? ( ) ~ / \`
# is a plain string, so every pattern row holds one.


def rows(data):
    big = data.text_file("text200.txt", 200)
    # 10 000 characters of letters, digits and colons per line
    long_lines = data.text_file("lines10k.txt", 200, min_len=10000, max_len=10000, words=False)
    return [
        Row("grep -c main (plain string)", f"grep -c main {big} > grep.out",
            f"grep -c main {big} > grep.out", target=1.0),
        Row("grep -c -i main", f"grep -c -i main {big} > grep.out",
            f"grep -c -i main {big} > grep.out", target=1.3),
        Row("grep -n ze (5% of lines)", f"grep -n ze {big} > grep.out",
            f"grep -n ze {big} > grep.out", target=1.5),
        Row("grep 'ab?@cd' (GNU 'ab.*cd')", f"grep -c 'ab?@cd' {big} > grep.out",
            f"grep -c 'ab.*cd' {big} > grep.out", target=2.0),
        Row("grep class 'x[aeiou]#s'", f"grep -c 'x[aeiou]#s' {big} > grep.out",
            f"grep -c 'x[aeiou][aeiou]*s' {big} > grep.out", target=2.0),
        Row("grep alternation '(main!static!void)'", f"grep -c '(main!static!void)' {big} > grep.out",
            f"grep -c 'main\\|static\\|void' {big} > grep.out", target=2.0),
        Row("grep group '{ab}#[cd]'", f"grep -c '{{ab}}#[cd]' {big} > grep.out",
            f"grep -c '\\(ab\\)\\(ab\\)*[cd]' {big} > grep.out", target=2.0),
        Row("grep 'a?@z' on 10 KB lines (GNU 'a.*z')", f"grep -c 'a?@z' {long_lines} > grep.out",
            f"grep -c 'a.*z' {long_lines} > grep.out", target=3.0),
    ]
