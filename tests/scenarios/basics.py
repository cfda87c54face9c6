"""The executable's own paths: touches on the main scene, a run of frames without a script, scripts
and options it refuses, and the start-up chain on the test content and without any."""
import driver
from driver import expect


@driver.case()
def touches_without_content(s):
    """Touches, holds and drags on the main scene with no content set given: the frame loop and the
    input path run clean."""
    s.play(s.source("touches.txt"))


@driver.case(timeout=60)
def frames_600(s):
    s.play(None, seed=None, args=["--frames", 600])


@driver.case(timeout=60)
def malformed_script_fails(s):
    r = s.play(s.source("malformed.txt"), fixed_dt=None, seed=None, store=None, status=2)
    expect("malformed.txt" in r.stderr, "the refusal does not name the script: " + r.stderr)


@driver.case(timeout=60)
def bad_option_fails(s):
    r = s.play(None, fixed_dt=None, seed=None, store=None, args=["--size", 12], status=2)
    expect("--size" in r.stderr, "the refusal does not name the option: " + r.stderr)


def startup(s, assets, wait, screen, loading):
    """The start-up chain (bundle manager, then the catalogue parse): the screen and loading state
    shown after `wait`."""
    s.play([wait, "dump dump.json"], assets=assets, seed=3)
    dump = s.dump("dump.json")
    if screen is not None:
        expect(dump["screen"] == screen, "screen %s, not %s" % (dump["screen"], screen))
    expect(dump["loading"] == loading, "loading is %s, not %s" % (dump["loading"], loading))


# On the test content the chain ends by opening the start screen behind the loading screen, which then
# fades away; without a configuration bundle start-up stops where it must, but the game runs on.
driver.add("startup_chain_reaches_its_end", lambda s: startup(s, s.test_assets, "ready 10", "MAIN_VIEW", False))
driver.add("startup_without_configuration", lambda s: startup(s, s.path("no-assets"), "frames 60", None, True))
