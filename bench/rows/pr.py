# pr: paging 200 MB of text with headers, and with numbered lines.


def rows(data):
    big = data.text_file("text200.txt", 200)
    return [
        Row("pr 200 MB", f"pr {big} > pr.out", f"pr {big} > pr.out"),
        Row("pr -n -e 4 200 MB", f"pr -n -e 4 {big} > pr.out", f"pr -n -e4 {big} > pr.out"),
    ]
