"""The parental gate and the promotion list in the real executable on the town's content, by real
touches: the map's padlock, an adult's and a child's year, delete; and from the start screen, with a
promotion service on a local test server, the list with its pictures and a tap that asks the platform
to open an app's address."""
import http.server
import json
import os
import shutil
import threading
import time

import driver
from driver import expect

TO_MAP = ["ready 60", "tap @/MainView/BtnStart", "wait 2", "ready 60"]


def this_year():
    return time.localtime().tm_year


def keys(digits):
    """Taps on the pad's keys ("X" is delete)."""
    return ["tap @/ValidationView/Nums/" + k for k in digits]


def views(s, name):
    return s.dump(name)["views"]


@driver.case()
def gate_lets_an_adult_through_and_shakes_a_child_off(s):
    adult, child = str(this_year() - 30), str(this_year() - 4)
    # Open; an adult's year typed after a delete on the empty pad and a wrong first digit taken back
    # (were the deletes lost, "2" and the year would make a year in the future).
    script = TO_MAP + ["tap @/MapView/BtnValidation", "wait 1", "dump d0.json"] + keys("X2X" + adult) + [
        "wait 0.3", "dump d1.json", "wait 0.5", "dump d2.json",
        # A child's year: the picture shakes for 0.8 s, the gate goes 0.4 s later.
        "tap @/MapView/BtnValidation", "wait 1"] + keys(child) + [
        "wait 0.9", "dump d3.json", "wait 0.6", "dump d4.json",
        # It opens clean: one digit and the close button.
        "tap @/MapView/BtnValidation", "wait 1"] + keys("1") + [
        "tap @/ValidationView/BtnClose", "wait 0.5", "dump d5.json", "quit"]
    s.play(script)
    gate, closed = ["MapView", "ValidationView"], ["MapView"]
    for name, want in [("d0.json", gate), ("d1.json", gate), ("d2.json", closed), ("d3.json", gate),
                       ("d4.json", closed), ("d5.json", closed)]:
        expect(views(s, name) == want, "%s: views %s, wanted %s" % (name, views(s, name), want))
        expect(s.dump(name)["screen"] == "MAP_VIEW", "%s: not on the map" % name)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    requests = []

    def log_message(self, *args):
        QuietHandler.requests.append(self.requestline)


@driver.case(timeout=180)
def promotion_list_rows_open_their_addresses(s):
    site = s.path("site")
    os.makedirs(site)
    raster = os.path.join(os.path.dirname(s.game_assets), "..", "content", "game", "raster")
    for source, name in [("ui_main/main_heart.png", "farm.png"), ("ui_main/main_star.png", "bakery.png"),
                         ("pb_cafe/pb_bread.png", "sea.png"), ("ui_common/btn_gate.png", "button.png")]:
        shutil.copy(os.path.join(raster, source), os.path.join(site, name))  # small pictures of our own art
    handler = lambda *a, **k: QuietHandler(*a, directory=site, **k)  # noqa: E731
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    at = "http://127.0.0.1:%d/" % server.server_address[1]
    with open(os.path.join(site, "index.json"), "w") as f:
        json.dump({"icon": at + "button.png", "url": at + "list.json", "pos": "20,20", "ver": 2}, f)
    apps = [("farm", "Farm", "Feed the animals", 4), ("bakery", "Bakery", "Bake bread", 1),
            ("sea", "Sea", "Swim with the fish", 3)]
    with open(os.path.join(site, "list.json"), "w") as f:
        json.dump([{"id": "com.zorvo." + a, "title": t, "des": d, "icon": at + a + ".png",
                    "url": "https://example.org/" + a, "star": n} for a, t, d, n in apps], f)
    rows = "tap @/PromoView/Content/ScrollView/Viewport/Content/"
    # Real frame time: the local server's answers come within the waits whatever the machine's load.
    script = ["ready 60", "wait 3", "tap @/MainView/BtnRecommend", "wait 1", "dump gate.json"] + \
        keys(str(this_year() - 35)) + ["wait 3", "dump list.json", rows + "0", rows + "1", rows + "2",
                                       "tap @/PromoView/Content/BtnClose", "wait 0.5", "dump closed.json", "quit"]
    try:
        r = s.play(script, fixed_dt=None, env={"ZORVO_PROMOTION_URL": at + "index.json",
                                               "ZORVO_INSTALLED_APPS": "com.zorvo.bakery"})
    finally:
        server.shutdown()
    expect(views(s, "gate.json") == ["MainView", "ValidationView"], "gate: %s" % views(s, "gate.json"))
    expect(views(s, "list.json") == ["MainView", "PromoView"], "list: %s" % views(s, "list.json"))
    expect(views(s, "closed.json") == ["MainView"], "closed: %s" % views(s, "closed.json"))
    # The rows in order: the apps not installed, then the installed one; each tap asks for its address.
    opened = [r.stderr.find("promotion: would open https://example.org/" + a) for a in ("farm", "sea", "bakery")]
    expect(all(p >= 0 for p in opened) and opened == sorted(opened), "the rows opened %s:\n%s" % (opened, r.stderr))
    # The pictures were fetched one after another, in the rows' order.
    served = "\n".join(QuietHandler.requests)
    fetched = [served.find("GET /%s.png" % a) for a in ("farm", "sea", "bakery")]
    expect(all(p >= 0 for p in fetched) and fetched == sorted(fetched), "pictures fetched as:\n" + served)


@driver.case(timeout=60)
def without_a_promotion_service_there_is_no_button(s):
    r = s.play(["ready 60", "wait 2", "tap @/MainView/BtnRecommend"], env={"ZORVO_PROMOTION_URL": ""}, status=1)
    expect("BtnRecommend" in r.stderr, "the hidden button is not what failed:\n" + r.stderr)
