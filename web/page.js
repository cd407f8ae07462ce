// The page around the game: sizes the canvas, turns the address's query into
// the game's command-line options, fetches the asset packages the screen's
// resolution class needs (the splash's picture before the first frame, the
// rest while the splash shows), keeps the profile folder in the browser's
// persistent storage, pauses the game while a phone is held upright, and
// wires the fullscreen button.
"use strict";

(function () {
  const canvas = document.getElementById("canvas");
  const loading = document.getElementById("loading");
  const loadingFill = document.getElementById("loading-fill");
  const loadingText = document.getElementById("loading-text");
  const stopDetail = document.getElementById("stop-detail");
  const reloadButton = document.getElementById("reload");
  const fullscreenButton = document.getElementById("fullscreen");
  const PROFILE_DIR = "/profile";
  const ASSETS = "/assets";
  const MAX_SIDE = 1920;  // the longer side of the game's surface, device pixels
  const MAX_SHORT = 1080;
  // A phone or a tablet: its main pointer is a finger.
  const touchDevice = window.matchMedia("(pointer: coarse)").matches;
  // Device pixels per CSS pixel a touch device draws at, at most. A phone
  // has three to the CSS pixel; at one and a half the game is sharp at arm's
  // length and fills a quarter of the pixels each frame.
  const TOUCH_MAX_DPR = 1.5;
  // The file names of this build and its asset packages (tools/web_pack.py).
  const build = JSON.parse(document.getElementById("build").textContent);
  let stopped = false;  // the game stopped: its message stays up
  if (touchDevice) document.documentElement.classList.add("touch");

  // --- the game's surface ---------------------------------------------------
  // Fixed for the session, landscape whichever way the device is held; the
  // canvas is then scaled to the window on every resize or turn.
  function surfaceSize() {
    const dpr = Math.min(window.devicePixelRatio || 1, touchDevice ? TOUCH_MAX_DPR : Infinity);
    let w = Math.round(window.innerWidth * dpr);
    let h = Math.round(window.innerHeight * dpr);
    if (h > w) [w, h] = [h, w];
    const scale = Math.min(1, MAX_SIDE / w, MAX_SHORT / h);
    w = Math.max(320, Math.round(w * scale));
    h = Math.max(180, Math.round(h * scale));
    return [w, h];
  }

  let aspect = 16 / 9;
  function fitCanvas() {
    const ww = window.innerWidth;
    const wh = window.innerHeight;
    let cw = ww;
    let ch = ww / aspect;
    if (ch > wh) {
      ch = wh;
      cw = wh * aspect;
    }
    canvas.style.width = Math.floor(cw) + "px";
    canvas.style.height = Math.floor(ch) + "px";
  }
  // A touch device held upright shows the "turn your phone" hint over the
  // game, which pauses under it (a square desktop window is no phone).
  const upright = () => touchDevice && window.innerHeight > window.innerWidth;
  let reportedUpright = null;
  let platformReady = false;
  function reportUpright() {
    const now = upright();
    document.documentElement.classList.toggle("upright", now);
    if (now === reportedUpright || !platformReady || stopped) return;
    reportedUpright = now;
    Module.ccall("zx_web_upright", null, ["number"], [now ? 1 : 0]);
  }
  function onResize() {
    fitCanvas();
    reportUpright();
  }
  reportUpright();
  window.addEventListener("resize", onResize);
  window.addEventListener("orientationchange", onResize);
  if (screen.orientation) screen.orientation.addEventListener("change", onResize);

  // --- options from the address ---------------------------------------------
  // ?trace=1&seed=1&start=menu&frames=600&size=1280x720&input=script.txt&autopilot=1
  // Each becomes its own argument, as on the desktop command line.
  const query = new URLSearchParams(window.location.search);
  const args = ["--assets", ASSETS, "--profile", PROFILE_DIR + "/profile.db"];
  let size = null;
  let inputUrl = null;
  for (const [key, value] of query) {
    switch (key) {
      case "trace":
        if (value !== "0") args.push("--trace", "/dev/stdout");
        break;
      case "seed":
      case "start":
      case "frames":
        args.push("--" + key, value);
        break;
      case "autopilot":
        if (value !== "0") args.push("--autopilot");
        break;
      case "size":
        size = value;
        break;
      case "input":
        inputUrl = value;
        args.push("--input", "/input.txt");
        break;
      default:
        console.warn("zephyrix: unknown option in the address: " + key);
    }
  }
  const [sw, sh] = size && /^\d+x\d+$/.test(size) ? size.split("x").map(Number) : surfaceSize();
  args.push("--size", sw + "x" + sh);
  aspect = sw / sh;
  canvas.width = sw;
  canvas.height = sh;
  fitCanvas();

  // --- persistent profile ---------------------------------------------------
  // The store commits every write to its file in memory; the browser keeps a
  // copy in IndexedDB. One copy runs at a time; writes meanwhile queue one more.
  let syncing = false;
  let again = false;
  let idleWaiters = [];
  function flushProfile() {
    if (typeof FS === "undefined") return;
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.warn("zephyrix: saving the profile failed: " + err);
      else Module.zxProfileFlushes = (Module.zxProfileFlushes || 0) + 1;
      if (again) {
        again = false;
        flushProfile();
      } else {
        const waiters = idleWaiters;
        idleWaiters = [];
        waiters.forEach((w) => w());
      }
    });
  }
  // Resolves once every write so far is in persistent storage.
  function profileSaved() {
    return new Promise((resolve) => {
      if (!syncing && !again) resolve();
      else idleWaiters.push(resolve);
    });
  }
  window.addEventListener("pagehide", flushProfile);

  function mountProfile() {
    FS.mkdir(PROFILE_DIR);
    FS.mount(FS.filesystems.IDBFS || IDBFS, {}, PROFILE_DIR);
    addRunDependency("profile");
    FS.syncfs(true, function (err) {
      if (err) console.warn("zephyrix: reading the saved profile failed: " + err);
      removeRunDependency("profile");
    });
  }

  // --- asset packages ---------------------------------------------------------
  // Every file of every package has its name in the tree from the start (the
  // game checks its asset folder then); a package's contents replace the
  // empty files when it arrives, and the game waits for zxAssetsArrived
  // before it reads them.
  function announceAssets() {
    for (const pkg of Object.values(build.packages))
      for (const [file] of pkg.files) {
        const path = ASSETS + "/" + file;
        FS.mkdirTree(path.slice(0, path.lastIndexOf("/")));
        FS.writeFile(path, new Uint8Array(0));
      }
  }
  const fetched = {};
  function loadPackage(name) {
    if (!fetched[name]) {
      const pkg = build.packages[name];
      fetched[name] = fetch(pkg.url)
        .then((r) => {
          if (!r.ok) throw new Error(pkg.url + ": HTTP " + r.status);
          return r.arrayBuffer();
        })
        .then((bytes) => {
          for (const [file, at, length] of pkg.files) FS.writeFile(ASSETS + "/" + file, new Uint8Array(bytes, at, length));
        });
    }
    return fetched[name];
  }
  const packageOf = (file) => Object.keys(build.packages).find((n) => build.packages[n].files.some((f) => f[0] === file));

  // The game says which folders the surface's class reads and which splash
  // copy it shows; that picture comes first, then main runs, then the rest
  // arrives while the splash stands. A named first scene or an input script
  // reads everything at once, so then all of it comes first.
  function startGame() {
    const first = JSON.parse(Module.ccall("zx_startup_assets", "string", ["string", "number", "number"], [ASSETS, sw, sh]));
    const rest = ["base", ...first.folders].filter((n) => build.packages[n]);
    const splash = packageOf(first.splash);
    // The fonts are read at launch, so they come with the splash copy.
    const early = query.has("start") || inputUrl ? [splash, "fonts", ...rest] : [splash, "fonts"];
    Promise.all(early.filter(Boolean).map(loadPackage))
      .then(() => {
        try {
          Module.callMain(args);
        } catch (e) {
          showStop("The game stopped unexpectedly.", String(e));  // onAbort has said so if it was an abort
          return;
        }
        return Promise.all(rest.map(loadPackage));
      })
      .then(() => {
        if (stopped) return;
        Module.zxAssetsArrived = true;
        keepForOffline(Object.keys(fetched).map((n) => build.packages[n].url));
      })
      .catch((e) => showStop("The game could not be downloaded.", "Check the connection and reload. (" + e.message + ")"));
  }

  // --- offline ----------------------------------------------------------------
  // Once the game has what it needs, the service worker keeps it (the shell
  // when it installs, the packages fetched so far when told), so the next
  // visit starts without the network. zxOfflineReady says it is kept.
  function keepForOffline(packages) {
    if (!("serviceWorker" in navigator) || !window.isSecureContext) return;
    navigator.serviceWorker
      .register("sw.js")
      .then(() => navigator.serviceWorker.ready)
      .then(
        (registration) =>
          new Promise((resolve, reject) => {
            const channel = new MessageChannel();
            channel.port1.onmessage = (e) => (e.data && e.data.error ? reject(new Error(e.data.error)) : resolve());
            registration.active.postMessage({ keep: packages }, [channel.port2]);
          }),
      )
      .then(() => {
        Module.zxOfflineReady = true;
      })
      .catch((e) => console.log("zephyrix: no offline copy: " + e));
  }

  function fetchInput() {
    if (!inputUrl) return;
    addRunDependency("input");
    fetch(inputUrl)
      .then((r) => {
        if (!r.ok) throw new Error("HTTP " + r.status);
        return r.text();
      })
      .then((text) => FS.writeFile("/input.txt", text))
      .catch((e) => console.warn("zephyrix: input script " + inputUrl + ": " + e))
      .finally(() => removeRunDependency("input"));
  }

  // --- fullscreen -----------------------------------------------------------
  function toggleFullscreen() {
    const root = document.documentElement;
    if (document.fullscreenElement || document.webkitFullscreenElement) {
      (document.exitFullscreen || document.webkitExitFullscreen).call(document);
      return;
    }
    const request = root.requestFullscreen || root.webkitRequestFullscreen;
    if (!request) return;
    Promise.resolve(request.call(root, { navigationUI: "hide" }))
      .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock("landscape"))
      .catch(() => {});
  }
  if (!(document.documentElement.requestFullscreen || document.documentElement.webkitRequestFullscreen))
    fullscreenButton.classList.add("hidden");
  fullscreenButton.addEventListener("click", (e) => {
    e.stopPropagation();
    toggleFullscreen();
    canvas.focus();
  });
  // Touches on the button are not the game's.
  for (const type of ["touchstart", "touchend", "mousedown", "mouseup"])
    fullscreenButton.addEventListener(type, (e) => e.stopPropagation());

  // --- sound ----------------------------------------------------------------
  // Browsers keep audio silent until the player touches the page; the first
  // touch, click or key lets the game's sound start.
  function resumeAudio() {
    const ctx = window.Module && Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === "suspended") ctx.resume().catch(() => {});
  }
  for (const type of ["touchend", "pointerup", "mouseup", "keydown"])
    document.addEventListener(type, resumeAudio, { capture: true, passive: true });
  // A hidden page is silent (the game pauses too); it sounds again when shown.
  let wasPlaying = false;
  document.addEventListener("visibilitychange", () => {
    const ctx = window.Module && Module.SDL2 && Module.SDL2.audioContext;
    if (!ctx) return;
    if (document.hidden) {
      wasPlaying = ctx.state === "running";
      if (wasPlaying) ctx.suspend().catch(() => {});
    } else if (wasPlaying) {
      ctx.resume().catch(() => {});
    }
  });

  // --- when the game stops -----------------------------------------------------
  // The loading screen comes back with what happened and a reload button;
  // nothing later (the first frame's fade-out) may hide it again.
  function showStop(message, detail) {
    if (stopped) return;  // the first word on it stays
    stopped = true;
    loading.classList.remove("done");
    loading.classList.add("stopped");
    loadingText.textContent = message;
    stopDetail.textContent = detail || "";
  }
  reloadButton.addEventListener("click", () => window.location.reload());
  for (const type of ["touchstart", "touchend", "mousedown", "mouseup"])
    reloadButton.addEventListener(type, (e) => e.stopPropagation());
  window.addEventListener("error", (e) => {
    if (!stopped && e.filename && /zephyrix/.test(e.filename)) showStop("The game stopped.", String(e.message));
  });

  // --- the module -----------------------------------------------------------
  const started = performance.now();
  window.Module = {
    canvas: canvas,
    preRun: [mountProfile, fetchInput, announceAssets],
    onRuntimeInitialized: startGame,
    locateFile: (file) => (file.endsWith(".wasm") ? build.wasm : file),
    zxTouchDevice: touchDevice,
    print: (text) => console.log(text),
    // The game's log lines are news, not faults: they go to the console's log.
    printErr: (text) => console.log(text),
    setStatus: (text) => {
      const m = text.match(/\((\d+(?:\.\d+)?)\/(\d+)\)/);
      if (m) loadingFill.style.width = (100 * Number(m[1])) / Number(m[2]) + "%";
      if (text) loadingText.textContent = text.replace(/\s*\(.*\)/, "");
    },
    zxFlushProfile: flushProfile,
    zxProfileSaved: profileSaved,
    zxToggleFullscreen: toggleFullscreen,
    // The platform is up; the next animation frame is the game's first.
    zxPlatformReady: () => {
      platformReady = true;
      reportUpright();
      requestAnimationFrame(() => {
        if (stopped) return;
        Module.zxFirstFrameMs = performance.now();
        Module.zxLoadMs = Module.zxFirstFrameMs - started;
        loading.classList.add("done");
        canvas.focus();
      });
    },
    // The game quit (its own quit, or --frames ran out): a touch starts it afresh.
    zxGameEnded: () => {
      if (stopped) return;
      loading.classList.remove("done");
      loadingFill.parentElement.style.display = "none";
      loadingText.textContent = "Tap to play again";
      loading.addEventListener("click", () => window.location.reload(), { once: true });
    },
    // A fault in the game (an abort, a trap, a failed download): the player
    // reads that it stopped and can start it again.
    onAbort: (what) => {
      showStop("The game stopped unexpectedly.", what ? String(what) : "");
    },
  };
})();
