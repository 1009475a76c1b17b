#!/usr/bin/env python3
"""The game's page in headless Chromium, driven through the DevTools protocol.

usage: browser_test.py [--bench] WEB_FOLDER SHOTS_FOLDER [ASSETS_FOLDER]

Checks that the page starts at the title and the level map draws (not blank), that clicks reach
the level start dialog and a level, that a shot flies to its landing, that a hidden page is the
game in the background, that a stored value survives a reload and a new browser process on the same
profile, and that the host's stand-in video plays and rewards; saves a screenshot of each screen in SHOTS_FOLDER. Real time with bounded waits: under
virtual time IndexedDB never completes. With --bench it prints the page's figures against their
goals instead.
"""
import functools
import gzip
import http.server
import importlib.util
import json
import os
import shutil
import sys
import tempfile
import threading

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


def serve(folder):
    spec = importlib.util.spec_from_file_location("serve", os.path.join(ROOT, "apps/bubble-web/serve.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(module.Handler, directory=folder))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, f"http://127.0.0.1:{server.server_address[1]}/"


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
    server, url = serve(web)
    browser = cdp.Browser(profile)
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
    finally:
        browser.close()

    browser = cdp.Browser(profile)
    try:
        open_page(browser, url + "?lang=en")
        value = command(browser, "store get webCheck")["value"]
        check(value == "4711", f"a stored value survives a new browser process ({value})")
        open_page(browser, url + "?level=3&lang=zh")
        browser.wait_for("JSON.parse(bubblecore.command('state')).scene === 'GameScene'", 5, "the game screen")
        check(command(browser, "state")["labels"]["level"] == "3", "the address opens a level")
        drawn_frames(browser)
        browser.screenshot(os.path.join(shots, "level-3-zh.png"))
    finally:
        browser.close()
        server.shutdown()


def sizes(web):
    raw = packed = 0
    for name in sorted(os.listdir(web)) + ["fonts/DejaVuSans.ttf"]:
        path = os.path.join(web, name)
        if os.path.isfile(path):
            data = open(path, "rb").read()
            raw += len(data)
            packed += len(gzip.compress(data, 9))
    cjk = open(os.path.join(web, "fonts/wqy-microhei.ttc"), "rb").read()
    return raw, packed, len(gzip.compress(cjk, 9))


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


def cold_first_frames(url):
    """The first frame of a first visit: a new browser process on a new profile each time."""
    times = []
    for _ in range(COLD_RUNS):
        profile = tempfile.mkdtemp(prefix="bubblecore-cold-")
        browser = cdp.Browser(profile)
        try:
            browser.navigate(url + "?lang=en")
            browser.wait_for(FIRST_FRAME, 30, "the first frame")
            times.append(browser.evaluate("bubblecore.page.firstFrameMs"))
        finally:
            browser.close()
            shutil.rmtree(profile, ignore_errors=True)
    return times


def run_bench(web, assets, profile):
    server, url = serve_bench(web, assets)
    figures = []
    try:
        cold = cold_first_frames(url)
        figures.append((f"first frame, cold (ms, median of {len(cold)}; {spread(cold)})", median(cold), 300))
        browser = cdp.Browser(profile)
        try:
            warm = []
            for _ in range(WARM_RUNS + 1):
                browser.navigate(url + "?lang=en")
                browser.wait_for(FIRST_FRAME, 30, "the first frame")
                warm.append(browser.evaluate("bubblecore.page.firstFrameMs"))
            warm = warm[1:]  # the first visit of this profile is a cold one
            figures.append((f"first frame, warm (ms, median of {len(warm)}; {spread(warm)})", median(warm), 300))

            # Opening a level from the map: its map decrypted, its board and screen built and drawn.
            browser.wait_for("JSON.parse(bubblecore.command('state')).scene === 'LevelLayer'", 10, "the level map")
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
    raw, packed, cjk = sizes(web)
    figures.append(("download, raw (MB)", raw / 1e6, None))
    figures.append(("download, gzipped (MB)", packed / 1e6, 6))
    figures.append(("Chinese font when the page is in Chinese, gzipped (MB)", cjk / 1e6, None))
    for name, value, goal in figures:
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
    if not os.path.exists(os.path.join(web, "bubblecore.wasm")):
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
