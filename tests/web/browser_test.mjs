// The browser build in a real browser: Debian's chromium, headless, against
// build/web served from this machine. On a desktop screen (mouse) and a phone
// (touch, three device pixels to the CSS pixel) it plays a first visit (the
// splash, the main menu, the practice flight a fresh profile gets), a second
// (a run by hand, its crash and the results panel) and a third that must hold
// every record; it reads the per-frame trace the page writes to the console
// and takes screenshots. Then a game that stops must say so, the phone's
// turn hint must show, and one scripted run must trace as on the desktop.
// Before all that: what each kind of screen downloads at 10 Mbit/s (sizes
// within their budgets), and a second visit with the server gone.
//
//   node tests/web/browser_test.mjs WEB_DIR OUT_DIR [DESKTOP_BINARY]
//
// With the desktop binary it also plays one scripted run in both and
// compares the traces line by line.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import readline from "node:readline";
import { execFileSync, spawn } from "node:child_process";
import puppeteer from "puppeteer-core";

const webDir = path.resolve(process.argv[2] || "build/web");
const outDir = path.resolve(process.argv[3] || "build/web-test/out");
const desktop = process.argv[4] ? path.resolve(process.argv[4]) : "";
// The build's own server, as scripts/web.sh --serve runs it: precompressed
// files with their Content-Encoding, as a web host sends them.
const serveScript = process.env.ZX_WEB_SERVE || path.resolve(webDir, "../../tools/web_serve.py");
fs.mkdirSync(outDir, { recursive: true });

// --- the server on the loopback -------------------------------------------------
// A flight by script: the same file for the page and for the desktop binary.
const SCRIPT_FRAMES = 420;
const script = ["# climb, hover, dive", "200 key down left", "240 key up left", "300 key down right", "330 key up right", ""].join("\n");
const extraDir = fs.mkdtempSync(path.join(os.tmpdir(), "zx-served-"));
fs.writeFileSync(path.join(extraDir, "flight-script.txt"), script);
let server = null;
async function startServer(port = 0) {
  server = spawn("/usr/bin/python3", [serveScript, "--port", String(port), webDir, extraDir], { stdio: ["ignore", "pipe", "inherit"] });
  const first = await new Promise((resolve, reject) => {
    readline.createInterface({ input: server.stdout }).once("line", resolve);
    server.once("exit", (code) => reject(new Error("web_serve.py ended with " + code)));
  });
  return first.match(/http:\/\/\S+\//)[0];
}
function stopServer() {
  if (server) server.kill();
  server = null;
}
const base = await startServer();
const basePort = new URL(base).port;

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

// What a switch to another tab looks like to the page.
const setHidden = (page, hidden) =>
  page.evaluate((h) => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);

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
  const silentBefore = await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
  check(silentBefore !== "running", `${tag}: no sound before the first touch (audio ${silentBefore})`);
  await tap(page, device, at(rect, 0.5, PLAY_FY));
  await sleep(200);
  const soundAfter = await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
  check(soundAfter === "running", `${tag}: the first touch starts the sound (audio ${soundAfter})`);
  await waitFor(() => last(state).phase === "practice", "the practice flight after tapping play", 15000);
  check(true, `${tag}: a fresh profile's first play is the practice flight`);
  await waitFor(() => (last(state).tutorial || {}).awaitingInput, "the practice's first dialog", 20000);
  await page.screenshot({ path: path.join(outDir, `practice-${tag}.png`) });
  const keysLine = last(state).tutorial.dialogKeys;
  check(device.touch ? keysLine === "" : keysLine !== "",
    `${tag}: the practice dialog ${device.touch ? "names no key on a touch device" : "names its key"} ("${keysLine}")`);
  const button = await page.evaluate(() => {
    const b = document.getElementById("fullscreen").getBoundingClientRect();
    const c = document.getElementById("canvas").getBoundingClientRect();
    return { left: (b.left - c.left) / c.width, right: (b.right - c.left) / c.width };
  });
  check(button.right < 0.15 || button.left > 0.85,
    `${tag}: the fullscreen button stays out of the middle, where the panels' titles stand (${button.left.toFixed(2)}..${button.right.toFixed(2)} of the width)`);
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

  // Hidden mid-run (another tab), the page runs no frames and goes silent,
  // and the profile is saved; back on it, the run waits under its pause
  // panel until the player resumes it (P, as on the desktop).
  const audioState = () => page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
  const paused = () => (last(state).hud || {}).paused;
  const flushesBefore = await page.evaluate(() => Module.zxProfileFlushes || 0);
  await setHidden(page, true);
  const frozenAt = last(state).frame;
  await sleep(600);
  check(last(state).frame === frozenAt, `${tag}: a hidden page runs no game frames (stopped at ${frozenAt})`);
  const audioHidden = await audioState();
  check(audioHidden !== "running", `${tag}: a hidden page is silent (audio ${audioHidden})`);
  await page.evaluate(() => Module.zxProfileSaved());
  check((await page.evaluate(() => Module.zxProfileFlushes || 0)) > flushesBefore, `${tag}: hiding the page saves the profile`);
  await setHidden(page, false);
  await waitFor(() => last(state).frame > frozenAt + 10, "frames after the page shows again", 10000);
  await sleep(500);
  check(paused(), `${tag}: back on the page, the run waits under its pause panel`);
  await page.screenshot({ path: path.join(outDir, `paused-${tag}.png`) });
  await page.keyboard.press("KeyP");
  await waitFor(() => !paused(), "the run resumed by P", 5000);
  check(true, `${tag}: P resumes the run`);
  if (device.touch) {
    // Turned upright mid-run: the hint covers the game, which stands still;
    // turned back, the run waits paused.
    const turn = (w, h) => page.setViewport({ width: w, height: h, hasTouch: true, isMobile: true, deviceScaleFactor: device.scale });
    await turn(device.height, device.width);
    await sleep(400);
    const hint = await page.evaluate(() => getComputedStyle(document.getElementById("turn")).display);
    const stoodAt = last(state).frame;
    await sleep(500);
    check(hint !== "none" && last(state).frame === stoodAt, `${tag}: turned upright, the hint shows over a game that stands still`);
    await turn(device.width, device.height);
    await waitFor(() => last(state).frame > stoodAt + 10, "frames after turning back", 10000);
    await sleep(300);
    check(paused(), `${tag}: turned back, the run waits under its pause panel`);
    await page.keyboard.press("KeyP");
    await waitFor(() => !paused(), "the run resumed by P", 5000);
  }
  const audioShown = await waitFor(() => page.evaluate(() => Module.SDL2.audioContext.state === "running" && "running"), "sound again", 5000)
    .catch(() => "not running");
  check(audioShown === "running", `${tag}: back in the run, it sounds again (audio ${audioShown})`);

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
  console.log("--- a phone upright, then turned; a tall desktop window");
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

  // A desktop window taller than wide is no phone: no hint.
  const desk = await browser.createBrowserContext();
  const square = await openPage({ width: 600, height: 800, scale: 1, touch: false }, desk);
  await square.page.goto(base, { waitUntil: "load" });
  await waitFor(() => square.page.evaluate(() => typeof window.Module?.zxLoadMs === "number"), "the first frame");
  const hint = await square.page.evaluate(() => getComputedStyle(document.getElementById("turn")).display);
  check(hint === "none", `a tall desktop window shows no turn hint (${hint})`);
  await desk.close();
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

// What a device downloads before its first frame and before the main menu
// on a network of 10 Mbit/s with 40 ms latency (chromium's own throttling,
// the files precompressed as the build's server sends them): every device
// at most 2 MB before the first frame, a first-class screen at most 5 MB
// before the menu, a second-class one at most 3 MB. Times are printed.
const MB = 1e6;
async function downloads(device, tag, menuBudgetMB) {
  console.log(`--- downloads, ${tag}`);
  const context = await browser.createBrowserContext();
  const { page, state } = await openPage(device, context);
  const cdp = await page.createCDPSession();
  await cdp.send("Network.enable");
  await cdp.send("Network.emulateNetworkConditions", {
    offline: false, latency: 40, downloadThroughput: 10e6 / 8, uploadThroughput: 10e6 / 8,
  });
  await page.goto(base + "?trace=1", { waitUntil: "load" });
  const firstFrame = await waitFor(() => page.evaluate(() => window.Module?.zxFirstFrameMs), "the first frame", 60000);
  await waitFor(() => last(state).scene === "MainMenuScene", "the main menu", 60000);
  const menuAt = await page.evaluate(() => performance.now());
  const wire = await page.evaluate(
    (first, menu) => {
      const entries = [...performance.getEntriesByType("navigation"), ...performance.getEntriesByType("resource")];
      const upTo = (t) => entries.filter((e) => e.responseEnd <= t).reduce((a, e) => a + e.transferSize, 0);
      return {
        first: upTo(first), menu: upTo(menu),
        files: entries.map((e) => `${e.name.split("/").pop() || "index.html"} ${(e.transferSize / 1024).toFixed(0)} KiB`),
      };
    },
    firstFrame, menuAt,
  );
  figures[`${tag}: first frame at 10 Mbit/s, 40 ms (s)`] = (firstFrame / 1000).toFixed(2);
  figures[`${tag}: on the wire before the first frame (MB)`] = (wire.first / MB).toFixed(2);
  figures[`${tag}: on the wire before the main menu (MB)`] = (wire.menu / MB).toFixed(2);
  figures[`${tag}: files`] = wire.files.join(", ");
  check(wire.first <= 2 * MB, `${tag}: at most 2 MB before the first frame (${(wire.first / MB).toFixed(2)} MB)`);
  if (menuBudgetMB) // the third class (4:3 screens) has no budget of its own: its figures are printed
    check(wire.menu <= menuBudgetMB * MB, `${tag}: at most ${menuBudgetMB} MB before the main menu (${(wire.menu / MB).toFixed(2)} MB)`);
  check(state.warnings.length === 0, `${tag}: no warnings or errors in the console` + (state.warnings.length ? ": " + state.warnings.join(" | ") : ""));
  await context.close();
}

// A second visit without the network: the page, the game and the packages
// the first visit fetched come from the service worker's copy, and the game
// starts and reaches its main menu.
async function offline() {
  console.log("--- a second visit, offline");
  const context = await browser.createBrowserContext();
  const { page, state } = await openPage({ width: 1280, height: 720, scale: 1, touch: false }, context);
  await page.goto(base + "?trace=1", { waitUntil: "load" });
  await waitFor(() => page.evaluate(() => window.Module?.zxOfflineReady), "the offline copy", 60000);
  check(true, "the first visit keeps an offline copy");
  stopServer();
  try {
    state.trace = [];
    await page.reload({ waitUntil: "load" });
    await waitFor(() => last(state).scene === "MainMenuScene", "the main menu without the network", 40000);
    check(true, "with the server gone, a second visit starts the game and reaches the main menu");
    check(state.errors.length === 0, "offline, no page errors" + (state.errors.length ? ": " + state.errors.join(" | ") : ""));
  } finally {
    await startServer(basePort);
  }
  await context.close();
}

// Each part on its own: one that fails does not hide what the others find.
const parts = [
  () => downloads({ width: 1920, height: 1080, scale: 1, touch: false }, "desktop 1920x1080 (first class)", 5),
  () => downloads({ width: 844, height: 390, scale: 3, touch: true }, "phone 844x390 x3 (first class)", 5),
  () => downloads({ width: 960, height: 540, scale: 1, touch: false }, "window 960x540 (second class)", 3),
  () => downloads({ width: 1024, height: 768, scale: 1, touch: false }, "window 1024x768 (third class)", null),
  offline,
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
stopServer();
fs.rmSync(profileDir, { recursive: true, force: true });
fs.rmSync(extraDir, { recursive: true, force: true });

console.log("--- figures");
for (const [k, v] of Object.entries(figures)) console.log(`${k}: ${v}`);
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
