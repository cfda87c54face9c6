#!/usr/bin/env python3
"""A place that cannot be built sends the child back instead of leaving the loading screen up: place 2
of the test content is visited and saved, then opened again from a copy of the test assets without
its bundle (again without a model bundle it needs, and without the in-game screen). Each time the loading screen goes, the start
screen is shown, the failure is logged, and the place's saved data is what it was.

    build_fail.py --game <zorvotown> --assets <test assets> --work <scratch dir>
"""
import argparse
import json
import os
import shutil
import subprocess
import sys


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", required=True)
    ap.add_argument("--assets", required=True)
    ap.add_argument("--work", required=True)
    a = ap.parse_args()
    game, assets, work = (os.path.abspath(p) for p in (a.game, a.assets, a.work))
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    store = os.path.join(work, "store.db")
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", ALSOFT_DRIVERS="null")

    def run(assets_dir, script, name):
        path = os.path.join(work, name + ".txt")
        with open(path, "w") as f:
            f.write(script)
        r = subprocess.run([game, "--headless", "--fixed-dt", "0.0166667", "--seed", "1", "--assets", assets_dir,
                            "--store", store, "--place", "2", "--script", path],
                           cwd=work, env=env, capture_output=True, text=True, timeout=300)
        if r.returncode != 0:
            sys.exit(f"{name}: the run failed ({r.returncode}):\n{r.stdout}\n{r.stderr}")
        return r.stderr

    def stored():
        r = subprocess.run([game, "--headless", "--assets", assets, "--store", store, "--dump-store"],
                           cwd=work, env=env, capture_output=True, text=True)
        if r.returncode != 0:
            sys.exit(f"--dump-store failed: {r.stderr}")
        return json.loads(r.stdout)

    run(assets, "ready 60\ndrag @9003 700 300 0.6\nwait 1.5\nfocus-lost\nframes 2\nquit\n", "visit")
    before = stored()
    if "map2" not in before:
        sys.exit("the first visit saved nothing")

    broken = {
        "no_place_bundle": os.path.join("prefabs", "map", "map2"),
        "no_model_bundle": os.path.join("prefabs", "model", "testcup"),
        "no_in_game_screen": os.path.join("prefabs", "ui", "scene", "gameview"),
    }
    for name, missing in broken.items():
        copy = os.path.join(work, name)
        shutil.copytree(assets, copy)
        target = os.path.join(copy, missing)
        if not os.path.exists(target):
            sys.exit(f"{name}: the test content has no {missing}")
        os.remove(target)
        err = run(copy, f"ready 60\ndump {name}.json\nquit\n", name)
        with open(os.path.join(work, name + ".json")) as f:
            dump = json.load(f)
        if dump["screen"] != "MAIN_VIEW" or dump["loading"]:
            sys.exit(f"{name}: expected the start screen without the loading screen, got {dump['screen']}, "
                     f"loading {dump['loading']}")
        if "place 2 cannot be built" not in err:
            sys.exit(f"{name}: the failure is not logged:\n{err}")
        after = stored()
        for key in ("map2", "mapBasicData2", "storageBox"):
            if after.get(key) != before.get(key):
                sys.exit(f"{name}: {key} changed:\n{before.get(key)}\n{after.get(key)}")
    print("build_fail: ok")


if __name__ == "__main__":
    main()
