"""Nothing a child made is lost: a drop is autosaved within a second and survives a SIGKILL, a
SIGTERM quits as a window close does (the place saved, the store closed), and a place that cannot be
built sends the child back with the saved data untouched."""
import os
import shutil
import signal
import subprocess
import time

import driver
from driver import expect
from testplace import moved_ball, state

FIXED = ["--headless", "--fixed-dt", driver.FIXED_DT, "--seed", "1"]


def start(s, script, name):
    """The game on place 2 of the test content, running in the background."""
    path = s.path(name + ".txt")
    with open(path, "w") as f:
        f.write(script)
    log = open(s.path(name + ".log"), "w+")
    game = subprocess.Popen([s.game] + FIXED + ["--assets", s.test_assets, "--store", s.path("store.db"),
                                                "--place", "2", "--script", path],
                            cwd=s.work, env=s.env(), stdout=log, stderr=log)
    return game, log


def wait_for(s, game, log, name, timeout=150):
    """Until the script has written the dump `name`, then a little longer so that it is complete."""
    deadline = time.time() + timeout
    while not os.path.exists(s.path(name)):
        if game.poll() is not None:
            log.seek(0)
            raise driver.Failed("the game ended (%d) before %s was written:\n%s" % (game.returncode, name, log.read()))
        if time.time() > deadline:
            game.kill()
            raise driver.Failed("%s was never written" % name)
        time.sleep(0.05)
    time.sleep(0.2)


@driver.case(timeout=200)
def autosave_kill(s):
    """A drag, 1.5 s of frames, then SIGKILL (no focus loss, no quit): the store left behind holds the
    ball where it was dropped. Then a run that changes nothing is ended with SIGTERM: it saves the
    place and closes the store (no log file beside it)."""
    game, log = start(s, "ready 60\ndump place_first.json\ndrag @9003 700 300 0.6\nwait 1.5\n"
                         "dump dropped.json\nframes 100000\n", "kill")
    wait_for(s, game, log, "dropped.json")
    game.send_signal(signal.SIGKILL)
    game.wait()
    expect(game.returncode == -signal.SIGKILL, "the game was not killed: %d" % game.returncode)
    saved_store = s.store(s.test_assets)
    after = s.dump("dropped.json")
    ball = moved_ball(s.dump("place_first.json"), after)
    expect("map2" in saved_store, "nothing of place 2 was saved before the kill: %s" % sorted(saved_store))
    saved = {r["0"]: r for r in saved_store["map2"]}
    x, shown = float(saved[ball]["2"]), state(after)[ball]["x"]
    expect(abs(x - shown) <= 0.01, "the ball is saved at x %s, it was dropped at %s" % (x, shown))

    store = s.path("store.db")
    for suffix in ("", "-wal", "-shm"):
        if os.path.exists(store + suffix):
            os.remove(store + suffix)
    game, log = start(s, "ready 60\ndump opened.json\nframes 100000\n", "term")
    wait_for(s, game, log, "opened.json")
    game.send_signal(signal.SIGTERM)
    try:
        game.wait(timeout=60)
    except subprocess.TimeoutExpired:
        game.kill()
        raise driver.Failed("the game did not quit on SIGTERM")
    expect(not os.path.exists(store + "-wal"), "the store was not closed on SIGTERM: its log is still there")
    expect("map2" in s.store(s.test_assets), "SIGTERM did not save the place")


@driver.case(timeout=300)
def build_fail(s):
    """Place 2 of the test content visited and saved, then opened again from copies of the test assets
    without its bundle, without a model bundle it needs, and without the in-game screen: each time the
    loading screen goes, the start screen is shown, the failure is logged, and the saved data stays."""
    s.play("ready 60\ndrag @9003 700 300 0.6\nwait 1.5\nfocus-lost\nframes 2\nquit\n", name="visit",
           assets=s.test_assets, place=2)
    before = s.store(s.test_assets)
    expect("map2" in before, "the first visit saved nothing")
    broken = {
        "no_place_bundle": os.path.join("prefabs", "map", "map2"),
        "no_model_bundle": os.path.join("prefabs", "model", "testcup"),
        "no_in_game_screen": os.path.join("prefabs", "ui", "scene", "gameview"),
    }
    for name, missing in broken.items():
        copy = s.path(name)
        shutil.copytree(s.test_assets, copy)
        target = os.path.join(copy, missing)
        expect(os.path.exists(target), "%s: the test content has no %s" % (name, missing))
        os.remove(target)
        r = s.play("ready 60\ndump %s.json\nquit\n" % name, name=name, assets=copy, place=2)
        dump = s.dump(name + ".json")
        expect(dump["screen"] == "MAIN_VIEW" and not dump["loading"],
               "%s: expected the start screen without the loading screen, got %s, loading %s" %
               (name, dump["screen"], dump["loading"]))
        expect("place 2 cannot be built" in r.stderr, "%s: the failure is not logged:\n%s" % (name, r.stderr))
        after = s.store(s.test_assets)
        for key in ("map2", "mapBasicData2", "storageBox"):
            expect(after.get(key) == before.get(key), "%s: %s changed:\n%s\n%s" %
                   (name, key, before.get(key), after.get(key)))
