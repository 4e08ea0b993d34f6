#!/usr/bin/env python3
"""Prints every line of a corpus that names a service of a list (one name a line, "#" comments).

    checkservices.py <services.txt> <corpus.txt>

Names match case-insensitively as whole words; names of one or two letters or all capitals match
only with their own case, and names in scripts without spaces match anywhere. Exits 1 on a hit."""

import re
import sys
import unicodedata


def unspaced(name):
    return any(unicodedata.name(c, "").startswith(("CJK", "HIRAGANA", "KATAKANA", "HANGUL", "THAI")) for c in name)


def pattern(name):
    if unspaced(name):
        return re.compile(re.escape(name))
    flags = 0 if (len(name) <= 2 or (name.isupper() and len(name) <= 4)) else re.IGNORECASE
    return re.compile(r"(?<![\w.])" + re.escape(name) + r"(?![\w])", flags)


def main():
    names = [l.strip() for l in open(sys.argv[1], encoding="utf-8") if l.strip() and not l.startswith("#")]
    patterns = [(n, pattern(n)) for n in names]
    hits = 0
    for number, line in enumerate(open(sys.argv[2], encoding="utf-8"), 1):
        if line.startswith("#"):
            continue
        for name, p in patterns:
            if p.search(line):
                print(f"{sys.argv[2]}:{number}: {name}: {line.rstrip()}")
                hits += 1
    print(f"{hits} hits", file=sys.stderr)
    return 1 if hits else 0


if __name__ == "__main__":
    sys.exit(main())
