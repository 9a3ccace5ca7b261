# The command bar: from its start to its first painted frame, on no display
# and on a display (the figures of an earlier build with --baseline).


def rows(data):
    return [
        Row("command bar to its first frame, offscreen", "", bar="offscreen",
            notes="no slower than before the display driver became a module"),
        Row("command bar to its first frame, Xvfb", "", bar="xvfb"),
    ]
