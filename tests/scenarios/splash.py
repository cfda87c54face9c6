"""The splash video in the real executable, headless on the frame clock: its pictures reach the
screen, a tap ends it early, and a missing or broken file is skipped with its log line while the
start-up goes on to the start screen."""
import os

import driver
import pngread
from driver import expect


def play(s, assets, script, name="run", size=None):
    r = s.play(script + "\ndump %s.json\n" % name, name=name, assets=assets, size=size, seed=3)
    dump = s.dump(name + ".json")
    expect(dump["screen"] == "MAIN_VIEW", "%s: the start screen is not open: %s" % (name, dump["screen"]))
    return r.stdout + r.stderr


def near(c, rgb, tolerance):
    return all(abs(a - b) <= tolerance for a, b in zip(c, rgb))


@driver.case()
def splash_first_frames_show_the_video(s):
    """By frame 10 the sky has faded in over the white and the hills have come up: the picture is
    upright (sky above, grass below) and fills the screen; then the start screen opens."""
    play(s, s.game_assets, "frames 9\nscreenshot frame10.png\nready 10")
    w, h, rows = pngread.read(s.path("frame10.png"))
    sky, grass = rows[h // 4][w // 2], rows[h - h // 20][w // 2]
    expect(near(sky, (0xb7, 0xe9, 0xf9), 40), "the top of frame 10 is %s, not the sky" % (sky,))
    expect(grass[1] > grass[0] + 20 and grass[1] > grass[2] + 20, "the bottom of frame 10 is %s, not grass" % (grass,))


@driver.case()
def splash_ends_at_a_tap(s):
    """The start-up after the video takes about 3 s of frame time on the game's content; untouched, the
    2 s video would put the start screen past 4.5 s."""
    log = play(s, s.game_assets, "frames 5\ntap 640 360\nready 4")
    expect("splash video cancelled by a tap" in log, "the tap was not taken:\n" + log)


def assets_with_splash(s, name, data):
    """The test content with a splash file of these bytes next to it."""
    folder = s.path("assets_" + name)
    os.makedirs(folder)
    for entry in os.listdir(s.test_assets):
        os.symlink(os.path.join(s.test_assets, entry), os.path.join(folder, entry))
    with open(os.path.join(folder, "ZorvoH.mp4"), "wb") as f:
        f.write(data)
    return folder


@driver.case()
def splash_missing_or_broken_is_skipped(s):
    with open(os.path.join(s.game_assets, "ZorvoH.mp4"), "rb") as f:
        real = f.read()
    expect(len(real) > 10000, "the built splash video is only %d bytes" % len(real))
    cases = [
        ("missing", s.test_assets, None, "splash video not found, skipped: %s/ZorvoH.mp4" % s.test_assets),
        # The screen height picks the file: 500 pixels ask for the low one.
        ("missing_low", s.test_assets, (800, 500), "splash video not found, skipped: %s/ZorvoL.mp4" % s.test_assets),
        ("garbage", assets_with_splash(s, "garbage", b"x" * 5000), None, "splash video cannot be decoded"),
        # The file's index sits at its end: cut short, nothing in it can be found.
        ("truncated", assets_with_splash(s, "truncated", real[:len(real) // 2]), None, "splash video cannot be decoded"),
    ]
    for name, assets, size, line in cases:
        log = play(s, assets, "ready 10", name=name, size=size)
        expect(line in log, "%s: no %r in the log:\n%s" % (name, line, log))
