#!/usr/bin/env python3
"""Writes the head trainer's corpus (../corpus.txt) from the templates and lines beside this file.

Each class module holds TITLES and PAGES (templates with {slot}s, per language), LINES (written
out, slots allowed) and optional POOLS of its own slot fillers. The output is deterministic."""

import random
import re
import sys
from pathlib import Path

import pools
import sports, news, shopping, movies, games, social, adult, other

MODULES = [adult, games, movies, news, other, shopping, social, sports]
MAIN = ["en", "de", "fr", "es", "ja", "zh"]
# Lines per language: (titles, pages); "Other" gets more of both.
COUNTS = {"en": (400, 60), "de": (110, 25), "fr": (110, 25), "es": (110, 25), "ja": (110, 25), "zh": (110, 25)}
MINOR = (20, 3)
OTHER_FACTOR = 1.8
BROWSERS = [" - Google Chrome", " — Mozilla Firefox", " - Microsoft Edge", " - Brave", " - Opera"]
SLOT = re.compile(r"\{([a-z_]+?)(\d*)\}")
TAIL = re.compile(r"^(.{12,}?)( - | \| | – | — |_)([^-|–—_]{2,40})$")
# A share of the titles that end in a site name come again with a made-up name in its place, so
# the title's own words carry the class and not only the names the corpus knows.
RENAMED = 0.6


def pool(module, name, lang):
    for source in (getattr(module, "POOLS", {}), pools.POOLS):
        if name in source:
            table = source[name]
            return table.get(lang) or table["en"]
    if name == "year":
        return [str(y) for y in range(2015, 2025)]
    raise KeyError(f"no pool for slot {{{name}}} in {module.LABEL}")


# Pool values may hold slots themselves ("{user} shared a reel"); filling repeats until none is
# left, a few rounds at most, so a pool that names itself fails here instead of looping.
FILL_ROUNDS = 5


def fill(module, template, lang, rng):
    chosen = {}
    used = {}

    def pick(match):
        name, index = match.group(1), match.group(2)
        key = name + index
        if key not in chosen:
            values = [v for v in pool(module, name, lang) if v not in used.get(name, set())]
            if not values:
                values = pool(module, name, lang)
            chosen[key] = rng.choice(values)
            used.setdefault(name, set()).add(chosen[key])
        return chosen[key]

    text = template
    for _ in range(FILL_ROUNDS):
        if not SLOT.search(text):
            return text
        text = SLOT.sub(pick, text)
    if SLOT.search(text):
        raise ValueError(f"slots still unfilled after {FILL_ROUNDS} rounds in {module.LABEL}/{lang}: {text!r} (from {template!r})")
    return text


def generate(module, templates, lang, count, rng, seen):
    out = []
    if not templates:
        return out
    attempts = 0
    order = []
    while len(out) < count and attempts < count * 20:
        if not order:
            order = list(templates)
            rng.shuffle(order)
        template = order.pop()
        attempts += 1
        line = " ".join(fill(module, template, lang, rng).split())
        if line in seen:
            continue
        seen.add(line)
        out.append(line)
    return out


def main():
    target = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "corpus.txt"
    sections = []
    totals = {}
    for module in MODULES:
        lines = []
        seen = set()
        factor = OTHER_FACTOR if module.LABEL == "Other" else 1.0
        languages = sorted(set(module.TITLES) | set(module.LINES), key=lambda l: (l not in MAIN, MAIN.index(l) if l in MAIN else 0, l))
        for lang in languages:
            rng = random.Random(f"{module.LABEL}/{lang}")
            titles_n, pages_n = COUNTS.get(lang, MINOR)
            titles_n, pages_n = int(titles_n * factor), int(pages_n * factor)
            for line in module.LINES.get(lang, []):
                text = " ".join(fill(module, line, lang, rng).split())
                if text not in seen:
                    seen.add(text)
                    lines.append((lang, text))
            titles = generate(module, module.TITLES.get(lang, []), lang, titles_n, rng, seen)
            renamed = []
            for i, title in enumerate(titles):
                match = TAIL.match(title)
                if match and rng.random() < RENAMED:
                    other = match.group(1) + match.group(2) + fill(module, rng.choice(pool(module, "site", lang)), lang, rng)
                    if other not in seen:
                        seen.add(other)
                        renamed.append(other)
                if i % 9 == 4:
                    title += rng.choice(BROWSERS)
                lines.append((lang, title))
            lines.extend((lang, title) for title in renamed)
            pages = generate(module, module.PAGES.get(lang, []), lang, pages_n, rng, seen)
            for i, page in enumerate(pages):
                # Accessibility gives the window title and then the text.
                if titles and i % 2 == 0:
                    page = rng.choice(titles) + " " + page
                lines.append((lang, page))
        for lang, _ in lines:
            totals[lang] = totals.get(lang, 0) + 1
        sections.append((module.LABEL, lines))

    with open(target, "w", encoding="utf-8") as f:
        f.write("# Training corpus of the native tier's head: window titles and page texts as the\n"
                "# browsers, Accessibility and text recognition give them. Written by corpus/make.py;\n"
                "# edit the templates there, not this file. Labelling conventions: README.md.\n")
        for label, lines in sections:
            f.write(f"\n## {label}\n")
            for lang, text in lines:
                f.write(f"[{lang}] {text}\n")
    total = sum(totals.values())
    print(f"{total} lines: " + ", ".join(f"{l} {n}" for l, n in sorted(totals.items(), key=lambda x: -x[1])), file=sys.stderr)
    for label, lines in sections:
        print(f"  {label}: {len(lines)}", file=sys.stderr)


if __name__ == "__main__":
    main()
