#!/usr/bin/env python3
"""Keeps the game's subsystem folders in one order, so that their libraries link one way only.

Every `#include "game/<folder>/..."` of every file under game/ must name the file's own folder or one
below it in LAYERS; the entry object (core/Client.h and core/Client.cpp) counts as its own layer at
the top. Every LINK of a zorvo_module() in game/CMakeLists.txt, and every target_link_libraries() of a
game library there, must name game libraries of lower layers only. Each breach is printed as file:line and the run fails.

    check_layers.py <source dir>       checks the tree
    check_layers.py --self-test        checks that breaches are found, on a tree made here
    check_layers.py --graph <dot>      looks for a cycle in a target graph written by
                                       cmake --graphviz=<dot>
    check_layers.py --symbols <lib>... checks the built libraries (libzorvo_game_<layer>.a): none may
                                       need a symbol that only a library above it defines, which a
                                       declaration without an include could bring in unseen
"""
import os
import re
import subprocess
import sys
import tempfile

# From the bottom. A folder may use what is on its own line or on a line above it here.
LAYERS = [
    "core",
    "data",
    "components",
    "resources",
    "items",
    "characters",
    "behaviours",
    "scene",
    "screens",
    "mapscreen",
    "client",
]
# Files that belong to a layer other than their folder's.
FILE_LAYERS = {
    "game/core/Client.h": "client",
    "game/core/Client.cpp": "client",
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"(game/([A-Za-z0-9_]+)/[^"]+)"')
MODULE = re.compile(r"zorvo_module\s*\(\s*zorvo_game_(\w+)(.*?)\)", re.S)
EXTRA_LINK = re.compile(r"target_link_libraries\s*\(\s*zorvo_game_(\w+)\s+(.*?)\)", re.S)


def rank(layer):
    return LAYERS.index(layer) if layer in LAYERS else None


def layer_of(path):
    """The layer of a path relative to the source dir (game/<folder>/...), or None."""
    if path in FILE_LAYERS:
        return FILE_LAYERS[path]
    parts = path.split("/")
    return parts[1] if len(parts) > 2 and parts[0] == "game" else None


def check_includes(root):
    errors = []
    game = os.path.join(root, "game")
    for dirpath, _, files in os.walk(game):
        for name in sorted(files):
            if not name.endswith((".h", ".hpp", ".cpp", ".inl")):
                continue
            full = os.path.join(dirpath, name)
            rel = os.path.relpath(full, root).replace(os.sep, "/")
            own = layer_of(rel)
            if rank(own) is None:
                errors.append(f"{rel}: folder '{own}' has no place in the layer order")
                continue
            with open(full, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = layer_of(m.group(1))
                    if rank(target) is None:
                        errors.append(f"{rel}:{number}: includes {m.group(1)}, "
                                      f"whose folder has no place in the layer order")
                    elif rank(target) > rank(own):
                        errors.append(f"{rel}:{number}: {own} includes {m.group(1)} "
                                      f"of {target}, a layer above it")
    return errors


def check_links(root):
    errors = []
    path = os.path.join(root, "game", "CMakeLists.txt")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    # The modules' LINK lists, and any link added beside them.
    links = []
    for m in MODULE.finditer(text):
        args = m.group(2).split()
        links.append((m.group(1), text.count("\n", 0, m.start()) + 1,
                      args[args.index("LINK") + 1:] if "LINK" in args else []))
    for m in EXTRA_LINK.finditer(text):
        links.append((m.group(1), text.count("\n", 0, m.start()) + 1, m.group(2).split()))
    for own, line, libs in links:
        if rank(own) is None:
            errors.append(f"game/CMakeLists.txt:{line}: zorvo_game_{own} has no place in the layer order")
            continue
        for lib in libs:
            if not lib.startswith("zorvo_game_"):
                continue
            target = lib[len("zorvo_game_"):]
            if rank(target) is None or rank(target) >= rank(own):
                errors.append(f"game/CMakeLists.txt:{line}: zorvo_game_{own} links {lib}, "
                              f"which is not below it")
    # Repeating a cycle of static libraries is how a cycle gets back in unnoticed.
    for number, line in enumerate(text.splitlines(), 1):
        if "LINK_INTERFACE_MULTIPLICITY" in line:
            errors.append(f"game/CMakeLists.txt:{number}: repeats a cycle of libraries: {line.strip()}")
    return errors


def check(root):
    return check_includes(root) + check_links(root)


def self_test():
    """A small tree with one upward include, one upward link and one clean file of each kind."""
    files = {
        "game/core/Client.h": '#include "game/scene/Scene.h"\n',  # the entry object may
        "game/core/Launch.cpp": '#include "game/core/Launch.h"\n\n#include "game/core/Client.h"\n',
        "game/items/BaseItem.h": '#include "game/data/ItemData.h"\n',
        "game/behaviours/switches/Lamp.cpp": '// x\n#include "game/items/BaseItem.h"\n#include "game/scene/Scene.h"\n',
        "game/scene/Scene.h": '#include "game/behaviours/ItemScriptTypeTable.h"\n',
        "game/CMakeLists.txt": "zorvo_module(zorvo_game_items DIRS items LINK zorvo_game_data)\n"
                               "zorvo_module(zorvo_game_data DIRS data\n  LINK zorvo_game_core zorvo_game_client)\n"
                               "target_link_libraries(zorvo_game_resources PUBLIC zorvo_game_client)\n"
                               "target_link_libraries(zorvo_game_scene PUBLIC zorvo_game_items)\n"
                               "set_property(TARGET zorvo_game_items PROPERTY LINK_INTERFACE_MULTIPLICITY 3)\n",
    }
    expected = [
        "game/behaviours/switches/Lamp.cpp:3: behaviours includes game/scene/Scene.h of scene, a layer above it",
        "game/core/Launch.cpp:3: core includes game/core/Client.h of client, a layer above it",
        "game/CMakeLists.txt:2: zorvo_game_data links zorvo_game_client, which is not below it",
        "game/CMakeLists.txt:4: zorvo_game_resources links zorvo_game_client, which is not below it",
        "game/CMakeLists.txt:6: repeats a cycle of libraries: "
        "set_property(TARGET zorvo_game_items PROPERTY LINK_INTERFACE_MULTIPLICITY 3)",
    ]
    with tempfile.TemporaryDirectory() as root:
        for rel, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
            with open(os.path.join(root, rel), "w", encoding="utf-8") as f:
                f.write(text)
        found = check(root)
    if sorted(found) != sorted(expected):
        print("self-test: expected\n  " + "\n  ".join(expected) + "\nfound\n  " + "\n  ".join(found))
        return 1
    print("self-test: every planted breach found, nothing else")
    return 0


def graph_cycle(dot_path):
    """A cycle of targets in a graphviz file of CMake's, as a list of names, or None."""
    names, edges = {}, {}
    with open(dot_path, encoding="utf-8") as f:
        for line in f:
            node = re.match(r'\s*"(node\d+)"\s*\[\s*label\s*=\s*"([^"]*)"', line)
            if node:
                names[node.group(1)] = node.group(2)
            edge = re.match(r'\s*"(node\d+)"\s*->\s*"(node\d+)"', line)
            # CMake draws some executables with an edge to themselves; a cycle needs two targets.
            if edge and edge.group(1) != edge.group(2):
                edges.setdefault(edge.group(1), []).append(edge.group(2))
    state = {}  # 1 on the walk's path, 2 done

    def walk(n, path):
        state[n] = 1
        for m in edges.get(n, []):
            if state.get(m) == 1:
                return path[path.index(m):] + [m]
            if m not in state:
                found = walk(m, path + [m])
                if found:
                    return found
        state[n] = 2
        return None

    for n in names:
        if n not in state:
            found = walk(n, [n])
            if found:
                return [names.get(x, x) for x in found]
    return None


def nm(archive, *options):
    out = subprocess.run(["nm", "-C", *options, archive], capture_output=True, text=True, check=True).stdout
    return out.splitlines()


def check_symbols(archives):
    by_layer = {}
    for a in archives:
        m = re.match(r"libzorvo_game_(\w+)\.a$", os.path.basename(a))
        if not m or rank(m.group(1)) is None:
            return [f"{a}: not the library of a layer"]
        by_layer[m.group(1)] = a
    defined, needed = {}, {}
    for layer, a in by_layer.items():
        defined[layer] = set()
        for line in nm(a, "-g", "--defined-only"):
            parts = line.split(" ", 2)
            if len(parts) == 3:
                defined[layer].add(parts[2])
        needed[layer] = {line.strip()[2:] for line in nm(a, "-u") if line.strip().startswith("U ")}
    errors = []
    layers = sorted(by_layer, key=rank)
    for i, low in enumerate(layers):
        own_or_below = set().union(*(defined[x] for x in layers[: i + 1]))
        for high in layers[i + 1:]:
            for symbol in sorted(needed[low] & defined[high] - own_or_below):
                errors.append(f"libzorvo_game_{low}.a needs {symbol}, defined in libzorvo_game_{high}.a above it")
    return errors


def main(argv):
    if len(argv) > 2 and argv[1] == "--symbols":
        errors = check_symbols(argv[2:])
        for e in errors:
            print(e)
        if errors:
            return 1
        print("no library needs a symbol of a library above it")
        return 0
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) == 3 and argv[1] == "--graph":
        cycle = graph_cycle(argv[2])
        if cycle:
            print("cycle of targets: " + " -> ".join(cycle))
            return 1
        print("no cycle among the targets of " + argv[2])
        return 0
    if len(argv) != 2:
        print(__doc__)
        return 2
    errors = check(argv[1])
    for e in errors:
        print(e)
    if errors:
        print(f"{len(errors)} breach(es) of the layer order " + " < ".join(LAYERS))
        return 1
    print("layer order kept: " + " < ".join(LAYERS))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
