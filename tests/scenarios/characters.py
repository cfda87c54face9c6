"""Characters through three visits on the test content, one store: place 5 (holding, wearing, eating,
sitting, the drawer), then place 6 (the boy in the drawer with what he holds and wears; lying on each
kind of bed), then place 5 again (the boy where he was left, still holding the mug). Each visit saves
on focus loss."""
import driver
from driver import expect

BOY, MUG = 50000008, 50000013


def fields(s, file, index):
    """(id, x, y, layer, parent, attach) of the item with archive index `index`, or None."""
    i = driver.items(s.dump(file)).get(index)
    return None if i is None else (i["id"], i["x"], i["y"], i["layer"], i["parent"], i["attachType"])


def wanted(s, file, index, what, layer, parent, attach):
    got = fields(s, file, index)
    expect(got is not None, "%s: %s (%d) is missing" % (file, what, index))
    expect(got[3:] == (layer, parent, attach), "%s: %s is layer %s, parent %s, attach %s; wanted layer %s, parent %s, "
           "attach %s" % ((file, what) + got[3:] + (layer, parent, attach)))


@driver.case(timeout=240)
def chars_travel(s):
    s.play(s.source("chars_place5.txt"), name="place5", assets=s.test_assets, place=5)
    wanted(s, "holding.json", MUG, "the mug in the right hand", 0, BOY, 4)
    wanted(s, "holding.json", 50000012, "the hat on the head", 0, BOY, 8)
    wanted(s, "holding.json", 50000011, "the glasses on the face", 0, BOY, 9)
    eaten = fields(s, "holding.json", 50000009)
    expect(eaten is None, "the eaten apple is still there: %s" % (eaten,))
    wanted(s, "chair.json", BOY, "the boy on the chair", 0, 50000007, 5)
    y = fields(s, "chair.json", BOY)[2]
    expect(0.94 <= y <= 0.96, "the seated boy's node is at y %s, not the seat gap below the seat point" % y)
    wanted(s, "bench.json", BOY, "the boy on the bench", 0, 50000004, 5)
    wanted(s, "bench.json", 50000005, "the first on the bench", 0, 50000004, 5)
    wanted(s, "bench.json", 50000006, "the second on the bench", 0, 50000004, 5)
    wanted(s, "indrawer.json", BOY, "the boy in the drawer", 9, None, 0)
    wanted(s, "indrawer.json", MUG, "the mug in the drawer", 9, BOY, 4)
    wanted(s, "v1.json", BOY, "the boy left in place 5", 0, None, 0)
    wanted(s, "v1.json", MUG, "the mug he holds", 0, BOY, 4)

    s.play(s.source("chars_place6.txt"), name="place6", assets=s.test_assets, place=6)
    wanted(s, "drawer6.json", BOY, "the boy in place 6's drawer", 9, None, 0)
    wanted(s, "drawer6.json", MUG, "the mug still in his hand", 9, BOY, 4)
    wanted(s, "drawer6.json", 50000012, "his hat", 9, BOY, 8)
    wanted(s, "v2.json", 60000004, "the girl on the left-lying bed", 0, 60000003, 6)
    wanted(s, "v2.json", 50000006, "a drawer character on the right-lying bed", 0, 60000002, 7)
    wanted(s, "v2.json", 50000003, "a drawer character in the tub", 0, 60000001, 14)

    s.play(s.source("chars_place5_again.txt"), name="place5_again", assets=s.test_assets, place=5)
    before, after = fields(s, "v1.json", BOY), fields(s, "v3.json", BOY)
    expect(before == after, "the boy moved while he was away: %s -> %s" % (before, after))
    wanted(s, "v3.json", MUG, "the mug he still holds", 0, BOY, 4)
    # The characters lying in place 6 are in place 5's drawer.
    wanted(s, "v3.json", 50000006, "a character lying in place 6", 9, None, 0)
