"""What the flow and saving scenarios know of place 2 of the test content: its ball, and the saved
values of a dump that a visit keeps."""
from driver import expect

BALL = 9003            # catalogue id of the test content's ball
FIRST_BALL = 20000000  # archive index of the first ball of place 2 on a first visit


def screen(dump, name, loading=False):
    expect(dump["screen"] == name, "expected screen %s, got %s" % (name, dump["screen"]))
    expect(dump["loading"] == loading, "%s: loading is %s" % (name, dump["loading"]))


def state(dump):
    """What a place keeps across visits: every item's saved values, by index."""
    keep = ("id", "layer", "x", "y", "z", "dirX", "parent", "attachType", "state")
    return {i["index"]: {k: i[k] for k in keep} for i in dump["items"]}


def moved_ball(first, left):
    """The index of the ball the drag moved."""
    a, b = state(first), state(left)
    moved = [i for i, v in a.items() if v["id"] == BALL and i in b and abs(b[i]["x"] - v["x"]) > 0.5]
    expect(len(moved) == 1, "exactly one ball should have moved, got %s" % moved)
    return moved[0]
