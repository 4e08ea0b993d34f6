#!/usr/bin/env python3
"""Checks that every #include and every link of the product runs down the layers, never up or sideways.

The product is lumivex/<layer>/ and app/. A file may include its own layer and the layers below
it; nothing in the product includes tools/ or tests/. A quoted include is resolved as the compiler
resolves it (beside the including file, then from the repository's root); one that resolves only
through a tool's or the tests' folders is reported as such.

The build's links follow the same order: the product's libraries are the root CMakeLists.txt's
`lumivex_layer(name below...)` calls and the libraries the CMakeLists.txt files under lumivex/ and
app/ add; each may link (target_link_libraries, or a lumivex_layer's list) only its own layer and
the layers its files may include, and nothing of tools/ or tests/. Prints one line per fault and
exits 1 when there is any.

    scripts/check-layers.py [--root DIR] [--includes | --links]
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
# Layers whose folders have an order of their own, lowest first, as the layers have: a folder
# includes its own files and those of the folders below it, and folders on one line do not include
# one another.
FOLDER_ORDER = {
    # The engine: the policy's values; the core (the engine itself and the contracts of its
    # parts); the ladder; the dispatcher; the focus cycle and the tick's intake; the assembly.
    "engine": [["policy"], ["core"], ["ladder"], ["dispatch"], ["focus", "intake"], ["assembly"]],
}
# Known faults, each to be removed by the change that mends it: (including folder, included
# folder). None at present.
ALLOWED = []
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


def folder_fault(path, target, layer):
    """Why a file of `layer` may not include `target` of the same layer, or None."""
    order = FOLDER_ORDER.get(layer)
    if not order:
        return None

    def folder(p):
        parts = p.split("/")
        return parts[2] if len(parts) > 3 else ""

    rank = {name: r for r, line in enumerate(order) for name in line}
    mine, theirs = folder(path), folder(target)
    if mine == theirs:
        return None
    for name in (mine, theirs):
        if name not in rank:
            return (f"lumivex/{layer}/{name}/ has no place in the {layer} layer's folder order; "
                    "add it to FOLDER_ORDER in scripts/check-layers.py")
    if rank[theirs] < rank[mine]:
        return None
    below = ", ".join(name for name, r in rank.items() if r < rank[mine])
    rule = f"may include only {below}" if below else "includes no other folder"
    return f"lumivex/{layer}/{mine}/ {rule} of the {layer} layer"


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
            if other == layer and not allowed(path, target):
                fault = folder_fault(path, target, layer)
                if fault:
                    faults.append(f"{where}: includes {target}: {fault}")
                continue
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


# ---- The build's links ----

CMAKE_COMMAND = re.compile(r"\b([A-Za-z_][A-Za-z0-9_]*)\s*\(")


def cmake_commands(text):
    """The calls of a CMake file as (command, arguments, line), comments and quotes respected."""
    # Comments run from an unquoted # to the end of the line.
    lines = []
    for line in text.split("\n"):
        out, quoted = [], False
        for ch in line:
            if ch == '"':
                quoted = not quoted
            elif ch == "#" and not quoted:
                break
            out.append(ch)
        lines.append("".join(out))
    text = "\n".join(lines)
    position = 0
    while True:
        match = CMAKE_COMMAND.search(text, position)
        if not match:
            return
        depth, end = 1, match.end()
        while end < len(text) and depth:
            depth += {"(": 1, ")": -1}.get(text[end], 0)
            end += 1
        body = text[match.end():end - 1]
        arguments = re.findall(r'"[^"]*"|[^\s()]+', body)
        yield match.group(1).lower(), [a.strip('"') for a in arguments], \
            text.count("\n", 0, match.start()) + 1
        position = end


def product_cmake_files(root):
    """The CMake files that define the product's libraries: the root one and those under
    lumivex/ and app/, with the layer each file's own libraries belong to (None for the root's,
    whose libraries are named by lumivex_layer)."""
    if os.path.isfile(os.path.join(root, "CMakeLists.txt")):
        yield "CMakeLists.txt", None
    for top in ("lumivex", "app"):
        for folder, _, names in os.walk(os.path.join(root, top)):
            if "CMakeLists.txt" in names:
                path = os.path.relpath(os.path.join(folder, "CMakeLists.txt"), root)
                path = path.replace(os.sep, "/")
                yield path, layer_of(path) or ("app" if path.startswith("app/") else None)


LINK_KEYWORDS = {"PUBLIC", "PRIVATE", "INTERFACE", "LINK_PUBLIC", "LINK_PRIVATE",
                 "LINK_INTERFACE_LIBRARIES"}


def check_links(root):
    """Faults in the links between the product's libraries, one line each."""
    layers = {}      # product library -> its layer
    bundles = {}     # an INTERFACE library of the root -> the libraries it stands for
    links = []       # (where, library, linked library)
    for path, folder_layer in product_cmake_files(root):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for command, arguments, line in cmake_commands(text):
            where = f"{path}:{line}"
            if command == "lumivex_layer" and arguments:
                library = "lumivex_" + arguments[0]
                layers[library] = arguments[0]
                links.extend((where, library, "lumivex_" + a) for a in arguments[1:])
            elif command == "add_library" and len(arguments) > 1:
                if arguments[1] == "INTERFACE":
                    bundles.setdefault(arguments[0], [])
                elif folder_layer:
                    layers[arguments[0]] = folder_layer
            elif command == "target_link_libraries" and arguments:
                for item in arguments[1:]:
                    if item not in LINK_KEYWORDS and item.startswith("lumivex_"):
                        links.append((where, arguments[0], item))
    for where, library, other in links:
        if library in bundles:
            bundles[library].append(other)

    def expand(library, seen=()):
        if library in bundles and library not in seen:
            for member in bundles[library]:
                yield from expand(member, seen + (library,))
        else:
            yield library

    faults = []
    for where, library, linked in links:
        layer = layers.get(library)
        if layer is None:
            continue  # a bundle (checked where it is linked) or not the product's
        for other in expand(linked):
            if other not in layers:
                faults.append(f"{where}: {library} links {other}, which is not a library of the "
                              "product: the product links nothing of tools/ or tests/")
                continue
            other_layer = layers[other]
            if other_layer == layer:
                continue
            if layer not in RANK or other_layer not in RANK:
                unknown = layer if layer not in RANK else other_layer
                faults.append(f"{where}: {library} links {other}: lumivex/{unknown}/ is not a "
                              "known layer; add it to ORDER in scripts/check-layers.py")
            elif other_layer not in may_include(layer):
                if RANK[other_layer] > RANK[layer]:
                    kind = "up"
                elif RANK[other_layer] == RANK[layer]:
                    kind = "to a peer"
                else:
                    kind = "past what it may use"
                below = ", ".join(sorted(may_include(layer) - {layer}))
                rule = f"may link only {below}" if below else "links no other layer"
                faults.append(f"{where}: {library} links {other} ({other_layer}), {kind}: the "
                              f"{layer} layer {rule}")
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
        ("engine folder up", {"lumivex/engine/core/A.h": '#include "lumivex/engine/ladder/B.h"\n',
                              "lumivex/engine/ladder/B.h": ""},
         "lumivex/engine/core/ may include only policy of the engine layer"),
        ("engine folder sideways", {"lumivex/engine/intake/A.cpp":
                                    '#include "lumivex/engine/focus/B.h"\n',
                                    "lumivex/engine/focus/B.h": ""},
         "lumivex/engine/intake/ may include only"),
        ("engine folder unknown", {"lumivex/engine/extra/A.h": '#include "lumivex/engine/core/B.h"\n',
                                   "lumivex/engine/core/B.h": ""},
         "lumivex/engine/extra/ has no place in the engine layer's folder order"),
        ("engine folder down is fine", {"lumivex/engine/dispatch/A.cpp":
                                        '#include "lumivex/engine/ladder/B.h"\n'
                                        '#include "lumivex/engine/core/C.h"\n'
                                        '#include "D.h"\n',
                                        "lumivex/engine/dispatch/D.h":
                                        '#include "lumivex/engine/policy/E.h"\n',
                                        "lumivex/engine/ladder/B.h": "", "lumivex/engine/core/C.h": "",
                                        "lumivex/engine/policy/E.h": ""}, None),
        ("down is fine", {"app/A.cpp": '#include "lumivex/ui/U.h"\n#include "B.h"\n',
                          "app/B.h": '#include "lumivex/platform/P.h"\n',
                          "lumivex/ui/U.h": '#include "lumivex/present/P.h"\n',
                          "lumivex/present/P.h": "#include <vector>\n",
                          "lumivex/platform/P.h": ""}, None),
    ]
    root_cmake = ("lumivex_layer(platform)\n"
                  "lumivex_layer(model platform)\n"
                  "lumivex_layer(history platform)  # a comment (with parens)\n"
                  "lumivex_layer(desktop observation platform)\n"
                  "lumivex_layer(observation platform)\n"
                  "lumivex_layer(engine desktop history model observation platform)\n"
                  "lumivex_layer(present engine)\n"
                  "add_library(lumivex_core INTERFACE)\n"
                  "target_link_libraries(lumivex_core INTERFACE lumivex_engine lumivex_present)\n"
                  "lumivex_layer(ui core)\n")
    cases += [
        ("links down are fine", {"CMakeLists.txt": root_cmake,
                                 "app/CMakeLists.txt": "add_library(lumivex_app STATIC a.cpp)\n"
                                 "target_link_libraries(lumivex_app PUBLIC lumivex_core\n"
                                 "    lumivex_ui)\n"}, None),
        ("link to a peer", {"CMakeLists.txt": root_cmake.replace(
            "lumivex_layer(history platform)", "lumivex_layer(history model platform)")},
         "lumivex_history links lumivex_model (model), to a peer: the history layer may link "
         "only platform"),
        ("link up", {"CMakeLists.txt": root_cmake + "target_link_libraries(lumivex_model "
                     "PRIVATE lumivex_engine)\n"}, "lumivex_model links lumivex_engine "
         "(engine), up"),
        ("link up through a bundle", {"CMakeLists.txt": root_cmake.replace(
            "lumivex_layer(engine desktop", "lumivex_layer(engine core desktop")},
         "lumivex_engine links lumivex_present (present), up"),
        ("link past a narrower layer", {"CMakeLists.txt": root_cmake.replace(
            "lumivex_layer(desktop observation platform)",
            "lumivex_layer(desktop model observation platform)")},
         "the desktop layer may link only observation, platform"),
        ("folder library links up", {"CMakeLists.txt": root_cmake,
                                     "lumivex/desktop/linux/CMakeLists.txt":
                                     "add_library(lumivex_desktop_linux STATIC x.cpp)\n"
                                     "target_link_libraries(lumivex_desktop_linux PUBLIC "
                                     "lumivex_desktop PRIVATE lumivex_engine)\n"},
         "lumivex_desktop_linux links lumivex_engine (engine), up"),
        ("links the tests' support", {"CMakeLists.txt": root_cmake + "target_link_libraries("
                                      "lumivex_ui PRIVATE lumivex_test_support)\n"},
         "links lumivex_test_support, which is not a library of the product"),
    ]
    failed = 0
    for name, files, expected in cases:
        with tempfile.TemporaryDirectory() as root:
            for path, text in files.items():
                os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
                with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                    f.write(text)
            faults = check(root) + check_links(root)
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
    only = parser.add_mutually_exclusive_group()
    only.add_argument("--includes", action="store_true", help="check the includes only")
    only.add_argument("--links", action="store_true", help="check the build's links only")
    args = parser.parse_args()
    if args.self_test:
        return self_test()
    order = " < ".join(", ".join(line) for line in ORDER)
    status = 0
    if not args.links:
        faults = check(args.root)
        for fault in faults:
            print(fault)
        if faults:
            print(f"check-layers: {len(faults)} include(s) against the layer order ({order}); "
                  "see docs/STYLE.md")
            status = 1
        else:
            print("check-layers: every include runs down the layers")
    if not args.includes:
        faults = check_links(args.root)
        for fault in faults:
            print(fault)
        if faults:
            print(f"check-layers: {len(faults)} link(s) of the build against the layer order "
                  f"({order}); a library links only the layers below it, never a peer: see "
                  "docs/STYLE.md")
            status = 1
        else:
            print("check-layers: every link of the build runs down the layers")
    return status


if __name__ == "__main__":
    sys.exit(main())
