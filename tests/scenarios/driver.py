#!/usr/bin/env python3
"""Runs scenario tests: the real game, headless, driven by touch scripts, checked from the dumps its
scripts write and from its saved store.

A scenario file (tests/scenarios/<name>.py) imports this module and registers its cases, each a
function that takes a `Scenario`:

    import driver

    @driver.case(timeout=120)
    def my_case(s):
        s.play("ready 60\\ndump after.json\\nquit\\n", assets=s.test_assets, place=2)
        driver.expect(s.dump("after.json")["screen"] == "SCENE_2", "the place is not open")

or adds a table of them with `driver.add(name, function, *args)`. Every case becomes the ctest test
scenario.<name> (tests/scenarios/CMakeLists.txt registers each file with zorvo_scenarios()).

    driver.py --list FILE                    the cases of a file: "name timeout cost" per line
    driver.py FILE CASE --game ... --work DIR  runs one case in a fresh DIR; exit status 1 on a fault
"""
import argparse
import importlib.machinery
import json
import os
import shutil
import subprocess
import sys
import types

FIXED_DT = "0.0166667"
HERE = os.path.dirname(os.path.abspath(__file__))

CASES = {}  # name -> (function, args, timeout in seconds, ctest cost or None)


class Failed(Exception):
    """A fault the scenario found; its text says what was wanted and what was there."""


def expect(cond, what):
    if not cond:
        raise Failed(what)


def near(a, b, tol=1e-3):
    return abs(a - b) <= tol


def add(name, function, *args, timeout=120, cost=None):
    """Registers the case `name`: function(scenario, *args)."""
    if name in CASES:
        raise ValueError("two scenario cases named " + name)
    CASES[name] = (function, args, timeout, cost)


def case(timeout=120, cost=None):
    """Decorator form of add(): the case is named after its function."""
    def register(function):
        add(function.__name__, function, timeout=timeout, cost=cost)
        return function
    return register


class Scenario:
    """One case's run: where the game, its tools and content are, and a scratch folder (`work`) that
    is the game's working directory, so that scripts name their dumps and screenshots relative to it."""

    def __init__(self, a):
        self.game, self.bundle = a.game, a.bundle
        self.game_assets, self.test_assets, self.atlases = a.game_assets, a.test_assets, a.atlases
        self.root, self.work, self.here = a.root, a.work, HERE

    def path(self, name):
        return os.path.join(self.work, name)

    def source(self, name):
        """A file of tests/scenarios (a committed script or place)."""
        return os.path.join(self.here, name)

    def env(self):
        return dict(os.environ, SDL_VIDEODRIVER="offscreen", ALSOFT_DRIVERS="null")

    def command(self, args, what, status=0, timeout=300, env=None):
        """Runs the game with `args`, with the environment variables `env` added; its exit status must
        be `status` (None: any)."""
        r = subprocess.run([self.game] + [str(x) for x in args], cwd=self.work,
                           env=dict(self.env(), **(env or {})),
                           capture_output=True, text=True, timeout=timeout)
        if status is not None and r.returncode != status:
            raise Failed("%s: the game exited with %d, not %d:\n%s%s" % (what, r.returncode, status, r.stdout,
                                                                       r.stderr))
        return r

    def play(self, script=None, *, name="run", assets=None, store="store.db", place=None, size=None,
             seed=1, fixed_dt=FIXED_DT, args=(), status=0, timeout=300, env=None):
        """One run of the game headless. `script` is the text or the lines of a touch script (written
        to <work>/<name>.txt), the path of a committed one (see source()), or None for none. `assets`
        None runs on the content next to the game; `store` is a file of the work folder, or None for
        the game's default."""
        cmd = ["--headless"]
        if fixed_dt is not None:
            cmd += ["--fixed-dt", fixed_dt]
        if seed is not None:
            cmd += ["--seed", seed]
        if size is not None:
            cmd += ["--size", "%dx%d" % size]
        if assets is not None:
            cmd += ["--assets", assets]
        if store is not None:
            cmd += ["--store", self.path(store)]
        if place is not None:
            cmd += ["--place", place]
        if script is not None:
            if isinstance(script, (list, tuple)):
                script = "\n".join(script) + "\n"
            if "\n" in script:
                path = self.path(name + ".txt")
                with open(path, "w") as f:
                    f.write(script)
                script = path
            cmd += ["--script", script]
        return self.command(cmd + list(args), name, status, timeout, env)

    def store(self, assets=None, store="store.db"):
        """The saved store as --dump-store shows it (archives decompressed and parsed)."""
        cmd = ["--headless", "--store", self.path(store), "--dump-store"]
        if assets is not None:
            cmd += ["--assets", assets]
        r = self.command(cmd, "reading the store")
        with open(self.path(os.path.splitext(store)[0] + ".json"), "w") as f:
            f.write(r.stdout)  # left beside the store for a look after a failure
        return json.loads(r.stdout)

    def catalogue(self, assets):
        """The compiled catalogue as --dump-catalogue shows it."""
        return json.loads(self.command(["--dump-catalogue", "--assets", assets], "reading the catalogue").stdout)

    def dump(self, name):
        """A dump the script wrote (a path relative to the work folder)."""
        path = self.path(name)
        expect(os.path.exists(path), "the script wrote no " + name)
        with open(path) as f:
            return json.load(f)

    def tool(self, args, what):
        """Runs a content tool (the bundle packer) and fails with its output when it fails."""
        r = subprocess.run([str(x) for x in args], cwd=self.work, capture_output=True, text=True)
        if r.returncode != 0:
            raise Failed("%s (%d):\n%s%s" % (what, r.returncode, r.stdout, r.stderr))
        return r


def items(dump):
    """The items of a dump by archive index."""
    return {i["index"]: i for i in dump["items"]}


def item(dump, index):
    found = items(dump).get(index)
    expect(found is not None, "item %d is missing" % index)
    return found


def load(file):
    """Imports a scenario file; its cases land in CASES."""
    sys.modules.setdefault("driver", sys.modules[__name__])
    if HERE not in sys.path:
        sys.path.insert(0, HERE)
    path = os.path.abspath(file)
    name = os.path.splitext(os.path.basename(path))[0]
    loader = importlib.machinery.SourceFileLoader(name, path)
    module = types.ModuleType(name)
    module.__file__ = path
    sys.modules[name] = module
    loader.exec_module(module)


def main():
    ap = argparse.ArgumentParser(description="Runs one scenario case, or lists the cases of a file.")
    ap.add_argument("file")
    ap.add_argument("case", nargs="?")
    ap.add_argument("--list", action="store_true")
    for opt in ("--game", "--bundle", "--game-assets", "--test-assets", "--atlases", "--root", "--work"):
        ap.add_argument(opt)
    a = ap.parse_args()
    load(a.file)
    if a.list:
        for name, (_, _, timeout, cost) in CASES.items():
            print(name, timeout, cost if cost is not None else "-")
        return 0
    if a.case not in CASES:
        print("no case %s in %s (there are: %s)" % (a.case, a.file, ", ".join(CASES)))
        return 2
    missing = [o for o in ("game", "work", "root") if getattr(a, o) is None]
    if missing:
        print("missing --" + ", --".join(missing))
        return 2
    shutil.rmtree(a.work, ignore_errors=True)
    os.makedirs(a.work)
    function, args, _, _ = CASES[a.case]
    try:
        function(Scenario(a), *args)
    except Failed as e:
        print("%s: %s" % (a.case, e))
        print("(its scripts, dumps and store are in %s)" % a.work)
        return 1
    print("%s: ok" % a.case)
    return 0


if __name__ == "__main__":
    sys.exit(main())
