#!/usr/bin/env python3
"""The game's page in headless Chromium, driven through the DevTools protocol.

usage: browser_test.py [--bench] WEB_FOLDER SHOTS_FOLDER [ASSETS_FOLDER]

Checks that the page starts at the title and the level map draws (not blank), that the files come
compressed with their cache lifetimes, that the back key on the map leaves the page playing, that
clicks reach the level start dialog and a level, that the keyboard and a gamepad aim and fire, that
a shot flies to its landing, that a hidden page is the game in the background, that a stored value
survives a reload, that the host's stand-in video plays and rewards; then, with the server
stopped, that a new browser process on the same profile starts from the service worker's cache
and plays a level with its progress, in Chinese, every character drawn by the page's own font;
and that a new build served later takes over. Chromium runs without any system font throughout.
Saves a screenshot of each screen in SHOTS_FOLDER. Real time with bounded waits: under virtual
time IndexedDB never completes. With --bench it prints the page's figures against their goals
instead.
"""
import functools
import gzip
import http.server
import importlib.util
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
READY = "window.bubblecore && bubblecore.page.ready && bubblecore.page.picturesPending() === 0"
# Many colours on the canvas: the game drew (a blank or a one-colour canvas has a handful).
COLOURS = """(function () {
  var c = document.getElementById('canvas'), d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  var seen = new Set();
  for (var i = 0; i < d.length; i += 4 * 97) seen.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
  return seen.size;
})()"""


def serve(folder, port=0):
    spec = importlib.util.spec_from_file_location("serve", os.path.join(ROOT, "apps/bubble-web/serve.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(module.Handler, directory=folder))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, f"http://127.0.0.1:{server.server_address[1]}/"


def stop(server):
    server.shutdown()
    server.server_close()  # refused from now on, as a network that is gone


# Chromium with an empty font configuration: no system font at all, so every text the page draws
# must come from its own fonts.
NO_FONTS_CONF = """<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><dir>%s</dir><cachedir>%s</cachedir></fontconfig>
"""


def without_system_fonts(folder):
    empty = os.path.join(folder, "no-fonts")
    os.makedirs(empty, exist_ok=True)
    conf = os.path.join(folder, "fonts.conf")
    with open(conf, "w") as f:
        f.write(NO_FONTS_CONF % (empty, os.path.join(empty, "cache")))
    return {"FONTCONFIG_FILE": conf}


# The characters of the given texts that the page's fonts lack: each drawn in the game's Chinese
# family against a character no font has (what a missing glyph looks like here); and whether the
# browser has any Chinese system font at all (two different characters drawn alike: it has none).
MISSING_GLYPHS = """(function (texts) {
  var c = document.createElement('canvas');
  c.width = c.height = 40;
  var g = c.getContext('2d');
  function ink(ch, family) {
    g.clearRect(0, 0, 40, 40);
    g.font = '32px ' + family;
    g.fillText(ch, 2, 32);
    var d = g.getImageData(0, 0, 40, 40).data, h = 0;
    for (var i = 3; i < d.length; i += 4) h = (h * 31 + d[i]) >>> 0;
    return h;
  }
  var family = 'bc-cjk, bc-latin', none = ink('\uE000', family), missing = [];
  Array.from(texts.join('')).forEach(function (ch) {
    if (ch.trim() && ink(ch, family) === none && missing.indexOf(ch) < 0) missing.push(ch);
  });
  return {missing: missing.join(''), systemCjk: ink('\u5173', 'sans-serif') !== ink('\u5361', 'sans-serif')};
})"""


def texts_in(tree):
    """Every text and title of a `ui` tree."""
    found = []
    if isinstance(tree, dict):
        for key, value in tree.items():
            if key in ("text", "title") and isinstance(value, str) and value:
                found.append(value)
            else:
                found += texts_in(value)
    elif isinstance(tree, list):
        for item in tree:
            found += texts_in(item)
    return found


def fetch_head(url, encoding):
    request = urllib.request.Request(url, headers={"Accept-Encoding": encoding})
    with urllib.request.urlopen(request, timeout=10) as response:
        return response.headers, len(response.read())


def check_compressed(browser, url, web):
    files = json.load(open(os.path.join(web, "files.json")))
    wasm = url + files["bubblecore.wasm"]
    headers, size = fetch_head(wasm, "gzip, deflate, br")
    raw = os.path.getsize(os.path.join(web, files["bubblecore.wasm"]))
    check(headers["Content-Encoding"] == "br" and headers["Vary"] == "Accept-Encoding" and size < raw * 0.5
          and "immutable" in headers["Cache-Control"] and headers["Content-Type"] == "application/wasm",
          f"the code comes brotli-compressed and kept for good ({size} of {raw} bytes, {headers['Cache-Control']})")
    headers, _ = fetch_head(wasm, "gzip")
    check(headers["Content-Encoding"] == "gzip", "and gzipped to a browser without brotli")
    headers, _ = fetch_head(url, "br")
    check(headers["Content-Encoding"] == "br" and headers["Cache-Control"] == "no-cache",
          "the page itself is compressed and checked again on every load")
    # What the browser itself received: fewer bytes on the wire than it decoded.
    entries = browser.evaluate("performance.getEntriesByType('resource').filter(function (e) {"
                               " return /\\.(wasm|pack)$/.test(e.name); }).map(function (e) {"
                               " return [e.name, e.encodedBodySize, e.decodedBodySize]; })")
    check(entries and all(0 < encoded < decoded for _, encoded, decoded in entries),
          f"the browser got the code and the packs compressed ({len(entries)} files)")
    headers, size = fetch_head(url + "favicon.ico", "br")
    manifest = json.loads(urllib.request.urlopen(url + "manifest.webmanifest", timeout=10).read())
    check(headers["Content-Type"] == "image/x-icon" and size > 0 and manifest["display"] == "fullscreen"
          and manifest["orientation"] == "portrait" and {i["sizes"] for i in manifest["icons"]} >= {"192x192", "512x512"},
          "a favicon, and a manifest for installing: full screen, portrait, icons")


GAMEPAD = """(function () {
  var buttons = [];
  for (var i = 0; i < 17; i++) buttons.push({pressed: false, touched: false, value: 0});
  window.testPad = {id: 'test pad', index: 0, connected: true, mapping: 'standard', timestamp: 1, axes: [0, 0, 0, 0],
                    buttons: buttons};
  navigator.getGamepads = function () { return [window.testPad]; };
})()"""


def pad_press(browser, button):
    """A gamepad button held over a few of the game's frames (which read the pads), then let go."""
    for pressed in ("true", "false"):
        browser.evaluate(f"testPad.buttons[{button}] = {{pressed: {pressed}, touched: {pressed}, value: {1 if pressed == 'true' else 0}}};"
                         "testPad.timestamp++")
        drawn_frames(browser)


def command(browser, line):
    answer = json.loads(browser.evaluate(f"bubblecore.command({json.dumps(line)})"))
    if "error" in answer:
        raise AssertionError(f"{line}: {answer['error']}")
    return answer


def drawn_frames(browser, count=3, timeout=5):
    """Waits until the page has drawn `count` more frames (what a screenshot or a check of what the
    last command drew needs)."""
    start = browser.evaluate("bubblecore.page.frames")
    browser.wait_for(f"bubblecore.page.frames >= {start + count}", timeout, f"{count} frames drawn")


def browser_frames(browser, count=10, timeout=5):
    """Waits until the browser has run `count` animation frames of its own, whether or not the game
    drew in them: how long a check that nothing happens must watch."""
    browser.evaluate("window.testTicks = 0; (function tick() { window.testTicks++; requestAnimationFrame(tick); })()")
    browser.wait_for(f"window.testTicks >= {count}", timeout, f"{count} animation frames of the browser")


def open_page(browser, url, timeout=30):
    browser.navigate(url)
    browser.wait_for(READY, timeout, "the first frame with every picture decoded")
    drawn_frames(browser)  # let the pictures that just decoded draw


def design_to_css(browser, x, y):
    """Where a design point lies in the page, letterboxed as the web back end does it."""
    width, height = browser.evaluate("[window.innerWidth, window.innerHeight]")
    visible = min(max(320 * height / width, 480), 700)
    scale = min(width / 320, height / visible)
    left, top = (width - 320 * scale) / 2, (height - visible * scale) / 2
    return left + x * scale, top + (visible - y) * scale


def click(browser, x, y):
    x, y = design_to_css(browser, x, y)
    for kind in ("mousePressed", "mouseReleased"):
        browser.send("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)


def set_hidden(browser, hidden):
    browser.evaluate("Object.defineProperty(document, 'hidden', {value: %s, configurable: true});"
                     "Object.defineProperty(document, 'visibilityState', {value: '%s', configurable: true});"
                     "document.dispatchEvent(new Event('visibilitychange'))"
                     % ("true" if hidden else "false", "hidden" if hidden else "visible"))


def check(condition, message):
    if not condition:
        raise AssertionError(message)
    print("ok:", message)


def check_within(browser, expression, timeout, message):
    """Passes once the page's `expression` holds, fails with `message` when it has not within `timeout` s."""
    try:
        browser.wait_for(expression, timeout, message)
    except AssertionError:
        raise AssertionError(f"{message}: not within {timeout} s") from None
    print("ok:", message)


def run_test(web, shots, profile):
    # Served from a copy, so that a later build can replace it.
    site = os.path.join(profile + "-site")
    shutil.rmtree(site, ignore_errors=True)
    shutil.copytree(web, site)
    fonts = without_system_fonts(profile + "-fonts")
    server, url = serve(site)
    port = server.server_address[1]
    browser = cdp.Browser(profile, env=fonts)
    try:
        open_page(browser, url + "?lang=en")
        check(browser.evaluate("bubblecore.page.launchScene") == "MainScene", "the page starts at the title")
        browser.wait_for("JSON.parse(bubblecore.command('state')).scene === 'LevelLayer'", 5, "the level map")
        drawn_frames(browser)
        browser.screenshot(os.path.join(shots, "level-map.png"))
        colours = browser.evaluate(COLOURS)
        state = command(browser, "state")
        check(state["scene"] == "LevelLayer" and colours > 20,
              f"the title hands over to the level map, which draws ({colours} colours on the canvas)")
        check_compressed(browser, url, site)

        # The back key on the map (a real key): the page says how to leave and goes on playing.
        browser.wait_for("bubblecore.page.inputReady()", 10, "the level maps to load")
        frames = browser.evaluate("bubblecore.page.frames")
        browser.key("Escape", "Escape", 27)
        browser.wait_for(f"bubblecore.page.frames > {frames} + 10", 5, "frames after the back key")
        browser.screenshot(os.path.join(shots, "back-key-on-map.png"))
        note = browser.evaluate("bubblecore.page.noteShown")
        check(note and command(browser, "state")["scene"] == "LevelLayer",
              f"the back key on the map leaves the page running on the map, with a note ({note!r})")

        # A real click (a trusted event, as a player's) on the first level's icon, through the letterbox.
        click(browser, 40, 375)
        browser.wait_for("JSON.parse(bubblecore.command('state')).dialogs.length > 0", 5, "the level start dialog")
        drawn_frames(browser, 30)  # the dialog's opening animation
        browser.screenshot(os.path.join(shots, "level-start.png"))
        check(json.loads(browser.evaluate("bubblecore.command('state')"))["dialogs"][0]["class"] == "LevelDetailLayer",
              "a click on the map opens the level start dialog")
        command(browser, "button 1")
        browser.wait_for("JSON.parse(bubblecore.command('state')).scene === 'GameScene'", 5, "the game screen")
        browser.wait_for("JSON.parse(bubblecore.command('state')).controlsEnabled", 10, "the level to take input")
        drawn_frames(browser)
        browser.screenshot(os.path.join(shots, "level.png"))
        state = command(browser, "state")
        check(state["scene"] == "GameScene", "its play button opens the level")

        # The keyboard aims (the guide turns) and fires, as on the desktop; then a gamepad does.
        guide = state["guide"]
        for _ in range(3):
            browser.key("ArrowLeft", "ArrowLeft", 37)
        aimed = command(browser, "state")["guide"]
        before = state["leftBubbleCount"]
        command(browser, "frames 30")  # past the double-tap interval of Play, in which Space fires nothing
        browser.key(" ", "Space", 32, " ")
        settled = command(browser, "settle 20")
        state = command(browser, "state")
        check(aimed and aimed != guide and settled["settled"] and state["leftBubbleCount"] == before - 1,
              f"the arrows aim and Space fires ({before} shots, then {state['leftBubbleCount']})")
        browser.evaluate(GAMEPAD)
        guide = state["guide"]
        pad_press(browser, 15)  # the d-pad's right
        aimed = command(browser, "state")["guide"]
        before = state["leftBubbleCount"]
        pad_press(browser, 0)  # A
        settled = command(browser, "settle 20")
        state = command(browser, "state")
        check(aimed and aimed != guide and settled["settled"] and state["leftBubbleCount"] == before - 1,
              f"a gamepad's d-pad aims and A fires ({before} shots, then {state['leftBubbleCount']})")

        # A real click (a trusted event, as a player's) through the letterbox: it aims straight up
        # from above the shooter and fires, and it is the gesture that lets the page make sound.
        before = state["leftBubbleCount"]
        command(browser, "frames 30")  # past the double-tap interval of Play, whose second tap reaches nothing
        click(browser, 160, 200)
        settled = command(browser, "settle 20")
        state = command(browser, "state")
        check(settled["settled"] and state["leftBubbleCount"] == before - 1,
              f"a click on the page fires a shot ({before} shots, then {state['leftBubbleCount']})")
        check_within(browser, "bubblecore.page.audioState() === 'running' && bubblecore.page.musicPlaying()", 5,
                     "the level's music plays after the first click")

        # The page hidden is the game in the background: no frames, no music; shown, both go on.
        set_hidden(browser, True)
        frames = command(browser, "state")["frames"]
        browser_frames(browser)
        check(command(browser, "state")["frames"] == frames and not browser.evaluate("bubblecore.page.musicPlaying()"),
              "a hidden page runs no frames and plays no music")
        set_hidden(browser, False)
        check_within(browser, f"bubblecore.page.musicPlaying() && JSON.parse(bubblecore.command('state')).frames > {frames}",
                     5, "a page shown again runs its frames and music")

        before = state["leftBubbleCount"]
        command(browser, "shoot 80")
        settled = command(browser, "settle 20")
        state = command(browser, "state")
        check(settled["settled"] and state["leftBubbleCount"] == before - 1 and not state["flying"],
              f"a shot flies and lands ({before} shots, then {state['leftBubbleCount']})")
        drawn_frames(browser)
        browser.screenshot(os.path.join(shots, "after-a-shot.png"))

        # A value stored by the game's store: after the frame that wrote it, it is on IndexedDB.
        flushes = browser.evaluate("bubblecore.page.flushes")
        command(browser, "store set webCheck 4711")
        browser.wait_for(f"bubblecore.page.flushes > {flushes}", 10, "the store's write-back")
        open_page(browser, url + "?lang=en")
        value = command(browser, "store get webCheck")["value"]
        check(value == "4711", f"a stored value survives a reload ({value})")

        # The host's stand-in video, without threads in the page: the rewarded-coins dialog's video
        # covers the screen, then the coins and the reward come back through the bridge.
        browser.wait_for("JSON.parse(bubblecore.command('state')).scene === 'LevelLayer'", 5, "the level map")
        coins = command(browser, "progress")["coins"]
        command(browser, "button 11")
        command(browser, "frames 60")
        command(browser, "button 1")
        command(browser, "frames 30")
        covered = "Stand-in video" in json.dumps(command(browser, "ui"))
        browser.screenshot(os.path.join(shots, "video.png"))
        command(browser, "wait 3.5")
        state = command(browser, "state")
        check(covered and command(browser, "progress")["coins"] == coins + 20
              and state["dialogs"][0]["class"] == "UpModeLockLayer",
              f"the stand-in video plays, then rewards ({coins} coins, then {command(browser, 'progress')['coins']})")
        browser.wait_for("bubblecore.page.offlineReady", 30, "the service worker to cache the build")
        build = browser.evaluate("bubblecore.page.build")
    finally:
        browser.close()
        stop(server)

    # The network gone: a new browser process on the same profile starts from the cache.
    browser = cdp.Browser(profile, env=fonts)
    try:
        open_page(browser, url + "?lang=zh")
        value = command(browser, "store get webCheck")["value"]
        check(value == "4711" and browser.evaluate("bubblecore.page.build") == build,
              f"with the server stopped, a new browser process starts the page with its progress ({value})")
        click(browser, 40, 375)
        browser.wait_for("JSON.parse(bubblecore.command('state')).dialogs.length > 0", 5, "the level start dialog")
        drawn_frames(browser, 30)  # the dialog's opening animation
        browser.screenshot(os.path.join(shots, "level-start-zh.png"))
        texts = [t for t in texts_in(command(browser, "ui")) if any(ord(ch) > 0x2E80 for ch in t)]
        glyphs = browser.evaluate(f"{MISSING_GLYPHS}({json.dumps(texts)})")
        check(texts and not glyphs["systemCjk"] and glyphs["missing"] == "",
              f"with no system font, the page's own font draws every Chinese character shown ({len(texts)} texts; "
              f"missing {glyphs['missing']!r})")
        command(browser, "button 1")
        browser.wait_for("JSON.parse(bubblecore.command('state')).controlsEnabled", 10, "the level to take input")
        before = command(browser, "state")["leftBubbleCount"]
        command(browser, "frames 30")  # past the double-tap interval of Play, whose second tap reaches nothing
        command(browser, "shoot 80")
        settled = command(browser, "settle 20")
        state = command(browser, "state")
        check(settled["settled"] and state["leftBubbleCount"] == before - 1,
              f"and plays a level offline ({before} shots, then {state['leftBubbleCount']})")
        open_page(browser, url + "?level=3&lang=zh")
        browser.wait_for("JSON.parse(bubblecore.command('state')).scene === 'GameScene'", 5, "the game screen")
        check(command(browser, "state")["labels"]["level"] == "3", "the address opens a level")
        drawn_frames(browser)
        browser.screenshot(os.path.join(shots, "level-3-zh.png"))
    finally:
        browser.close()

    # A new build on the same address: the page runs it, and its worker replaces the old cache.
    subprocess.run([sys.executable, os.path.join(ROOT, "scripts/pack-web.py"), "--relabel", site, "next"], check=True)
    server, url = serve(site, port)
    browser = cdp.Browser(profile, env=fonts)
    try:
        open_page(browser, url + "?lang=en")
        browser.wait_for("caches.keys().then(function (k) { return k.join() === 'bubblecore-next'; })", 30,
                         "the new build's cache alone")
        check(browser.evaluate("bubblecore.page.build") == "next",
              f"a new build served later is picked up (build {build}, then next) and replaces the old cache")
    finally:
        browser.close()
        stop(server)
        shutil.rmtree(site, ignore_errors=True)
        shutil.rmtree(profile + "-fonts", ignore_errors=True)


def sizes(web):
    """What each file of the build weighs raw and as sent to a browser that takes brotli."""
    files = json.load(open(os.path.join(web, "files.json")))
    out = {}
    for kind, name in sorted(files.items()):
        path = os.path.join(web, name)
        sent = path + ".br" if os.path.isfile(path + ".br") else path
        out[kind] = (os.path.getsize(path), os.path.getsize(sent))
    return out


def serve_bench(web, assets):
    """The page and, on the same origin (so that the page can run it in a frame of its own), the
    floor page with the asset tree's pictures as plain files under floor-assets/."""
    spec = importlib.util.spec_from_file_location("serve", os.path.join(ROOT, "apps/bubble-web/serve.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    floor = os.path.join(ROOT, "tests/web/floor.html")

    class Handler(module.Handler):
        def translate_path(self, path):
            path = path.split("?")[0]
            if path == "/floor.html":
                return floor
            if path.startswith("/floor-assets/"):
                return os.path.join(assets, os.path.normpath(path[len("/floor-assets/"):]).lstrip("./"))
            return super().translate_path(path)

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Handler, directory=web))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, f"http://127.0.0.1:{server.server_address[1]}/"


def median(values):
    values = sorted(values)
    n = len(values)
    return (values[n // 2] + values[(n - 1) // 2]) / 2


def spread(values, digits=0):
    return f"{min(values):.{digits}f}-{max(values):.{digits}f}"


FIRST_FRAME = "window.bubblecore && bubblecore.page.firstFrameMs > 0"
COLD_RUNS = 5
WARM_RUNS = 5
# A phone's link: 10 Mbit/s both ways, 40 ms of latency (DevTools' network emulation).
PHONE_LINK = {"offline": False, "latency": 40, "downloadThroughput": 10e6 / 8, "uploadThroughput": 10e6 / 8}
# The warm first frame of the page before it had a service worker (a reload on loopback, every file
# checked again): the service worker's warm start may take at most 1.2 times that.
WARM_BEFORE_MS = 90
# The bytes on the wire up to the first frame: the page, and every response begun before that frame.
WIRE_BYTES = """(function () {
  var first = bubblecore.page.firstFrameMs, bytes = performance.getEntriesByType('navigation')[0].transferSize;
  performance.getEntriesByType('resource').forEach(function (e) { if (e.startTime < first) bytes += e.transferSize; });
  return bytes;
})()"""
LEVEL_STARTS = 5
FULL_BOARD_LEVEL = 19  # the shipped level with the most bubbles
ROUNDS = 16
FRAMES_PER_ROUND = 15
# One round: FRAMES_PER_ROUND frames of the running level as the game makes them (update and drawing
# through the wasm core, played onto the canvas) and as many of the floor page (in a frame of the same
# page and size), in turns, each frame timed on its own to the end of the canvas' work (a one-pixel read).
ROUND = """(function (gameFirst) {
  var c = document.getElementById('canvas').getContext('2d'), floor = document.getElementById('floor').contentWindow;
  function game(n) {
    var times = [];
    for (var i = 0; i < n; i++) {
      var start = performance.now();
      bubblecore.command('frames 1');
      c.getImageData(0, 0, 1, 1);
      times.push(performance.now() - start);
    }
    return times;
  }
  var g, f;
  if (gameFirst) { g = game(%d); f = floor.floorFrames(%d); } else { f = floor.floorFrames(%d); g = game(%d); }
  return [g, f];
})""" % ((FRAMES_PER_ROUND,) * 4)


def cold_first_frames(url, lang):
    """The first frame of a first visit on a phone's link: a new browser process on a new profile
    each time. Answers the times (ms) and the bytes on the wire before each first frame."""
    times, wire = [], []
    for _ in range(COLD_RUNS):
        profile = tempfile.mkdtemp(prefix="bubblecore-cold-")
        browser = cdp.Browser(profile)
        try:
            browser.send("Network.enable")
            browser.send("Network.emulateNetworkConditions", **PHONE_LINK)
            browser.navigate(url + f"?lang={lang}")
            browser.wait_for(FIRST_FRAME, 60, "the first frame")
            times.append(browser.evaluate("bubblecore.page.firstFrameMs"))
            wire.append(browser.evaluate(WIRE_BYTES))
        finally:
            browser.close()
            shutil.rmtree(profile, ignore_errors=True)
    return times, wire


def warm_first_frames(browser, url):
    """First frames of reloads of a page visited before (loopback)."""
    warm = []
    for _ in range(WARM_RUNS):
        browser.navigate(url)
        browser.wait_for(FIRST_FRAME, 30, "the first frame")
        warm.append(browser.evaluate("bubblecore.page.firstFrameMs"))
    return warm


def run_bench(web, assets, profile):
    server, url = serve_bench(web, assets)
    figures = []
    try:
        for lang, goal in (("en", 2500), ("zh", 3000)):
            cold, wire = cold_first_frames(url, lang)
            figures.append((f"first frame, cold, {lang}, 10 Mbit/s 40 ms (ms, median of {len(cold)}; {spread(cold)})",
                            median(cold), goal))
            figures.append((f"bytes on the wire before the first frame, {lang} (MB, median)", median(wire) / 1e6, 2.0))

        # Warm: the browser's cache alone (the service worker kept out), then through the worker.
        plain = cdp.Browser(profile + "-plain")
        try:
            plain.navigate(url + "?lang=en&sw=off")
            plain.wait_for(FIRST_FRAME + " && bubblecore.page.loaded.sounds", 30, "every pack")
            cached = warm_first_frames(plain, url + "?lang=en&sw=off")
        finally:
            plain.close()
            shutil.rmtree(profile + "-plain", ignore_errors=True)
        browser = cdp.Browser(profile)
        try:
            browser.navigate(url + "?lang=en")
            browser.wait_for(FIRST_FRAME + " && bubblecore.page.offlineReady", 30, "the service worker")
            warm = warm_first_frames(browser, url + "?lang=en")
            figures.append((f"first frame, warm, browser cache only (ms, median of {len(cached)}; {spread(cached)})",
                            median(cached), None))
            figures.append((f"first frame, warm, service worker (ms, median of {len(warm)}; {spread(warm)})",
                            median(warm), 1.2 * WARM_BEFORE_MS))
            figures.append(("first frame, warm, service worker / browser cache only (ratio of medians)",
                            median(warm) / median(cached), 1.2))

            # Opening a level from the map: its map decrypted, its board and screen built and drawn.
            browser.wait_for("JSON.parse(bubblecore.command('state')).scene === 'LevelLayer' && "
                             "bubblecore.page.inputReady()", 10, "the level map")
            starts = browser.evaluate("""(function () {
              var times = [];
              for (var i = 0; i < %d; i++) {
                var start = performance.now();
                bubblecore.command('play %d');
                bubblecore.command('frames 1');
                times.push(performance.now() - start);
              }
              return times;
            })()""" % (LEVEL_STARTS, FULL_BOARD_LEVEL))
            figures.append((f"level start, first (ms, level {FULL_BOARD_LEVEL})", starts[0], None))
            again = starts[1:]
            figures.append((f"level start, again (ms, median of {len(again)}; {spread(again)})", median(again), None))

            # A full board against the floor page, in turns in the same page.
            open_page(browser, url + f"?lang=en&level={FULL_BOARD_LEVEL}")
            sprites = browser.evaluate("bubblecore.page.lastFramePictures()")
            for sprite in sprites:
                sprite[0] = "floor-assets/" + sprite[0][len("/assets/"):]
            size = browser.evaluate("[document.getElementById('canvas').width, document.getElementById('canvas').height]")
            browser.evaluate("""new Promise(function (done) {
              var frame = document.createElement('iframe');
              frame.id = 'floor';
              frame.src = 'floor.html';
              frame.style.cssText = 'position:fixed;left:0;top:0;width:100vw;height:100vh;border:0';
              frame.onload = done;
              document.body.appendChild(frame);
            })""")
            browser.evaluate(f"document.getElementById('floor').contentWindow.prepareFloor({json.dumps(sprites)}, "
                             f"{size[0]}, {size[1]})")
            game, floor, ratios = [], [], []
            for round_ in range(ROUNDS):
                g, f = browser.evaluate(f"{ROUND}({'true' if round_ % 2 == 0 else 'false'})")
                game += g
                floor += f
                ratios.append(median(g) / median(f))
            ratio = median(game) / median(floor)
            frames = len(game)
            figures.append((f"full board frame in the page (ms, median of {frames}; level {FULL_BOARD_LEVEL}, "
                            f"{len(sprites)} pictures)", median(game), 16.7))
            figures.append((f"floor page, plain drawImage of the same (ms, median of {frames})", median(floor), None))
            figures.append((f"full board frame / floor (ratio of medians; rounds {spread(ratios, 2)})", ratio, 1.2))
        finally:
            browser.close()
    finally:
        server.shutdown()
    for kind, (raw, sent) in sizes(web).items():
        figures.append((f"{kind}: raw, as sent (kB)", raw / 1e3, None, sent / 1e3))
    for name, value, goal, *sent in figures:
        if sent:
            print(f"{name:78s} {value:8.1f} {sent[0]:8.1f}")
            continue
        verdict = "" if goal is None else f"goal <= {goal:g}: {'meets' if value <= goal else 'MISSES'}"
        print(f"{name:78s} {value:8.2f}   {verdict}")


def main():
    args = sys.argv[1:]
    bench = "--bench" in args
    args = [a for a in args if a != "--bench"]
    if len(args) not in (2, 3):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    web, shots = args[:2]
    assets = args[2] if len(args) == 3 else os.path.join(ROOT, "build/assets")
    if not os.path.exists(os.path.join(web, "files.json")):
        print(f"browser_test: no page in {web} (make web)", file=sys.stderr)
        return 1
    os.makedirs(shots, exist_ok=True)
    profile = tempfile.mkdtemp(prefix="bubblecore-chromium-")
    try:
        if bench:
            run_bench(web, assets, profile)
        else:
            run_test(web, shots, profile)
            print(f"browser_test: passed; screenshots in {shots}")
    except AssertionError as failure:
        print(f"browser_test: FAILED: {failure}", file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
