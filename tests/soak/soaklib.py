"""What the kill test and the monkey share: running the game headless, reading its store, and telling
a clean exit from a crash or a sanitizer report."""
import json
import os
import shutil
import sqlite3
import subprocess
import tempfile

SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "UndefinedBehaviorSanitizer",
                   "AddressSanitizer:DEADLYSIGNAL")
SIZE = (1024, 768)


def game_env(extra=None):
    env = dict(os.environ)
    env.setdefault("SDL_VIDEODRIVER", "offscreen")
    env.setdefault("ALSOFT_DRIVERS", "null")
    # The kill shim is preloaded ahead of the sanitizer runtime.
    asan = env.get("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1")
    env["ASAN_OPTIONS"] = asan + ":verify_asan_link_order=0"
    env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
    if extra:
        env.update(extra)
    return env


def game_command(game, store, script=None, place=None, seed=1, assets=None):
    cmd = [game, "--headless", "--size", f"{SIZE[0]}x{SIZE[1]}", "--fixed-dt", "0.0166667", "--seed", str(seed),
           "--store", store]
    if assets:
        cmd += ["--assets", assets]
    if place:
        cmd += ["--place", str(place)]
    if script:
        cmd += ["--script", script]
    return cmd


def sanitizer_report(text):
    return next((m for m in SANITIZER_MARKS if m in text), None)


def dump_store(game, store, assets=None):
    """Every saved key as the game reads it back (--dump-store), or raises with the game's output."""
    cmd = [game, "--dump-store", "--store", store]
    if assets:
        cmd += ["--assets", assets]
    r = subprocess.run(cmd, env=game_env(), capture_output=True, text=True, timeout=120)
    report = sanitizer_report(r.stderr)
    if r.returncode != 0 or report:
        raise RuntimeError(f"--dump-store failed ({r.returncode}, {report}):\n{r.stderr[-3000:]}")
    return json.loads(r.stdout)


def integrity(store):
    """SQLite's own check of the store, read from a copy (with its journal files) so that the check
    cannot change what the game will find."""
    if not os.path.exists(store):
        return "ok"
    with tempfile.TemporaryDirectory() as tmp:
        copy = os.path.join(tmp, "check.db")
        for suffix in ("", "-wal", "-journal"):
            if os.path.exists(store + suffix):
                shutil.copyfile(store + suffix, copy + suffix)
        con = sqlite3.connect(copy)
        try:
            return "; ".join(row[0] for row in con.execute("PRAGMA integrity_check"))
        finally:
            con.close()


def places(dump):
    """The item positions of every saved place: {key: {index: (x, y)}}."""
    out = {}
    for key, value in dump.items():
        if key.startswith("map") and key[3:].isdigit() and isinstance(value, list):
            items = {}
            for item in value:
                if isinstance(item, dict) and "0" in item:
                    items[item["0"]] = (float(item.get("2", 0)), float(item.get("3", 0)))
            out[key] = items
    return out
