#!/usr/bin/env python3
"""Checks that every #include in the product runs down the layers, never up or sideways.

The product is lumivex/<layer>/ and app/. A file may include its own layer and the layers below
it; nothing in the product includes tools/ or tests/. A quoted include is resolved as the compiler
resolves it (beside the including file, then from the repository's root); one that resolves only
through a tool's or the tests' folders is reported as such. Prints one line per fault and exits 1
when there is any.

    scripts/check-layers.py [--root DIR]
    scripts/check-layers.py --self-test
"""

import argparse
import os
import re
import sys
import tempfile

# Lowest first. Layers on one line are peers: they stand on the lines above and do not include
# one another.
ORDER = [
    ["platform"],
    ["classifier", "history", "model", "observation"],
    ["desktop"],
    ["engine", "theme"],
    ["present"],
    ["scenario", "ui"],
    ["app"],
]
# Layers that may include fewer than everything below them.
NARROWER = {
    # The real desktop's services: what they observe, over the platform's interfaces.
    "desktop": {"platform", "observation"},
}
# Known faults, each to be removed by the change that mends it: (including folder, included
# folder). The accessibility bus's readers still build observation's values; they move to
# lumivex/desktop, which may include observation.
ALLOWED = [
    ("lumivex/platform/linux/atspi/", "lumivex/observation/"),
]
# Headers the build writes; they are not in the source tree.
GENERATED = {"BuildCommit.h", "lumivex/ui/sky/SkyShaderSources.h"}
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inc", ".in")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')

RANK = {layer: rank for rank, line in enumerate(ORDER) for layer in line}


def may_include(layer):
    """The layers a file of `layer` may include, itself included."""
    if layer in NARROWER:
        return NARROWER[layer] | {layer}
    return {other for other, rank in RANK.items() if rank < RANK[layer]} | {layer}


def layer_of(path):
    """The layer of a repository-relative path, or None outside the product."""
    parts = path.split("/")
    if parts[0] == "app":
        return "app"
    if parts[0] == "lumivex" and len(parts) > 2:
        return parts[1]
    return None


def product_files(root):
    for top in ("lumivex", "app"):
        for folder, _, names in os.walk(os.path.join(root, top)):
            for name in sorted(names):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def outside_folders(root):
    """Folders the build adds to some include path outside the product: tools' and tests'."""
    folders = []
    for top in ("tools", "tests"):
        base = os.path.join(root, top)
        if not os.path.isdir(base):
            continue
        folders.append(base)
        for folder, dirs, _ in os.walk(base):
            dirs[:] = [d for d in dirs if d not in ("corpus", "scenarios")]
            folders.extend(os.path.join(folder, d) for d in dirs)
    return folders


def resolve(root, including, name, outside):
    """The repository-relative path `name` resolves to, and whether it needed tools/ or tests/."""
    for base in (os.path.dirname(os.path.join(root, including)), root):
        candidate = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(candidate):
            return os.path.relpath(candidate, root).replace(os.sep, "/"), False
    for base in outside:
        candidate = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(candidate):
            return os.path.relpath(candidate, root).replace(os.sep, "/"), True
    return None, False


def allowed(including, included):
    return any(including.startswith(a) and included.startswith(b) for a, b in ALLOWED)


def check(root):
    faults = []
    outside = outside_folders(root)
    for path in product_files(root):
        layer = layer_of(path)
        if layer not in RANK:
            faults.append(f"{path}: lumivex/{layer}/ is not a known layer; add it to ORDER in "
                          "scripts/check-layers.py")
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            lines = f.readlines()
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            bracket, name = match.groups()
            if bracket == "<" and not name.startswith(("lumivex/", "tools/", "tests/")):
                continue  # the system's and the libraries' headers
            where = f"{path}:{number}"
            if name.startswith(("tools/", "tests/")):
                faults.append(f"{where}: includes {name}: the product includes nothing of "
                              "tools/ or tests/")
                continue
            target, through_outside = resolve(root, path, name, outside)
            if target is None:
                if name in GENERATED or os.path.basename(name) in GENERATED:
                    continue
                faults.append(f"{where}: includes {name}, which is not in the source tree")
                continue
            if through_outside or target.startswith(("tools/", "tests/")):
                faults.append(f"{where}: includes {name}, found only as {target}: the product "
                              "includes nothing of tools/ or tests/")
                continue
            other = layer_of(target)
            if other is None or other == layer or allowed(path, target):
                continue
            if other not in RANK:
                faults.append(f"{where}: includes {target} of lumivex/{other}/, which is not a "
                              "known layer")
            elif other not in may_include(layer):
                below = ", ".join(sorted(may_include(layer) - {layer}))
                rule = f"may include only {below}" if below else "includes no other layer"
                faults.append(f"{where}: includes {target}: the {layer} layer {rule}")
    return faults


def self_test():
    """Plants each kind of fault in a small tree and checks that it is found."""
    cases = [
        ("up", {"lumivex/model/A.h": '#include "lumivex/engine/B.h"\n', "lumivex/engine/B.h": ""},
         "the model layer may include only platform"),
        ("sideways", {"lumivex/model/A.h": '#include "lumivex/history/B.h"\n',
                      "lumivex/history/B.h": ""}, "the model layer may include only platform"),
        ("narrower", {"lumivex/desktop/A.h": '#include "lumivex/model/B.h"\n',
                      "lumivex/model/B.h": ""}, "the desktop layer may include only observation"),
        ("tools by path", {"app/A.cpp": '#include "tools/simulator/S.h"\n',
                           "tools/simulator/S.h": ""}, "includes nothing of tools/"),
        ("tools by include folder", {"app/A.cpp": '#include "S.h"\n', "tools/simulator/S.h": ""},
         "found only as tools/simulator/S.h"),
        ("tests support", {"lumivex/ui/A.cpp": '#include "support/W.h"\n',
                           "tests/support/W.h": ""}, "found only as tests/support/W.h"),
        ("unknown layer", {"lumivex/extra/A.h": ""}, "not a known layer"),
        ("down is fine", {"app/A.cpp": '#include "lumivex/ui/U.h"\n#include "B.h"\n',
                          "app/B.h": '#include "lumivex/platform/P.h"\n',
                          "lumivex/ui/U.h": '#include "lumivex/present/P.h"\n',
                          "lumivex/present/P.h": "#include <vector>\n",
                          "lumivex/platform/P.h": ""}, None),
    ]
    failed = 0
    for name, files, expected in cases:
        with tempfile.TemporaryDirectory() as root:
            for path, text in files.items():
                os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
                with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                    f.write(text)
            faults = check(root)
            ok = (not faults) if expected is None else any(expected in f for f in faults)
            if not ok:
                failed += 1
                print(f"self-test {name}: expected {expected!r}, got {faults}")
    print(f"{len(cases) - failed} passed, {failed} failed")
    return 1 if failed else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    if args.self_test:
        return self_test()
    faults = check(args.root)
    for fault in faults:
        print(fault)
    if faults:
        order = " < ".join(", ".join(line) for line in ORDER)
        print(f"check-layers: {len(faults)} include(s) against the layer order ({order}); "
              "see docs/STYLE.md")
        return 1
    print("check-layers: every include runs down the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
