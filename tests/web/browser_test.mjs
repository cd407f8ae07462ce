// The browser build in a real browser: Debian's chromium, headless, against
// build/web served from this machine. On a desktop screen (mouse) and a phone
// (touch, three device pixels to the CSS pixel) it plays a first visit (the
// splash, the main menu, the practice flight a fresh profile gets), a second
// (a run by hand, its crash and the results panel) and a third that must hold
// every record; it reads the per-frame trace the page writes to the console
// and takes screenshots. Then a game that stops must say so, the phone's
// turn hint must show, and one scripted run must trace as on the desktop.
//
//   node tests/web/browser_test.mjs WEB_DIR OUT_DIR [DESKTOP_BINARY]
//
// With the desktop binary it also plays one scripted run in both and
// compares the traces line by line.
import http from "node:http";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { execFileSync } from "node:child_process";
import puppeteer from "puppeteer-core";

const webDir = path.resolve(process.argv[2] || "build/web");
const outDir = path.resolve(process.argv[3] || "build/web-test/out");
const desktop = process.argv[4] ? path.resolve(process.argv[4]) : "";
fs.mkdirSync(outDir, { recursive: true });

// --- a static server on the loopback ------------------------------------------
const types = {
  ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".ttf": "font/ttf", ".txt": "text/plain",
};
// A flight by script: the same file for the page and for the desktop binary.
const SCRIPT_FRAMES = 420;
const script = ["# climb, hover, dive", "200 key down left", "240 key up left", "300 key down right", "330 key up right", ""].join("\n");
const server = http.createServer((req, res) => {
  const url = new URL(req.url, "http://localhost");
  if (url.pathname === "/flight-script.txt") {
    res.writeHead(200, { "Content-Type": "text/plain" }).end(script);
    return;
  }
  const rel = url.pathname === "/" ? "index.html" : decodeURIComponent(url.pathname).replace(/^\/+/, "");
  const file = path.resolve(webDir, rel);
  if (!file.startsWith(webDir + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    res.writeHead(404).end();
    return;
  }
  res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
  fs.createReadStream(file).pipe(res);
});
await new Promise((r) => server.listen(0, "127.0.0.1", r));
const base = `http://127.0.0.1:${server.address().port}/`;

// --- the browser ------------------------------------------------------------------
const profileDir = fs.mkdtempSync(path.join(os.tmpdir(), "zx-chromium-"));
const flags = [
  "--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync", `--user-data-dir=${profileDir}`,
];
if (process.getuid && process.getuid() === 0) flags.push("--no-sandbox");
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium", headless: true, args: flags,
  ignoreDefaultArgs: ["--enable-automation"], protocolTimeout: 120000,
});

let passed = 0;
let failed = 0;
const figures = {};
function check(ok, what) {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
  return ok;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A page with its console read into trace lines (JSON with "frame") and log
// lines; warnings and errors the page prints are kept apart (normal play
// prints none).
// device: { width, height, scale, touch }
async function openPage(device, context) {
  const page = await context.newPage();
  await page.setViewport({
    width: device.width, height: device.height, hasTouch: device.touch, isMobile: device.touch,
    deviceScaleFactor: device.scale,
  });
  const state = { trace: [], log: [], errors: [], warnings: [] };
  page.on("console", (m) => {
    const text = m.text();
    if (text.startsWith("{") && text.includes('"frame"')) {
      try {
        state.trace.push(JSON.parse(text));
        return;
      } catch {
        state.errors.push("unparsable trace line: " + text.slice(0, 120));
      }
    }
    state.log.push(text);
    if (m.type() === "warning" || m.type() === "error") state.warnings.push(`${m.type()}: ${text}`);
  });
  page.on("pageerror", (e) => state.errors.push(e.message));
  return { page, state };
}

async function waitFor(fn, what, timeoutMs = 30000) {
  const end = Date.now() + timeoutMs;
  while (Date.now() < end) {
    const v = await fn();
    if (v) return v;
    await sleep(50);
  }
  throw new Error("timed out waiting for " + what);
}

// Resident memory of this browser's renderer processes (the page's own share).
function rendererRssKiB() {
  const rows = execFileSync("ps", ["-eo", "pid=,ppid=,rss=,args="], { encoding: "utf8" })
    .split("\n").filter(Boolean).map((l) => {
      const m = l.trim().match(/^(\d+)\s+(\d+)\s+(\d+)\s+(.*)$/);
      return m && { pid: +m[1], ppid: +m[2], rss: +m[3], args: m[4] };
    }).filter(Boolean);
  const mine = new Set([browser.process().pid]);
  for (let grew = true; grew; ) {
    grew = false;
    for (const r of rows) if (mine.has(r.ppid) && !mine.has(r.pid)) { mine.add(r.pid); grew = true; }
  }
  return rows.filter((r) => mine.has(r.pid) && r.args.includes("--type=renderer")).reduce((a, r) => a + r.rss, 0);
}

const last = (s) => s.trace[s.trace.length - 1] || {};
// Every profile key the trace saw written, with its last value.
function writtenKeys(s) {
  const written = {};
  for (const t of s.trace) Object.assign(written, t.profile || {});
  return written;
}

// The canvas's place on the page, so touches land on design fractions.
async function canvasRect(page) {
  return page.evaluate(() => {
    const r = document.getElementById("canvas").getBoundingClientRect();
    return { x: r.x, y: r.y, w: r.width, h: r.height };
  });
}
// fx, fy: fractions of the canvas from its lower-left corner, as in input scripts.
function at(rect, fx, fy) {
  return { x: rect.x + fx * rect.w, y: rect.y + (1 - fy) * rect.h };
}

// A press and a release where a player's finger (or, on the desktop, the
// mouse's left button) would be.
async function press(page, device, p) {
  if (device.touch) await page.touchscreen.touchStart(p.x, p.y);
  else {
    await page.mouse.move(p.x, p.y);
    await page.mouse.down();
  }
}
async function release(page, device) {
  if (device.touch) await page.touchscreen.touchEnd();
  else await page.mouse.up();
}
async function tap(page, device, p) {
  await press(page, device, p);
  await sleep(80);
  await release(page, device);
}

async function loadTheGame(page, state, query, tag, what) {
  state.trace = [];
  await page.goto(base + query, { waitUntil: "load" });
  await waitFor(() => state.trace.some((t) => t.scene === "SplashScreen"), `the splash (${what})`);
  const loadMs = await waitFor(() => page.evaluate(() => window.Module?.zxLoadMs), "the first frame");
  figures[`${tag} ${what}: load to first frame ms`] = Math.round(loadMs);
  await waitFor(() => last(state).scene === "MainMenuScene", `the main menu (${what})`, 40000);
  await sleep(1500); // the menu's entrance settles
}

// A whole first visit and the one after, as a player meets them: the splash,
// the main menu, the practice flight a fresh profile gets (flown by the
// autopilot), then on the next visit a run by hand, its crash and results
// panel, and a third visit that still holds every record the run wrote.
async function playAt(device, tag) {
  console.log(`--- ${tag}`);
  const t0 = Date.now();
  const context = await browser.createBrowserContext(); // a fresh profile
  const { page, state } = await openPage(device, context);
  const PLAY_FY = 0.115; // the play button, every shape (its centre: 0.106 to 0.128 of the height)

  // First visit: the practice flight.
  await loadTheGame(page, state, "?trace=1&seed=1&autopilot=1", tag, "first visit");
  check(true, `${tag}: the splash gives way to the main menu`);
  await page.screenshot({ path: path.join(outDir, `menu-${tag}.png`) });
  let rect = await canvasRect(page);
  const audioState = () => page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
  const silentBefore = await audioState();
  check(silentBefore !== "running", `${tag}: no sound before the first touch (audio ${silentBefore})`);
  await tap(page, device, at(rect, 0.5, PLAY_FY));
  await sleep(200);
  const soundAfter = await audioState();
  check(soundAfter === "running", `${tag}: the first touch starts the sound (audio ${soundAfter})`);
  await waitFor(() => last(state).phase === "practice", "the practice flight after tapping play", 15000);
  check(true, `${tag}: a fresh profile's first play is the practice flight`);
  await waitFor(() => (last(state).tutorial || {}).awaitingInput, "the practice's first dialog", 20000);
  await page.screenshot({ path: path.join(outDir, `practice-${tag}.png`) });
  await waitFor(() => writtenKeys(state).TUTORIALCOMPLETED, "the practice flight's end", 90000);
  check(true, `${tag}: the practice flight is flown to its end`);
  await page.evaluate(() => Module.zxProfileSaved());

  // Second visit: the practice is behind; a run by hand.
  await loadTheGame(page, state, "?trace=1&seed=1", tag, "second visit");
  rect = await canvasRect(page);
  await tap(page, device, at(rect, 0.5, PLAY_FY));
  await waitFor(() => last(state).scene === "GameLayer", "the play scene after tapping play", 15000);
  await waitFor(() => last(state).phase === "flight", "flight after the story intro", 30000);
  check(!state.trace.some((t) => t.phase === "practice"), `${tag}: after the practice, play opens a run`);
  // Fly: hold climb (the bottom-right button), then dive (bottom left);
  // short holds, so the copter meets no rock on the way.
  const climb = at(rect, 0.97, 0.04);
  const dive = at(rect, 0.03, 0.04);
  const copter = () => last(state).copter || {};
  await press(page, device, climb);
  await sleep(400);
  const up = copter();
  await release(page, device);
  check(up.vy > 0 && up.name !== "exploded", `${tag}: holding climb lifts the copter (vy ${up.vy.toFixed(2)})`);
  await page.screenshot({ path: path.join(outDir, `flight-${tag}.png`) });
  await press(page, device, dive);
  await sleep(400);
  const down = copter();
  await release(page, device);
  check(down.vy < 0, `${tag}: holding dive brings it down (vy ${down.vy.toFixed(2)})`);
  // Keys as on the desktop: the left arrow climbs.
  await page.keyboard.down("ArrowLeft");
  await sleep(300);
  const keyed = copter();
  await page.keyboard.up("ArrowLeft");
  check(keyed.vy > 0, `${tag}: the left arrow climbs (vy ${keyed.vy.toFixed(2)})`);

  // Frame time while flying: the browser's own animation-frame clock.
  const frameMs = await page.evaluate(
    () =>
      new Promise((resolve) => {
        const times = [];
        function tick(t) {
          times.push(t);
          if (times.length < 61) requestAnimationFrame(tick);
          else {
            const d = times.slice(1).map((x, i) => x - times[i]).sort((a, b) => a - b);
            resolve({ mean: (times[60] - times[0]) / 60, p50: d[30], p95: d[56], max: d[59] });
          }
        }
        requestAnimationFrame(tick);
      }),
  );
  figures[`${tag} frame ms (mean/p50/p95/max)`] = [frameMs.mean, frameMs.p50, frameMs.p95, frameMs.max]
    .map((v) => v.toFixed(1)).join(" / ");

  // Dive into the ground: the run ends, its records are written and the
  // results panel comes.
  await press(page, device, dive);
  await waitFor(() => last(state).phase === "runend" || (last(state).gameover || {}).visible, "the run's end", 30000);
  await release(page, device);
  await waitFor(() => (last(state).gameover || {}).visible, "the results panel", 15000);
  check(true, `${tag}: the run ends in a crash and the results panel shows`);
  await sleep(1000);
  await page.screenshot({ path: path.join(outDir, `results-${tag}.png`) });

  const memory = await page.evaluate(() => ({
    wasmHeap: Module.HEAPU8 ? Module.HEAPU8.length : 0,
    jsHeap: performance.memory ? performance.memory.usedJSHeapSize : 0,
  }));
  figures[`${tag} wasm heap MiB`] = (memory.wasmHeap / 1048576).toFixed(1);
  figures[`${tag} JS heap MiB`] = (memory.jsHeap / 1048576).toFixed(1);
  figures[`${tag} renderer processes RSS MiB`] = (rendererRssKiB() / 1024).toFixed(0);

  const written = writtenKeys(state);
  check(["NOGAMES", "TOTALSCORE", "TOTALTIME"].every((k) => k in written),
    `${tag}: the run wrote its records (${Object.keys(written).join(", ")})`);
  await page.evaluate(() => Module.zxProfileSaved());
  const frameBefore = last(state).frame;

  // Third visit: the store reads what the browser kept.
  state.trace = [];
  await page.reload({ waitUntil: "load" });
  await waitFor(() => state.trace.some((t) => t.frame <= 30), "the reloaded game's first frames");
  check(frameBefore > 30, `${tag}: the reload started the game afresh`);
  // What the new session wrote itself (the splash marks every launch) is not
  // the old run's to keep; every other key must read back as the run left it.
  const rewritten = new Set();
  for (const t of state.trace) for (const k of Object.keys(t.profile || {})) rewritten.add(k);
  const keys = [...Object.keys(written).filter((k) => !rewritten.has(k)), "TUTORIALCOMPLETED"];
  const kept = await page.evaluate(
    (ks) => ks.map((k) => Module.ccall("zx_profile_integer", "number", ["string", "number"], [k, -999999])),
    keys,
  );
  const expected = { ...written, TUTORIALCOMPLETED: 1 };
  const lost = keys.filter((k, i) => Number(expected[k]) !== kept[i]);
  check(lost.length === 0, `${tag}: after the reload the profile holds every record (${keys.map((k, i) => k + "=" + kept[i]).join(", ")})${lost.length ? "; lost: " + lost.join(", ") : ""}`);

  // Hiding the page pauses the game at once and saves the profile; showing it resumes.
  await waitFor(() => last(state).frame > 60, "a running game after the reload");
  await tap(page, device, at(await canvasRect(page), 0.5, 0.5)); // a player's touch lets the new page sound
  await sleep(200);
  const flushesBefore = await page.evaluate(() => Module.zxProfileFlushes || 0);
  const setHidden = (hidden) =>
    page.evaluate((h) => {
      Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
      Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
      document.dispatchEvent(new Event("visibilitychange"));
    }, hidden);
  await setHidden(true);
  const frozenAt = last(state).frame;
  await sleep(600);
  check(last(state).frame === frozenAt, `${tag}: a hidden page runs no game frames (stopped at ${frozenAt})`);
  const audioHidden = await audioState();
  check(audioHidden !== "running", `${tag}: a hidden page is silent (audio ${audioHidden})`);
  await page.evaluate(() => Module.zxProfileSaved());
  const flushesAfter = await page.evaluate(() => Module.zxProfileFlushes || 0);
  check(flushesAfter > flushesBefore, `${tag}: hiding the page saves the profile`);
  await setHidden(false);
  await waitFor(() => last(state).frame > frozenAt + 10, "frames after the page shows again", 10000);
  check(true, `${tag}: the game goes on when the page shows again`);
  const audioShown = await waitFor(
    () => page.evaluate(() => Module.SDL2.audioContext.state === "running" && "running"), "sound again", 5000,
  ).catch(() => "not running");
  check(audioShown === "running", `${tag}: shown again, it sounds again (audio ${audioShown})`);

  check(state.errors.length === 0, `${tag}: no page errors` + (state.errors.length ? ": " + state.errors.join(" | ") : ""));
  check(state.warnings.length === 0, `${tag}: no warnings or errors in the console` + (state.warnings.length ? ": " + state.warnings.join(" | ") : ""));
  figures[`${tag} seconds`] = ((Date.now() - t0) / 1000).toFixed(1);
  await context.close();
}

// A game that stops just after its first frame was asked for (the moment
// the page once hid its own stop message again): the player reads that it
// stopped, and the reload button starts it afresh.
async function stopMessage() {
  console.log("--- the game stops");
  const context = await browser.createBrowserContext();
  const { page, state } = await openPage({ width: 1280, height: 720, scale: 1, touch: false }, context);
  await page.evaluateOnNewDocument(() => {
    let m;
    Object.defineProperty(window, "Module", {
      configurable: true,
      get: () => m,
      set: (v) => {
        const ready = v.zxPlatformReady;
        v.zxPlatformReady = () => {
          ready();
          if (!sessionStorage.getItem("zx-stopped-once")) {
            sessionStorage.setItem("zx-stopped-once", "1");
            abort("a fault for the test");
          }
        };
        m = v;
      },
    });
  });
  await page.goto(base, { waitUntil: "load" });
  await sleep(1500);
  const shown = await page.evaluate(() => {
    const visible = (el) => el.getClientRects().length > 0 && getComputedStyle(el).visibility !== "hidden";
    const loading = document.getElementById("loading");
    return {
      covered: !loading.classList.contains("done") && Number(getComputedStyle(loading).opacity) > 0.9,
      text: document.getElementById("loading-text").textContent,
      button: visible(document.getElementById("reload")),
    };
  });
  check(shown.covered && /stopped/.test(shown.text), `a stopped game says so ("${shown.text}")`);
  check(shown.button, "a stopped game offers a reload button");
  await page.screenshot({ path: path.join(outDir, "stopped.png") });
  state.trace = [];
  await page.click("#reload");
  await waitFor(() => page.evaluate(() => typeof window.Module?.zxLoadMs === "number"), "the first frame after the reload");
  check(true, "the reload button starts the game again");
  await context.close();
}

// Held upright, the phone shows the hint; turned, the game fills the screen.
async function turnThePhone() {
  console.log("--- 390x844, then turned");
  const context = await browser.createBrowserContext();
  const { page, state } = await openPage({ width: 390, height: 844, scale: 1, touch: true }, context);
  await page.goto(base, { waitUntil: "load" });
  await waitFor(() => page.evaluate(() => typeof window.Module?.zxLoadMs === "number"), "the first frame");
  const upright = await page.evaluate(() => {
    const c = document.getElementById("canvas");
    return { hint: getComputedStyle(document.getElementById("turn")).display, w: c.width, h: c.height };
  });
  check(upright.hint !== "none", "upright, the turn-your-phone hint shows");
  check(upright.w > upright.h, `the game's surface is landscape all the same (${upright.w}x${upright.h})`);
  await page.screenshot({ path: path.join(outDir, "upright-390x844.png") });
  await page.setViewport({ width: 844, height: 390, hasTouch: true, isMobile: true });
  await sleep(300);
  const turned = await page.evaluate(() => {
    const r = document.getElementById("canvas").getBoundingClientRect();
    return { hint: getComputedStyle(document.getElementById("turn")).display, w: r.width, h: r.height };
  });
  check(turned.hint === "none", "turned, the hint is gone");
  check(Math.max(844 - turned.w, 390 - turned.h) <= 1, `turned, the canvas fills the window (${turned.w}x${turned.h})`);
  check(state.errors.length === 0, "no page errors" + (state.errors.length ? ": " + state.errors.join(" | ") : ""));
  await context.close();
}

// The same run, scripted, in the page and in the desktop binary: one trace.
async function sameTraceAsDesktop() {
  console.log("--- scripted run, page against desktop");
  // A context of its own: a fresh profile, as the desktop run gets.
  const context = await browser.createBrowserContext();
  const { page, state } = await openPage({ width: 1280, height: 720, scale: 1, touch: false }, context);
  const query = `?trace=1&seed=7&start=run&size=1280x720&frames=${SCRIPT_FRAMES}&input=/flight-script.txt`;
  await page.goto(base + query, { waitUntil: "load" });
  await waitFor(() => state.trace.some((t) => t.frame === SCRIPT_FRAMES), "the scripted run's last frame", 60000);
  await sleep(300);
  check(last(state).frame === SCRIPT_FRAMES, `the page stops after --frames (${last(state).frame})`);
  const ended = await waitFor(
    () => page.evaluate(() => !document.getElementById("loading").classList.contains("done") &&
      document.getElementById("loading-text").textContent),
    "the page's word that the game ended", 5000,
  ).catch(() => "");
  check(ended === "Tap to play again", `a game that ended offers to start again ("${ended}")`);
  const at = (f) => state.trace.find((t) => t.frame === f) || {};
  const climbing = (at(235).copter || {}).vy;
  const diving = (at(325).copter || {}).vy;
  // The dive counts while the copter still flies (the course may have ended the run by then).
  const flying = at(325).phase === "flight";
  check(climbing > 0 && (!flying || diving < 0), `the page flies the script (vy ${climbing} climbing, ${flying ? diving + " diving" : "the run over before the dive"})`);
  check(state.errors.length === 0, "no page errors" + (state.errors.length ? ": " + state.errors.join(" | ") : ""));
  await context.close();

  if (!desktop || !fs.existsSync(desktop)) {
    console.log("skip the desktop comparison: no desktop binary given");
    return;
  }
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "zx-desktop-"));
  fs.writeFileSync(path.join(work, "script.txt"), script);
  execFileSync(desktop, ["--headless", "--seed", "7", "--start", "run", "--size", "1280x720",
    "--frames", String(SCRIPT_FRAMES), "--input", path.join(work, "script.txt"),
    "--profile", path.join(work, "profile.db"), "--trace", path.join(work, "trace.jsonl")],
    { env: { ...process.env, SDL_AUDIODRIVER: "dummy", SDL_VIDEODRIVER: "offscreen" }, stdio: "ignore" });
  const lines = fs.readFileSync(path.join(work, "trace.jsonl"), "utf8").split("\n").filter(Boolean).map((l) => JSON.parse(l));
  fs.rmSync(work, { recursive: true, force: true });
  check(lines.length === state.trace.length, `as many trace lines as the desktop (${state.trace.length} and ${lines.length})`);
  // The same keys in every line, the same scenes and phases, then the same numbers.
  const shape = (o) => JSON.stringify(o, (k, v) => (typeof v === "number" ? 0 : v));
  const shapeDiff = lines.findIndex((l, i) => !state.trace[i] || shape(l) !== shape(state.trace[i]));
  // The first place two values part, as "path: desktop / page".
  const partAt = (a, b, p = "") => {
    if (a && b && typeof a === "object" && typeof b === "object") {
      for (const k of new Set([...Object.keys(a), ...Object.keys(b)])) {
        const d = partAt(a[k], b[k], p + "." + k);
        if (d) return d;
      }
      return "";
    }
    return shape(a) === shape(b) ? "" : `${p}: ${JSON.stringify(a)} / ${JSON.stringify(b)}`;
  };
  check(shapeDiff < 0, shapeDiff < 0 ? "every line has the desktop's keys, scenes, phases and names" : `line ${shapeDiff + 1} differs: ${partAt(lines[shapeDiff], state.trace[shapeDiff] || {})}`);
  const firstInexact = lines.findIndex((l, i) => JSON.stringify(l) !== JSON.stringify(state.trace[i])) + 1;
  check(firstInexact === 0, `the page's trace is the desktop's, line for line${firstInexact ? " (first difference at line " + firstInexact + ")" : ""}`);
}

// Each part on its own: one that fails does not hide what the others find.
const parts = [
  () => playAt({ width: 1920, height: 1080, scale: 1, touch: false }, "desktop 1920x1080"),
  () => playAt({ width: 844, height: 390, scale: 3, touch: true }, "phone 844x390 x3"),
  stopMessage,
  turnThePhone,
  sameTraceAsDesktop,
];
for (const part of parts) {
  try {
    await part();
  } catch (e) {
    check(false, String(e && e.stack ? e.stack : e));
  }
}
await browser.close();
server.close();
fs.rmSync(profileDir, { recursive: true, force: true });

const size = (f) => fs.statSync(path.join(webDir, f)).size;
figures["download wasm KiB"] = (size("zephyrix.wasm") / 1024).toFixed(0);
figures["download js KiB"] = (size("zephyrix.js") / 1024).toFixed(0);
figures["download assets (data) KiB"] = (size("zephyrix.data") / 1024).toFixed(0);
console.log("--- figures");
for (const [k, v] of Object.entries(figures)) console.log(`${k}: ${v}`);
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
