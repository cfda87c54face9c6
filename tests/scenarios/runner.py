"""The scenario commands in the real executable, headless: "look" on a wide place of the town, the
dump's records against what the save writes, and the failures a script meets only when it runs."""
import driver
from driver import expect, item, near

W, H = 1280, 720


@driver.case()
def look_centres_an_item_as_far_as_the_place_allows(s):
    """Place 1 of the town is several views wide: the towel hook stands in its middle, the laundry
    basket (the first item of id 1034) at its right end, far off the first view until a look brings it
    in reach of a tap, and the teddy bear 10000047 near its left end."""
    s.play(["ready 60", "look @#10000018", "frames 2", "dump mid.json", "look @1034", "frames 2",
            "dump right.json", "tap @#10000003", "look @#10000047", "frames 2", "dump left.json"], place=1)
    m, r, left = s.dump("mid.json"), s.dump("right.json"), s.dump("left.json")
    hook, basket = item(m, 10000018), item(r, 10000003)
    item(left, 10000047)  # the bear near the left end is in the last view
    # In the middle: the hook's body at the screen's centre across, the camera at its height.
    expect(near(hook["screenX"], W / 2, 0.5), "the hook is at screen x %s, not the centre" % hook["screenX"])
    expect(near(hook["x"], m["camera"]["x"], 0.05), "the camera is not over the hook")
    expect(m["camera"]["y"] == 5.12, "the camera's height is %s" % m["camera"]["y"])
    # At the right end the camera stops at the place's border (half a view inside it), left of the
    # basket; at the left end at half a view from 0.
    half_view = W / H * 5.12
    expect(W / 2 < basket["screenX"] < W, "the basket is at screen x %s" % basket["screenX"])
    expect(r["camera"]["x"] < basket["x"], "the camera passed the basket at the right end")
    expect(near(left["camera"]["x"], half_view, 1e-4), "the camera is at %s at the left end" % left["camera"]["x"])


@driver.case()
def dump_records_are_what_the_save_writes(s):
    """A drag first, so that the records are of a changed place; the focus loss saves it."""
    s.play(["ready 60", "drag @#20000000 700 615 0.5", "wait 2", "dump record.json", "focus-lost", "frames 2"],
           assets=s.test_assets, place=2)
    d, saved = s.dump("record.json"), s.store(assets=s.test_assets)
    expect("map2" in saved, "nothing saved for place 2: %s" % list(saved))
    expect(len(saved["map2"]) == len(d["items"]), "%d records saved, %d items dumped" %
           (len(saved["map2"]), len(d["items"])))
    records = {r["0"]: r for r in saved["map2"]}
    for i in d["items"]:
        expect(i["index"] in records, "item %d was not saved" % i["index"])
        expect(records[i["index"]] == i["record"], "item %d: dumped %s, saved %s" %
               (i["index"], i["record"], records[i["index"]]))
    # The dragged ball's record has its new place, as text the way the save writes numbers.
    expect(item(d, 20000000)["record"]["2"] != "5.00000", "the dragged ball's record did not move")


def fails_while_running(s, script, options, status, error):
    r = s.play(script, assets=s.test_assets, args=options, status=status)
    messages = "".join(line + "\n" for line in r.stderr.splitlines() if line.startswith("zorvotown:"))
    expect(error in messages, "wanted %r in:\n%s" % (error, messages))


# Failures found while a script runs end the run with their line and reason; some are refused
# before the first frame.
for name, script, options, status, error in [
    # A place button scrolled out of the map's view.
    ("off_screen_position_fails", "ready 60\ntap @/MainView/BtnStart\nwait 2\nready 60\n"
     "tap @/MapView/ScrollView/Area/BtnSceneF\n", [], 1, "line 5: position @/MapView/ScrollView/Area/BtnSceneF at "),
    ("unwritable_dump_fails", "ready 60\ndump /nonexistent-folder/d.json\nwait 1\n", [], 1,
     "line 2: dump /nonexistent-folder/d.json not written: No such file or directory"),
    ("unwritable_screenshot_fails", "ready 60\nscreenshot /nonexistent-folder/s.png\nwait 1\n", [], 1,
     "line 2: screenshot /nonexistent-folder/s.png not written: "),
    ("unwritable_last_screenshot_fails", "ready 60\nscreenshot /nonexistent-folder/s.png\n", [], 1,
     "line 2: screenshot"),
    ("look_outside_a_place_fails", "ready 60\nlook @#1\n", [], 1, "line 2: look: no place is shown (MAIN_VIEW)"),
    ("absurd_wait_refused", "wait 1\nwait 1e308\n", [], 2, "line 2: wait wants seconds from 0 to 3600"),
]:
    driver.add(name, fails_while_running, script, options, status, error, timeout=60)


@driver.case(timeout=60)
def non_finite_fixed_dt_refused(s):
    r = s.play("wait 1\n", fixed_dt="nan", assets=s.test_assets, status=2)
    expect("zorvotown: --fixed-dt wants seconds from 0.0001 to 1, got 'nan'" in r.stderr, r.stderr)
