// The web build in Debian's Chromium, as a tablet played by touch: the start screen, the map, a place;
// a drag by touch moves an item, a reload of the page shows it where it was left, and the page comes
// up again offline.
//   node tests/web/browser_test.js BUILD_WEB_DIR [SHOTS_DIR]
// BUILD_WEB_DIR holds zorvotown.html and its files (scripts/web.sh); SHOTS_DIR, when given, receives
// start.png, map.png and place.png. playwright-core comes from the build tree (scripts/web.sh --test).
"use strict";
const http = require("http");
const fs = require("fs");
const path = require("path");
const { execSync } = require("child_process");

const webDir = path.resolve(process.argv[2] || "build/web");
const shotsDir = process.argv[3] ? path.resolve(process.argv[3]) : null;
const { chromium } = require(path.join(webDir, "test", "node_modules", "playwright-core"));

const TYPES = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                ".data": "application/octet-stream", ".json": "application/json", ".png": "image/png" };

function serve(dir) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, "http://x").pathname);
    const file = path.join(dir, name === "/" ? "index.html" : name);
    if (!file.startsWith(dir) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream" });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

let passed = 0, failed = 0;
function check(ok, what) {
  if (ok) {
    passed++;
    console.log("ok - " + what);
  } else {
    failed++;
    console.log("FAILED - " + what);
  }
  return ok;
}

async function main() {
  const server = await serve(webDir);
  const url = "http://127.0.0.1:" + server.address().port + "/zorvotown.html";
  const browser = await chromium.launch({
    executablePath: execSync("command -v chromium", { shell: "/bin/sh" }).toString().trim(),
    args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist"],
  });
  // A tablet held across, played by touch.
  const context = await browser.newContext({ viewport: { width: 1024, height: 768 }, deviceScaleFactor: 1,
                                             hasTouch: true, isMobile: true });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  page.on("console", (m) => { if (process.env.ZORVO_WEB_CONSOLE) console.log("  console: " + m.text()); });
  const cdp = await context.newCDPSession(page);

  const game = (fn, ...args) => page.evaluate(([f, a]) => Module.ccall(f[0], f[1], f[2], a), [fn, args]);
  const state = async () => JSON.parse(await game(["zorvo_web_state", "string", []]));
  const locate = async (name) => {
    const text = await game(["zorvo_web_locate", "string", ["string"]], name);
    if (!text) return null;
    const [x, y] = text.split(" ").map(Number);
    return { x, y };
  };
  // Waits until the game takes touches on the wanted screen (the loading screen gone).
  const ready = async (screen, seconds = 60) => {
    const end = Date.now() + seconds * 1000;
    while (Date.now() < end) {
      const up = await page.evaluate(() => typeof Module !== "undefined" && Module.calledRun &&
                                           Module.ccall("zorvo_web_ready", "number") === 1);
      if (up && (!screen || (await state()).screen.startsWith(screen))) return true;
      await page.waitForTimeout(200);
    }
    return false;
  };
  const touch = (type, points) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
  const tap = async (p) => {
    await touch("touchStart", [{ x: p.x, y: p.y, id: 0 }]);
    await page.waitForTimeout(60);
    await touch("touchEnd", []);
  };
  const drag = async (a, b, steps = 20) => {
    await touch("touchStart", [{ x: a.x, y: a.y, id: 0 }]);
    for (let i = 1; i <= steps; i++) {
      await page.waitForTimeout(30);
      const t = i / steps;
      await touch("touchMove", [{ x: a.x + (b.x - a.x) * t, y: a.y + (b.y - a.y) * t, id: 0 }]);
    }
    await page.waitForTimeout(100);
    await touch("touchEnd", []);
  };
  const shot = async (name) => {
    if (!shotsDir) return;
    fs.mkdirSync(shotsDir, { recursive: true });
    await page.screenshot({ path: path.join(shotsDir, name) });
  };
  const toPlace = async () => {
    const start = await locate("/MainView/BtnStart");
    if (!check(start !== null, "the start screen shows its start button")) return false;
    const silent = await page.evaluate(() => Module.zorvoAudioStates());
    await tap(start);
    if (!check(await ready("MAP_VIEW"), "a touch on the start button opens the map")) return false;
    const sound = await page.evaluate(() => Module.zorvoAudioStates());
    check(sound.length > 0 && sound.every((st) => st === "running"),
          "the sound runs after the first touch (" + silent.join(",") + " -> " + sound.join(",") + ")");
    await page.waitForTimeout(500);
    await shot("map.png");
    const button = await locate("/MapView/ScrollView/Area/BtnSceneD");
    if (!check(button !== null, "the map shows the button of place D")) return false;
    await tap(button);
    return check(await ready("SCENE_2"), "a touch on the map's button opens place D");
  };

  try {
    const t0 = Date.now();
    await page.goto(url);
    if (!check(await ready("MAIN_VIEW"), "the start screen comes up")) return;
    console.log("  first load to the start screen: " + (Date.now() - t0) + " ms");
    await page.waitForTimeout(500);
    await shot("start.png");
    // Turned upright, the canvas follows the page and the start button stays at the middle across.
    await page.setViewportSize({ width: 768, height: 1024 });
    await page.waitForTimeout(500);
    const upright = await locate("/MainView/BtnStart");
    const canvas = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    check(canvas[0] === 768 && canvas[1] === 1024 && upright && Math.abs(upright.x - 384) < 2,
          "the canvas follows the tablet turned upright (" + canvas.join("x") + ", start button at x " +
          (upright ? upright.x : "none") + ")");
    await page.setViewportSize({ width: 1024, height: 768 });
    await page.waitForTimeout(500);
    if (!(await toPlace())) return;
    await page.waitForTimeout(1000);
    await shot("place.png");

    // The first free item on the screen's left two thirds, dragged a quarter of the screen to the right.
    let item;
    for (let k = 0; k < 25 && !item; k++) {  // the place's items may still be settling
      if (k > 0) await page.waitForTimeout(200);
      item = (await state()).items.find((i) => i.parent === null && i.screenX > 60 && i.screenX < 700 &&
                                               i.screenY > 100 && i.screenY < 740);
    }
    if (!check(item !== undefined, "place D shows an item to drag")) return;
    await drag({ x: item.screenX, y: item.screenY }, { x: item.screenX + 250, y: item.screenY - 40 });
    await page.waitForTimeout(1500);
    const moved = (await state()).items.find((i) => i.index === item.index);
    if (!check(moved && Math.abs(moved.x - item.x) > 1, "a drag by touch moves item " + item.index + " (x " +
               item.x.toFixed(2) + " -> " + (moved ? moved.x.toFixed(2) : "gone") + ")")) return;

    // Two fingers at once, each dragging its own item.
    const pair = (await state()).items.filter((i) => i.parent === null && i.index !== item.index &&
                                                      i.screenX > 60 && i.screenX < 960 && i.screenY > 100 &&
                                                      i.screenY < 740);
    const a = pair[0], b = pair.find((i) => Math.abs(i.screenX - pair[0].screenX) > 120);
    if (check(a && b, "place D shows two more items apart")) {
      const steps = 20, lift = 150;
      await touch("touchStart", [{ x: a.screenX, y: a.screenY, id: 1 }, { x: b.screenX, y: b.screenY, id: 2 }]);
      for (let i = 1; i <= steps; i++) {
        await page.waitForTimeout(30);
        const dy = -lift * i / steps;
        await touch("touchMove", [{ x: a.screenX, y: a.screenY + dy, id: 1 }, { x: b.screenX, y: b.screenY + dy, id: 2 }]);
      }
      const held = (await state()).items.filter((i) => i.index === a.index || i.index === b.index);
      await touch("touchEnd", []);
      check(held.length === 2 && held.every((i) => i.screenY < (i.index === a.index ? a : b).screenY - lift / 2),
            "two fingers drag two items at once (" + held.map((i) => i.index + " at y " + i.screenY.toFixed(0)).join(", ") + ")");
      await page.waitForTimeout(1500);
    }

    // The tablet puts the page away (another app comes to the front): the page is hidden, the game
    // saves as on any focus loss and the save folder is written to the browser's storage. Then the
    // page is loaded again, and the item is where it was left.
    const synced = await page.evaluate(() => Module.zorvoSyncCount);
    await page.evaluate(() => {
      Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
      document.dispatchEvent(new Event("visibilitychange"));
    });
    let written = false;
    for (let k = 0; k < 50 && !written; k++) {
      await page.waitForTimeout(100);
      written = await page.evaluate((n) => Module.zorvoSyncCount > n && !Module.zorvoSyncing, synced);
    }
    check(written, "hiding the page writes the save folder to the browser's storage");
    await page.reload();
    if (!check(await ready("MAIN_VIEW"), "the start screen comes up after the reload")) return;
    if (!(await toPlace())) return;
    let after = null, again;
    for (let k = 0; k < 30 && !again; k++) {  // the place's items may still be coming from its archive
      await page.waitForTimeout(200);
      after = await state();
      again = after.items.find((i) => i.index === item.index);
    }
    check(again && Math.abs(again.x - moved.x) < 0.05 && Math.abs(again.x - item.x) > 1,
          "after the reload item " + item.index + " is where it was left (x " +
          (again ? again.x.toFixed(2) : "gone among " + after.items.length + " items") + ", left at " +
          moved.x.toFixed(2) +
          ")");

    // Offline: once the service worker holds the files, the page comes up without the network.
    const held = await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      for (let k = 0; k < 50 && !navigator.serviceWorker.controller; k++) await new Promise((r) => setTimeout(r, 100));
      return navigator.serviceWorker.controller !== null;
    });
    if (!check(held, "the service worker holds the page")) return;
    await context.setOffline(true);
    await page.reload();
    check(await ready("MAIN_VIEW"), "offline, the page comes up to the start screen from the stored files");
  } finally {
    check(errors.length === 0, "no script errors on the page" + (errors.length ? ": " + errors.join("; ") : ""));
    await browser.close();
    server.close();
    console.log(passed + " passed, " + failed + " failed");
    process.exitCode = failed > 0 || passed === 0 ? 1 : 0;
  }
}

main().catch((e) => {
  console.log("FAILED - " + (e.stack || e));
  console.log(passed + " passed, " + (failed + 1) + " failed");
  process.exitCode = 1;
});
