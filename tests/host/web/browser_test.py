#!/usr/bin/python3
"""KURVANA's page in a real browser: headless Chromium, driven through chromedriver, gets real key
events and shows the program's screens; each screen must equal, pixel for pixel, what the headless
host's picture becomes when fitted into a canvas of that size (kurvana_web_reference writes those
pictures for the same keys). One case per run:

    browser_test.py --site SITE --reference BIN --shots DIR CASE

CASE: about, round, damaged, rescue, paste, figures, phone, tablet, files, quit (see the functions of
the same names; phone and tablet run in Chromium's mobile emulation with touch). Exit status 0
when the case passes; on a failure the page's screenshot and the expected picture are left in DIR.
"""

import argparse
import base64
import functools
import http.server
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import zlib

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

WINDOW = (1200, 800)  # the browser's window; the canvas gets what the side column leaves
GRAPH_KEY_MS = 1200   # in the headless run, how long the graph screen blinks before a key

# BIOS key words of the keys the cases type, as a PC keyboard gives them.
SPACE, RETURN, ESC, PGDN, RIGHT, F1, F5 = "3920", "1C0D", "011B", "5100", "4D00", "3B00", "3F00"
LETTER = {"r": "1372", "g": "2267", "d": "2064", "l": "266C", "h": "2368"}
AE, OE, AA = "0091", "009B", "0086"  # æ ø å: code page 865 characters without a key of their own


class Failure(Exception):
    pass


# ---- the site, the browser and the reference --------------------------------------------------

class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm"}

    def log_message(self, *args):
        pass


def serve(site):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(QuietHandler, directory=site))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, "http://127.0.0.1:%d/" % server.server_address[1]


def browser(profile, mobile=None):
    """Chromium as a desktop's, or with `mobile` (width, height) as a phone's or tablet's screen with
    touch, at a device pixel ratio of 2."""
    options = Options()
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    for arg in ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile,
                "--window-size=%d,%d" % WINDOW, "--force-device-scale-factor=1"]:
        options.add_argument(arg)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    if mobile:
        options.add_experimental_option("mobileEmulation", {
            "deviceMetrics": {"width": mobile[0], "height": mobile[1], "pixelRatio": 2, "touch": True},
            "userAgent": "Mozilla/5.0 (Linux; Android 14; Pixel) AppleWebKit/537.36 (KHTML, like Gecko) Mobile Safari/537.36"})
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    # Dialogs (the question before leaving) stay open for the case to answer.
    options.set_capability("unhandledPromptBehavior", "ignore")
    driver = shutil.which("chromedriver") or "/usr/bin/chromedriver"
    return webdriver.Chrome(service=Service(driver), options=options)


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    parts = data.split(b"\n", 3)
    w, h = map(int, parts[1].split())
    return w, h, parts[3]


class Reference:
    """The headless host's pictures for a key script, in a folder of its own."""

    def __init__(self, binary, work, name, width, height, waits, keys, files=()):
        self.dir = os.path.join(work, name + "-disk")
        self.out = os.path.join(work, name + "-out")
        os.makedirs(self.dir)
        os.makedirs(self.out)
        for path in files:
            shutil.copy(path, self.dir)
        run = subprocess.run([binary, self.dir, self.out, str(width), str(height), ",".join(map(str, waits))] + keys,
                             capture_output=True, text=True, timeout=60)
        if run.returncode != 0:
            raise Failure("the headless reference failed: " + run.stderr)

    def pictures(self, wait):
        found = []
        for v in range(4):
            path = os.path.join(self.out, "wait-%d-%d.ppm" % (wait, v))
            if os.path.exists(path):
                found.append(read_ppm(path))
        if not found:
            raise Failure("the headless run has no key wait %d" % wait)
        return found

    def text(self, wait):
        with open(os.path.join(self.out, "wait-%d.txt" % wait), encoding="utf-8") as f:
            return f.read()

    def file(self, name):
        with open(os.path.join(self.dir, name), "rb") as f:
            return f.read()


def text_keys(text):
    return ["t:" + text]


# ---- the page ---------------------------------------------------------------------------------

class Page:
    def __init__(self, driver, url, shots):
        self.d = driver
        self.url = url
        self.shots = shots

    def open(self, navigate=True):
        if navigate:
            self.d.get(self.url)
        self.until(lambda: self.js("return typeof Module !== 'undefined' && Module.kurvana.figures.firstKeyWait > 0"),
                   "the program's first key wait")

    def js(self, script, *args):
        return self.d.execute_script(script, *args)

    def until(self, test, what, timeout=15):
        end = time.time() + timeout
        while time.time() < end:
            if test():
                return
            time.sleep(0.05)
        raise Failure("timed out waiting for " + what)

    def keys(self, *keys):
        ActionChains(self.d).send_keys(*keys).perform()

    def canvas(self):
        w, h, data = self.js("""
            const c = document.getElementById('screen');
            const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
            let s = '';
            for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
            return [c.width, c.height, btoa(s)];""")
        return w, h, rgb_of(base64.b64decode(data))

    def size(self):
        return tuple(self.js("const c = document.getElementById('screen'); return [c.width, c.height];"))

    def screen_text(self):
        return self.js("return Module.kurvana.screenText();")

    def expect(self, pictures, name, timeout=10):
        """Waits until the canvas shows one of `pictures` (a blinking screen has two)."""
        best = None
        end = time.time() + timeout
        while time.time() < end:
            w, h, shown = self.canvas()
            for pw, ph, want in pictures:
                if (pw, ph) == (w, h) and want == shown:
                    return
            best = (w, h, shown)
            time.sleep(0.05)
        self.d.save_screenshot(os.path.join(self.shots, name + ".png"))
        pw, ph, want = pictures[0]
        write_ppm(os.path.join(self.shots, name + "-expected.ppm"), pw, ph, want)
        raise Failure("%s: the canvas (%dx%d) differs from the headless picture (%dx%d) in %d pixels; the screen:\n%s"
                      % (name, best[0], best[1], pw, ph, differing(best[2], want), self.screen_text()))

    def file(self, name):
        data = self.js("""
            const p = '/kurvana/' + arguments[0];
            if (!Module.FS.analyzePath(p).exists) return null;
            let s = '';
            for (const b of Module.FS.readFile(p)) s += String.fromCharCode(b);
            return btoa(s);""", name)
        return None if data is None else base64.b64decode(data)

    def listed(self):
        return [e.get_attribute("data-file") for e in self.d.find_elements(By.CSS_SELECTOR, "#files [data-file]")]

    def stored(self):
        return int(self.js("return Number(document.body.dataset.stored || 0);"))

    def open_from_computer(self, path):
        before = self.stored()
        self.d.find_element(By.ID, "open").send_keys(path)
        self.until(lambda: self.stored() > before, "the opened file in the browser's storage")

    def offer(self, path):
        """Hands `path` to the page's file chooser, whether the page keeps it or refuses it."""
        before = self.notices()
        self.d.find_element(By.ID, "open").send_keys(path)
        self.until(lambda: self.notices() != before, "the page's word on " + os.path.basename(path))

    def notices(self):
        return [e.text for e in self.d.find_elements(By.CSS_SELECTOR, "#notices .notice span")]

    def box(self, css):
        """The element's place in CSS pixels: [left, top, width, height]."""
        return self.js("const b = document.querySelector(arguments[0]).getBoundingClientRect();"
                       "return [b.left, b.top, b.width, b.height];", css)

    def tap_at(self, x, y):
        """A finger's tap at (x, y) in CSS pixels, as the touch screen gives it."""
        self.d.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [{"x": x, "y": y}]})
        self.d.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def tap(self, css):
        left, top, w, h = self.box(css)
        self.tap_at(left + w / 2, top + h / 2)

    def key_button(self, code):
        self.tap('#keys [data-code="%s"]' % code)

    def device_keyboard(self, text):
        """Text typed on the device's own keyboard: the keyboard button, then the characters as the
        device keyboard hands them to the focused field (no key events, only input)."""
        if self.js("return document.activeElement.id;") != "typing":
            self.tap("#keyboard")
            self.until(lambda: self.js("return document.activeElement.id;") == "typing", "the keyboard's field focused")
        self.d.execute_cdp_cmd("Input.insertText", {"text": text})

    def pointer_events(self):
        """The pointer events waiting on the PC, oldest first, as [action, button, column, row, x, y, touch]."""
        out = []
        while True:
            e = self.js("return Module.UTF8ToString(Module._web_take_pointer());")
            if not e:
                return out
            out.append([int(v) for v in e.split()])

    def errors(self):
        return [e["message"] for e in self.d.get_log("browser") if e["level"] == "SEVERE"]


def rgb_of(rgba):
    out = bytearray(len(rgba) // 4 * 3)
    out[0::3] = rgba[0::4]
    out[1::3] = rgba[1::4]
    out[2::3] = rgba[2::4]
    return bytes(out)


def differing(a, b):
    if len(a) != len(b):
        return max(len(a), len(b)) // 3
    return sum(1 for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3])


def write_ppm(path, w, h, rgb):
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (w, h) + rgb)


# ---- the cases ----------------------------------------------------------------------------------

def about(page, ref):
    """The page opens on the about window, the headless host's picture as the page scales it; a key
    gives the menu; idle there, no timer fires faster than the blink needs; F5 and F1 are the
    program's (the main function's choice, the help), not the browser's (a reload, its help); æ ø å
    arrive as code page 865; a smaller window gets the picture fitted afresh."""
    page.open()
    w, h = page.size()
    keys = [SPACE, F5, ESC, F1, ESC, LETTER["l"], AE, OE, AA, ESC]
    r = ref("about", w, h, [1, 2, 3, 4, 5, 6, 10, 11], keys)
    page.expect(r.pictures(1), "about")
    page.d.save_screenshot(os.path.join(page.shots, "web-about.png"))
    load_ms = page.js("return Module.kurvana.figures.firstKeyWait;")
    page.keys(" ")
    page.expect(r.pictures(2), "menu")
    page.js("Module.kurvana.figures.waits = 0; Module.kurvana.figures.shortestWaitMs = Infinity;")
    time.sleep(3)
    waits, shortest = page.js("const f = Module.kurvana.figures; return [f.waits, f.shortestWaitMs];")
    print("figures: about window after %.0f ms; at the menu %d waits in 3 s, shortest timer %s ms"
          % (load_ms, waits, shortest))
    # The cursor blinks every 133 ms: about 23 phase changes in 3 s, and no other wake-ups.
    if waits > 3 * 1000 / 133 + 4:
        raise Failure("%d waits in 3 s at the menu: faster than the blink" % waits)
    page.js("window.notReloaded = true;")
    page.keys(Keys.F5)
    page.expect(r.pictures(3), "main-function")
    page.keys(Keys.ESCAPE)
    page.expect(r.pictures(4), "menu-again")
    page.keys(Keys.F1)
    page.expect(r.pictures(5), "help")
    page.keys(Keys.ESCAPE)
    page.expect(r.pictures(6), "menu-after-help")
    if not page.js("return window.notReloaded === true;"):
        raise Failure("F5 reloaded the page")
    # æ ø å typed into the file name (key waits 7 to 9) arrive as code page 865.
    page.keys("l", "æøå")
    page.expect(r.pictures(10), "name-aeoeaa")
    page.keys(Keys.ESCAPE)
    page.expect(r.pictures(11), "menu-after-name")
    # A smaller window: the canvas follows, and the picture is fitted afresh.
    page.d.set_window_size(900, 640)
    page.until(lambda: page.size() != (w, h), "the canvas's new size")
    time.sleep(0.3)
    w2, h2 = page.size()
    page.expect(ref("about-resized", w2, h2, [11], keys).pictures(11), "menu-resized")


def round_trip(page, ref):
    """The whole round: f(x) = SIN(x) typed into the edit dialog, G shows the graph screen, Right
    moves the cross, D offers the printout (the paper as kurvana-prn renders it), L saves TEST; a
    reload keeps it, and H lists and loads it."""
    page.open()
    w, h = page.size()
    keys = [SPACE, LETTER["r"], RETURN] + text_keys("SIN(x)") + [PGDN, LETTER["g"], RIGHT + "@%d" % GRAPH_KEY_MS,
            LETTER["d"] + "@%d" % GRAPH_KEY_MS, ESC + "@%d" % GRAPH_KEY_MS, LETTER["l"]] + text_keys("TEST") + [RETURN]
    # Key waits: 1 about, 2 menu, 3 function letter, 4..10 the form, 11 menu, 12..14 the graph
    # screen, 15 menu, 16..20 the file name, 21 menu.
    r = ref("round", w, h, [1, 2, 3, 4, 10, 11, 12, 13, 14, 15, 16, 21], keys)
    page.expect(r.pictures(1), "round-about")
    page.keys(" ")
    page.expect(r.pictures(2), "round-menu")
    page.keys("r")
    page.expect(r.pictures(3), "round-letter")
    page.keys(Keys.ENTER)
    page.expect(r.pictures(4), "round-form")
    page.keys("SIN(x)")
    page.expect(r.pictures(10), "round-typed")
    page.keys(Keys.PAGE_DOWN)
    page.expect(r.pictures(11), "round-defined")
    page.keys("g")
    page.expect(r.pictures(12), "round-graph")
    page.keys(Keys.ARROW_RIGHT)
    page.expect(r.pictures(13), "round-graph-right")
    page.keys("d")
    page.expect(r.pictures(14), "round-graph-printed")
    page.until(lambda: page.d.find_elements(By.CSS_SELECTOR, "#printouts a"), "the printout's link")
    links = page.d.find_elements(By.CSS_SELECTOR, "#printouts a")
    page.d.save_screenshot(os.path.join(page.shots, "web-graph.png"))  # the README's picture
    if len(links) != 1 or links[0].get_attribute("download") != "KURVANA-1-1.png":
        raise Failure("printouts offered: " + ", ".join(a.get_attribute("download") for a in links))
    paper = read_ppm(os.path.join(r.out, "page-1.ppm"))
    if shown_picture(page, links[0].get_attribute("href")) != paper:
        raise Failure("the printout's picture differs from kurvana-prn's rendering of the same stream")
    if not any("Utskrift 1 er klar" in n for n in page.notices()):
        raise Failure("no notice of the printout: %s" % page.notices())
    check_pdf(page, "KURVANA-1-1.png", paper)
    page.keys(Keys.ESCAPE)
    page.expect(r.pictures(15), "round-menu-back")
    page.keys("l")
    page.expect(r.pictures(16), "round-save-name")
    page.keys("TEST", Keys.ENTER)
    page.expect(r.pictures(21), "round-saved")
    page.until(lambda: "TEST.FNK" in page.listed(), "TEST.FNK in the page's file list")
    if page.file("TEST.FNK") != r.file("TEST.FNK"):
        raise Failure("TEST.FNK differs from the headless host's save")

    # A reload starts the program afresh on the folder the browser kept.
    page.d.refresh()
    page.open()
    if page.file("TEST.FNK") != r.file("TEST.FNK"):
        raise Failure("TEST.FNK did not survive the reload")
    # So did the printout, as it was.
    kept = page.d.find_elements(By.CSS_SELECTOR, "#printouts a[download]")
    if [a.get_attribute("download") for a in kept] != ["KURVANA-1-1.png"] or \
            shown_picture(page, kept[0].get_attribute("href")) != paper:
        raise Failure("the printout did not survive the reload: %s" % [a.get_attribute("download") for a in kept])
    if not page.d.find_elements(By.CSS_SELECTOR, "#printouts img"):
        raise Failure("the kept printout has no thumbnail")
    load = ref("round-load", w, h, [1, 3, 4], [SPACE, LETTER["h"], RETURN], [os.path.join(r.dir, "TEST.FNK")])
    page.expect(load.pictures(1), "round-reload-about")
    page.keys(" ", "h")
    page.expect(load.pictures(3), "round-file-list")
    page.keys(Keys.ENTER)
    page.expect(load.pictures(4), "round-loaded")
    if "f(x) = SIN(x)" not in page.screen_text():
        raise Failure("the loaded functions are not shown:\n" + page.screen_text())


def shown_picture(page, url):
    """The picture at `url` (a printout's PNG) as (width, height, RGB bytes)."""
    shown = page.d.execute_async_script("""
        const done = arguments[arguments.length - 1];
        const img = new Image();
        img.onload = () => {
          const c = document.createElement('canvas');
          c.width = img.width; c.height = img.height;
          const x = c.getContext('2d');
          x.drawImage(img, 0, 0);
          const d = x.getImageData(0, 0, c.width, c.height).data;
          let s = '';
          for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
          done([c.width, c.height, btoa(s)]);
        };
        img.onerror = () => done(null);
        img.src = arguments[0];""", url)
    return None if shown is None else (shown[0], shown[1], rgb_of(base64.b64decode(shown[2])))


def check_pdf(page, name, paper):
    """The printout's PDF page: A4 (595.28 x 841.89 points), holding the paper's picture at its own
    size in pixels, deflated without loss."""
    pdf = page.d.execute_async_script("""
        const done = arguments[arguments.length - 1];
        Module.kurvana.printoutPdf(arguments[0]).then(async (blob) => {
          if (!blob) return done(null);
          const b = new Uint8Array(await blob.arrayBuffer());
          let s = '';
          for (let i = 0; i < b.length; i += 0x8000) s += String.fromCharCode.apply(null, b.subarray(i, i + 0x8000));
          done(btoa(s));
        });""", name)
    if pdf is None:
        raise Failure("no PDF for " + name)
    data = base64.b64decode(pdf)
    if not data.startswith(b"%PDF-") or b"/MediaBox [0 0 595.28 841.89]" not in data:
        raise Failure("the PDF page is not an A4 page: " + repr(data[:300]))
    m = re.search(rb"/Width (\d+) /Height (\d+) .*?/Length (\d+) >>\nstream\n", data, re.S)
    if not m or (int(m.group(1)), int(m.group(2))) != paper[:2]:
        raise Failure("the PDF's picture is not the paper's size")
    start = m.end()
    if zlib.decompress(data[start:start + int(m.group(3))]) != paper[2]:
        raise Failure("the PDF's picture differs from the printout's")


def damaged(page, ref, work):
    """A damaged function file is refused at the upload; one already in the browser's folder is
    listed by H and loading it gives the program's read error, the same screen as the headless
    host (and so the terminal) shows."""
    path = os.path.join(work, "DEFEKT.FNK")
    with open(path, "wb") as f:
        f.write(b"KURVANA\x01\x02")  # a header cut short
    page.open()
    w, h = page.size()
    r = ref("damaged", w, h, [3, 4, 5], [SPACE, LETTER["h"], RETURN, ESC], [path])
    page.offer(path)
    if "DEFEKT.FNK" in page.listed() or not any("3508" in n for n in page.notices()):
        raise Failure("the cut file was not refused with its size: %s, %s" % (page.listed(), page.notices()))
    before = page.stored()
    page.js("Module.FS.writeFile('/kurvana/DEFEKT.FNK', new Uint8Array([75, 85, 82, 86, 65, 78, 65, 1, 2]));"
            "Module.kurvana.filesChanged();")
    page.until(lambda: page.stored() > before, "the damaged file in the folder")
    if "DEFEKT.FNK" not in page.listed():
        raise Failure("the opened file is not listed: %s" % page.listed())
    page.keys(" ", "h")
    page.expect(r.pictures(3), "damaged-list")
    page.keys(Keys.ENTER)
    page.expect(r.pictures(4), "damaged-error")
    page.keys(Keys.ESCAPE)
    page.expect(r.pictures(5), "damaged-after")


def rescue(page, ref):
    """Reloading with an unsaved function asks first, and the functions are saved in REDNING.FNK
    in the browser's folder, with the bytes a save of the same function gives. Who stays on the
    page after the question and changes more gets those changes saved at the next close, in
    REDNING1.FNK."""
    page.open()
    w, h = page.size()
    r = ref("rescue", w, h, [11], [SPACE, LETTER["r"], RETURN] + text_keys("SIN(x)") + [PGDN, LETTER["l"]] +
            text_keys("TEST") + [RETURN])
    page.keys(" ", "r", Keys.ENTER, "SIN(x)", Keys.PAGE_DOWN)
    page.expect(r.pictures(11), "rescue-defined")
    # The question answered with "stay": the page's close handler runs, the page goes on.
    page.js("window.dispatchEvent(new Event('beforeunload', {cancelable: true}));")
    page.until(lambda: "REDNING.FNK" in page.listed(), "REDNING.FNK after the first question")
    page.keys("r", Keys.ENTER)
    ActionChains(page.d).key_down(Keys.CONTROL).send_keys("y").key_up(Keys.CONTROL).perform()  # clears the line
    page.keys("COS(x)", Keys.PAGE_DOWN)
    page.until(lambda: "f(x) = COS(x)" in page.screen_text(), "f(x) = COS(x)")
    # Headless Chromium answers the question itself; that the page asks is the cancelled event,
    # noted by a listener after the page's own where the reload cannot wipe it.
    page.js("window.addEventListener('beforeunload', (e) => sessionStorage.setItem('asked', String(e.defaultPrevented)));")
    page.d.refresh()
    page.open()
    if page.js("return sessionStorage.getItem('asked');") != "true":
        raise Failure("the page did not ask before the reload")
    if page.file("REDNING.FNK") != r.file("TEST.FNK"):
        raise Failure("REDNING.FNK is missing or differs from a save of the same function: %s" % page.listed())
    if "REDNING.FNK" not in page.listed():
        raise Failure("REDNING.FNK is not listed")
    later = page.file("REDNING1.FNK")
    if later is None or b"COS(x)" not in later or b"SIN(x)" in later:
        raise Failure("the change after staying is not in REDNING1.FNK: %s" % page.listed())
    # The visit after the rescues names both files, and loads one at a button's press.
    said = page.notices()
    for name in ("REDNING.FNK", "REDNING1.FNK"):
        if not any(name in n and "Ulagrede funksjoner fra" in n for n in said):
            raise Failure("no notice names %s: %s" % (name, said))
    page.d.find_element(By.CSS_SELECTOR, '[data-rescue="REDNING1.FNK"] button').click()
    page.until(lambda: "f(x) = COS(x)" in page.screen_text(), "the rescued COS(x) loaded")
    if page.d.switch_to.active_element.get_attribute("id") != "monitor":
        raise Failure("the keys do not go to the program after the rescue's button")
    # Announced once: the next visit names only the one not yet loaded.
    page.d.refresh()
    page.open()
    said = page.notices()
    if not any("REDNING.FNK" in n for n in said) or any("REDNING1.FNK" in n for n in said):
        raise Failure("after loading REDNING1.FNK the page says: %s" % said)


def clipboard_paste(page, text):
    """Puts `text` into the browser's clipboard and pastes it with a real Ctrl-V."""
    page.d.execute_cdp_cmd("Browser.grantPermissions", {"origin": page.url.rstrip("/"),
                                                        "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
    why = page.d.execute_async_script("""
        const done = arguments[arguments.length - 1];
        navigator.clipboard.writeText(arguments[0]).then(() => done(''), (e) => done(String(e)));""", text)
    if why:
        raise Failure("the browser's clipboard refused the text: " + why)
    ActionChains(page.d).key_down(Keys.CONTROL).send_keys("v").key_up(Keys.CONTROL).perform()


def mac_option_key(page, key, code, vk, shift=False):
    """A key pressed with Option as Chromium on a Mac reports it: altKey, and `key` the character
    Option gives (the browser's own input path, through DevTools)."""
    mods = 1 | (8 if shift else 0)
    page.d.execute_cdp_cmd("Input.dispatchKeyEvent", {"type": "keyDown", "modifiers": mods, "key": key, "code": code,
                                                      "text": key, "windowsVirtualKeyCode": vk})
    page.d.execute_cdp_cmd("Input.dispatchKeyEvent", {"type": "keyUp", "modifiers": mods, "key": key, "code": code,
                                                      "windowsVirtualKeyCode": vk})


def paste(page, ref):
    """Text pasted with Ctrl-V arrives as typed keys: a line break is Return, æ ø å are code page
    865, and what the PC keyboard cannot type (€, a picture character, Ctrl-C, Esc) types nothing;
    Ctrl-V itself is no key of the program's and is left to the browser, and a right-click opens
    a menu that offers Paste (a text field's, which keeps no keys from the program). Option-a and
    Option-Shift-o as a Mac sends them type å and Ø. A paste of more than 4096 keys is cut there
    with one bell, and is worked through at once."""
    page.open()
    w, h = page.size()
    long_keys = 4094  # x, which the menu ignores, then R and Return: the 4096th key opens the form
    keys = [SPACE, LETTER["r"], RETURN] + text_keys("SIN(x)") + [PGDN, LETTER["l"], AE, OE, AA, ESC, LETTER["l"], AA,
            "009D", ESC] + text_keys("x" * long_keys) + [LETTER["r"], RETURN]
    # Key waits: 1 about, 2 menu, 3 function letter, 4..10 the form, 11 menu, 12..15 the file name,
    # 16 menu, 17..19 the file name, 20 menu, then one per key of the long paste.
    formed = 20 + long_keys + 2
    r = ref("paste", w, h, [1, 2, 10, 11, 15, 16, 17, 18, 19, 20, formed], keys)
    page.expect(r.pictures(1), "paste-about")
    page.keys(" ")
    page.expect(r.pictures(2), "paste-menu")
    page.js("window.ctrlV = []; document.addEventListener('keydown', (e) => { if (e.key === 'v') window.ctrlV.push(e.defaultPrevented); });")
    clipboard_paste(page, "r\r\nSIN(x)\u20ac\u263a\x03\x1b")
    page.expect(r.pictures(10), "paste-typed")
    if page.js("return window.ctrlV;") != [False]:
        raise Failure("Ctrl-V was taken from the browser: %s" % page.js("return window.ctrlV;"))
    page.keys(Keys.PAGE_DOWN)
    page.expect(r.pictures(11), "paste-defined")
    clipboard_paste(page, "l\u00e6\u00f8\u00e5")
    page.expect(r.pictures(15), "paste-name-aeoeaa")
    page.keys(Keys.ESCAPE)
    page.expect(r.pictures(16), "paste-menu-again")
    # A right-click over the screen opens the menu of a text field, which offers Paste; the keys
    # typed after it (the file name with Option keys) still go to the program.
    ActionChains(page.d).move_to_element_with_offset(page.d.find_element(By.ID, "screen"), 0, 0).context_click().perform()
    menu_of = page.js("""const c = document.getElementById('screen').getBoundingClientRect();
        const at = document.elementFromPoint(c.left + c.width / 2, c.top + c.height / 2);
        return [at.tagName, document.activeElement.id];""")
    if menu_of != ["TEXTAREA", "paste"]:
        raise Failure("a right-click over the screen opens the menu of %s, with %s focused" % tuple(menu_of))
    page.keys("l")
    page.expect(r.pictures(17), "option-name")
    mac_option_key(page, "\u00e5", "KeyA", 65)
    page.expect(r.pictures(18), "option-a")
    mac_option_key(page, "\u00d8", "KeyO", 79, shift=True)
    page.expect(r.pictures(19), "option-shift-o")
    page.keys(Keys.ESCAPE)
    page.expect(r.pictures(20), "option-menu")
    if page.js("return Module.kurvana.figures.bells;") != 0:
        raise Failure("a bell before the long paste")
    # The long paste: what comes after its 4096th key (SIN(x) into the form) is cut.
    started = time.time()
    clipboard_paste(page, "x" * long_keys + "r\nSIN(x)")
    page.until(lambda: "REDIGERE FUNKSJON" in page.screen_text(), "the form after the long paste")
    took = time.time() - started
    page.expect(r.pictures(formed), "paste-long")
    bells = page.js("return Module.kurvana.figures.bells;")
    print("figures: a paste of %d keys (the last %d cut) worked through in %.2f s" % (long_keys + 10, 6, took))
    if bells != 1:
        raise Failure("the long paste rang %d bells, not one" % bells)


def figures(page, ref, work, site):
    """The figures for the record: what the page loads (and what gzip would make of it), and the
    graph screen of all 26 functions with their inverses, timed inside the page."""
    total = gz = 0
    for root, _, names in os.walk(site):
        for name in names:
            path = os.path.join(root, name)
            size = os.path.getsize(path)
            total += size
            gz += size if name.endswith(".gz") else len(subprocess.run(["gzip", "-9c", path], capture_output=True).stdout)
    print("figures: the site is %d bytes, %d with gzip -9" % (total, gz))
    if total >= 3 << 20:
        raise Failure("the site is %d bytes, not under 3 MiB" % total)
    subprocess.run([args.reference, "--set26", work], check=True)
    page.open()
    page.open_from_computer(os.path.join(work, "SET26.FNK"))
    page.keys(" ", "h")
    page.until(lambda: "SET26" in page.screen_text(), "SET26 in the file list")
    page.keys(Keys.ENTER)
    page.until(lambda: "f(x) = LN(ABS(x)+1)" in page.screen_text(), "the loaded set")
    for n in range(3):
        page.keys("g")
        page.until(lambda: page.js("return Module.kurvana.figures.graphs.length") > n, "the graph screen")
        time.sleep(0.5)
        if n == 2:
            page.d.save_screenshot(os.path.join(page.shots, "web-graph26.png"))
            # Idle on the graph screen: the cross blinks (750 ms shown, 300 ms hidden), about two
            # phase changes a second, and no other wake-ups.
            page.js("Module.kurvana.figures.waits = 0; Module.kurvana.figures.shortestWaitMs = Infinity;")
            time.sleep(3)
            waits = page.js("return Module.kurvana.figures.waits;")
            print("figures: on the graph screen %d waits in 3 s" % waits)
            if waits > 3 * 2 + 4:
                raise Failure("%d waits in 3 s on the graph screen: faster than the cross's blink" % waits)
        page.keys(Keys.ESCAPE)
        page.until(lambda: "MENY" in page.screen_text(), "the menu")
    graphs = page.js("return Module.kurvana.figures.graphs;")
    print("figures: graph screen of 26 functions: " +
          ", ".join("%.1f ms (%.1f ms of it drawing the canvas)" % (g["busyMs"], g["drawMs"]) for g in graphs))


# The PC keys the on-screen row must offer, by their codes.
ROW_KEYS = ["Escape", "Enter", "Tab", "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight", "PageUp", "PageDown",
            "F1", "F2", "F3", "F4", "F5", "F10"]


def check_layout(page, portrait):
    """The screen across the whole width (upright), or most of the height and more than half the
    width (on its side), every key of
    the row thumb-sized and on the screen, nothing to scroll, the files at hand."""
    vw, vh = page.js("return [innerWidth, innerHeight];")
    left, top, w, h = page.box("#monitor")
    if portrait and (round(w) != vw or left != 0):
        raise Failure("upright, the screen is %dx%d at %d, not the whole width %d" % (w, h, left, vw))
    if not portrait and (h < 0.85 * vh or w < 0.6 * vw):
        raise Failure("on its side, the screen is %dx%d of %dx%d" % (w, h, vw, vh))
    for code in ROW_KEYS + ["keyboard"]:
        css = '#keys [data-code="%s"]' % code if code != "keyboard" else "#keyboard"
        kl, kt, kw, kh = page.box(css)
        if kw < 40 or kh < 40 or kl < 0 or kt < 0 or kl + kw > vw + 0.5 or kt + kh > vh + 0.5:
            raise Failure("the key %s is %dx%d at (%d, %d) on a %dx%d screen" % (code, kw, kh, kl, kt, vw, vh))
        if kt < top + h - 0.5 and kl < left + w - 0.5:
            raise Failure("the key %s covers the PC screen" % code)
    sw, sh = page.js("return [document.documentElement.scrollWidth, document.documentElement.scrollHeight];")
    if sw > vw or sh > vh:
        raise Failure("the page scrolls: %dx%d on a %dx%d screen" % (sw, sh, vw, vh))
    if page.js("return getComputedStyle(document.getElementById('side')).display;") == "none":
        page.tap("#panel-button")
        page.until(lambda: page.js("return getComputedStyle(document.getElementById('side')).display;") != "none",
                   "the side column behind its button")
        page.tap("#panel-button")


def rotate(page, width, height):
    """The device turned: the same page at another size, with touch."""
    page.d.get(page.url)
    page.d.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": width, "height": height, "deviceScaleFactor": 2, "mobile": True})
    page.until(lambda: page.js("return [innerWidth, innerHeight];") == [width, height], "the turned screen")
    time.sleep(0.3)


def picture_place(pw, ph, w, h):
    """Where the page puts a pw x ph picture in a w x h canvas, by the rule the README states: the
    largest 4:3 face, less a band of 1/32 of it on each side; a whole-number enlargement instead
    when one within 12% of 4:3 is at least 85% as wide and as high, centred. (x, y, width, height)."""
    if w * 3 <= h * 4:
        fw, fh = w, w * 3 // 4
    else:
        fw, fh = h * 4 // 3, h
    bx, by = fw // 32, fh // 32
    mw, mh = fw - 2 * bx, fh - 2 * by
    place = ((w - fw) // 2 + bx, (h - fh) // 2 + by, mw, mh)
    best = 0
    for sy in range(1, h // ph + 1):
        for sx in range(1, w // pw + 1):
            iw, ih = sx * pw, sy * ph
            if abs(iw / ih / (4 / 3) - 1) <= 0.12 and iw * 100 >= mw * 85 and ih * 100 >= mh * 85 and iw * ih > best:
                best = iw * ih
                place = ((w - iw) // 2, (h - ih) // 2, iw, ih)
    return place


def tap_cell(page, word, mouse=False):
    """Taps the text cell of the first letter of `word` on the screen (found in the screen's text);
    its place on the canvas from where the picture is: the extent of the pixels that are not the
    border colour across the middle row and down the middle column (the program's screens have no
    border-coloured edge there), divided into 80 by 25 cells. Returns the cell (column, row), 1-based."""
    lines = page.screen_text().split("\n")
    row = next(i for i, line in enumerate(lines) if re.search(r"\b%s\b" % word, line))
    column = re.search(r"\b%s\b" % word, lines[row]).start() + 1
    w, h, rgb = page.canvas()
    border = rgb[0:3]

    def at(px, py):
        return rgb[3 * (py * w + px):3 * (py * w + px) + 3]
    across = [px for px in range(w) if at(px, h // 2) != border]
    down = [py for py in range(h) if at(w // 2, py) != border]
    px0, px1, py0, py1 = across[0], across[-1] + 1, down[0], down[-1] + 1
    x = px0 + (column - 0.5) * (px1 - px0) / 80
    y = py0 + (row + 0.5) * (py1 - py0) / 25
    left, top, cw, ch = page.box("#screen")
    if mouse:
        for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
            page.d.execute_cdp_cmd("Input.dispatchMouseEvent", {"type": kind, "x": left + x * cw / w, "y": top + y * ch / h,
                                                                "button": "left", "clickCount": 1})
    else:
        page.tap_at(left + x * cw / w, top + y * ch / h)
    return column, row + 1


def touch_round(page, ref, name, size):
    """Taps only: the key row's Return leaves the about window, a tap on REDIGER FUNKSJON asks for
    the function, the device keyboard types it, PgDn accepts it, a tap on GRAF shows the graph
    screen, the row's Right moves the cross and a tap on the plot puts it on the sample nearest
    there; each screen as the headless host draws it for the same keys and taps."""
    page.open(navigate=False)
    w, h = page.size()
    page.expect(ref(name + "-start", w, h, [1], []).pictures(1), name + "-about")
    page.d.save_screenshot(os.path.join(page.shots, "web-%s-about.png" % name))
    page.key_button("Enter")
    page.until(lambda: " MENY " in page.screen_text(), "the menu")
    edit = tap_cell(page, "REDIGER")
    page.until(lambda: "Velg funksjon" in page.screen_text(), "the function's question after the tap")
    page.key_button("Enter")
    page.device_keyboard("SIN(x)")
    page.until(lambda: "SIN(x)" in page.screen_text(), "the typed function")
    page.key_button("PageDown")
    page.until(lambda: "f(x) = SIN(x)" in page.screen_text() and " MENY " in page.screen_text(), "the defined function")
    graph = tap_cell(page, "GRAF")
    # The plot's pixel (419, 200) of the 640x480 graph screen, placed by the page's rule.
    gx, gy, gw, gh = picture_place(640, 480, w, h)
    plot = (419, 200)
    keys = [RETURN, "tap:%d,%d" % edit, RETURN] + text_keys("SIN(x)") + [PGDN, "tap:%d,%d" % graph,
            RIGHT + "@%d" % GRAPH_KEY_MS, "px:%d,%d" % plot]
    # Key waits: 1 about, 2 menu, 3 the function letter, 4 the form, 5..10 typing, 11 menu,
    # 12 graph screen, 13 after Right, 14 after the tap on the plot.
    r = ref(name, w, h, [11, 12, 13, 14], keys)
    page.expect(r.pictures(12), name + "-graph")
    page.key_button("ArrowRight")
    page.expect(r.pictures(13), name + "-graph-right")
    left, top, cw, ch = page.box("#screen")
    page.tap_at(left + (gx + (plot[0] + 0.5) * gw / 640) * cw / w, top + (gy + (plot[1] + 0.5) * gh / 480) * ch / h)
    page.expect(r.pictures(14), name + "-graph-tapped")
    page.d.save_screenshot(os.path.join(page.shots, "web-%s-graph.png" % name))


def handheld(page, ref, size):
    """A phone or tablet upright and on its side: the layout of each, and the round with taps only
    in each (the canvas refitted after the turn)."""
    width, height = size
    for w, h, portrait in ((width, height, True), (height, width, False)):
        rotate(page, w, h)
        name = "%dx%d" % (w, h)
        page.open(navigate=False)
        check_layout(page, portrait)
        page.d.save_screenshot(os.path.join(page.shots, "web-%s-layout.png" % name))
        touch_round(page, ref, name, (w, h))
        check_layout(page, portrait)


def files(page, ref, work):
    """Uploads a visitor understands: a name the program cannot show is stored under an 8.3 name
    (unique, upper case) with a notice and H lists it; a file of another size, one without the
    signature and one that is no function file are refused with the reason and not stored (a
    set-up file is kept as KURVANA.CNF, a short one refused); a
    refusal's message goes when the next upload succeeds; the keys go to the program after the
    chooser, whether a file was chosen or the chooser was cancelled, with a cue on the screen while
    they do not; a mouse click on a renamed file in H's list loads it."""
    subprocess.run([args.reference, "--set26", work], check=True)
    with open(os.path.join(work, "SET26.FNK"), "rb") as f:
        good = f.read()
    def put(name, data):
        path = os.path.join(work, name)
        with open(path, "wb") as f:
            f.write(data)
        return path
    page.open()
    # A random set of the right size but no signature, a file too long, a text file.
    page.offer(put("TILFELD.FNK", bytes((i * 7919 + 13) % 251 for i in range(3508))))
    if "TILFELD.FNK" in page.listed() or not any("begynner ikke som en funksjonsfil" in n for n in page.notices()):
        raise Failure("a file without the signature was not refused: %s %s" % (page.listed(), page.notices()))
    page.offer(put("LANG.FNK", good + b"x"))
    if "LANG.FNK" in page.listed() or not any("3508 byte, denne er på 3509" in n for n in page.notices()):
        raise Failure("a file of 3509 bytes was not refused: %s %s" % (page.listed(), page.notices()))
    page.offer(put("notat.txt", b"hei"))
    if not any("bare funksjonsfiler" in n for n in page.notices()):
        raise Failure("a text file was not refused: %s" % page.notices())
    # The set-up file under another name is kept as the one the program reads; a short one is refused.
    options = b"KURVANA, opsjonsfil\x1a" + bytes(96)
    page.offer(put("oppsett.cnf", options[:100]))
    if not any("116 byte, denne er på 100" in n for n in page.notices()):
        raise Failure("a short set-up file was not refused: %s" % page.notices())
    page.open_from_computer(put("oppsett.cnf", options))
    if page.file("KURVANA.CNF") != options or not any("lagret som KURVANA.CNF" in n for n in page.notices()):
        raise Failure("the set-up file is not kept as KURVANA.CNF: %s %s" % (page.listed(), page.notices()))
    # Long, blank-containing and clashing names: stored under names H can show.
    page.open_from_computer(put("LANGTNAVN123.FNK", good))
    page.open_from_computer(put("to ord.FNK", good))
    page.open_from_computer(put("toord.fnk", good))
    for stored in ("LANGTNAV.FNK", "TOORD.FNK", "TOORD1.FNK"):
        if page.file(stored) != good:
            raise Failure("%s is not stored: %s" % (stored, page.listed()))
    said = page.notices()
    if not any("toord.fnk er lagret som TOORD1.FNK" in n for n in said):
        raise Failure("no notice of the rename: %s" % said)
    if any("ikke hentet" in n for n in said):
        raise Failure("a refusal's message stayed after uploads that succeeded: %s" % said)
    if page.d.switch_to.active_element.get_attribute("id") != "monitor":
        raise Failure("after the chooser the keys go to %s" % page.d.switch_to.active_element.get_attribute("id"))
    # The chooser cancelled: focus comes back to the program all the same.
    # While the chooser has focus the screen says the keys go elsewhere; the cue goes with it.
    cue = page.d.find_element(By.ID, "cue")
    page.js("document.getElementById('open').focus();")
    page.until(cue.is_displayed, "the cue that the keys go elsewhere")
    page.js("document.getElementById('open').dispatchEvent(new Event('cancel'));")
    page.until(lambda: page.d.switch_to.active_element.get_attribute("id") == "monitor", "focus after a cancel")
    page.until(lambda: not cue.is_displayed(), "the cue gone")
    # A click in the side column (a file's download) gives the keys back too.
    page.d.find_element(By.CSS_SELECTOR, '#files [data-file="TOORD.FNK"]').click()
    page.until(lambda: page.d.switch_to.active_element.get_attribute("id") == "monitor", "focus after a download")
    page.keys(" ", "h")
    page.until(lambda: "VELG FIL" in page.screen_text(), "H's list")
    listed = page.screen_text()
    for shown in ("LANGTNAV", "TOORD ", "TOORD1"):
        if shown not in listed:
            raise Failure("H does not list %s:\n%s" % (shown, listed))
    # A mouse click on a renamed file in H's list loads it.
    tap_cell(page, "TOORD1", mouse=True)
    page.until(lambda: "f(x) = LN(ABS(x)+1)" in page.screen_text(), "TOORD1.FNK loaded by a click on it")


def quit_page(page, ref):
    """No error in the console on loading (the icon is there); AVSLUTTE ends the program with a
    clear notice and a button that starts it again, and no error reaches the console; the new
    start opens on the about window."""
    page.open()
    time.sleep(0.3)
    errors = page.errors()
    if errors:
        raise Failure("errors in the console on loading (the icon?): %s" % errors)
    if page.js("return document.querySelector('link[rel=icon]').href.endsWith('kurvana.svg');") is not True:
        raise Failure("the page names no icon")
    page.keys(" ")
    page.until(lambda: " MENY " in page.screen_text(), "the menu")
    page.keys("a")
    page.until(lambda: page.d.find_element(By.ID, "ended").is_displayed(), "the ending's notice")
    if "Programmet er avsluttet" not in page.d.find_element(By.ID, "ended").text:
        raise Failure("the ending says: " + page.d.find_element(By.ID, "ended").text)
    page.d.save_screenshot(os.path.join(page.shots, "web-ended.png"))
    time.sleep(0.5)
    errors = page.errors()
    if errors:
        raise Failure("errors in the console: %s" % errors)
    page.js("window.notReloaded = true;")
    page.d.find_element(By.ID, "restart").click()
    page.until(lambda: page.js("return window.notReloaded !== true;"), "the new start")
    page.open()
    if "Trykk en tast" not in page.screen_text():
        raise Failure("the new start does not open on the about window:\n" + page.screen_text())


def main():
    global args
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True)
    parser.add_argument("--reference", required=True)
    parser.add_argument("--shots", required=True)
    parser.add_argument("case", choices=["about", "round", "damaged", "rescue", "paste", "figures", "phone", "tablet",
                                         "files", "quit"])
    args = parser.parse_args()
    if not os.path.exists(os.path.join(args.site, "index.html")):
        print("no site in %s: scripts/web.sh builds it" % args.site, file=sys.stderr)
        return 1
    os.makedirs(args.shots, exist_ok=True)
    work = tempfile.mkdtemp(prefix="kurvana-web-")
    server, url = serve(args.site)
    handhelds = {"phone": (390, 844), "tablet": (820, 1180)}
    driver = browser(os.path.join(work, "profile"), handhelds.get(args.case))
    driver.set_script_timeout(30)
    page = Page(driver, url, args.shots)

    def ref(name, w, h, waits, keys, files=()):
        return Reference(args.reference, work, name, w, h, waits, keys, files)

    try:
        if args.case == "about":
            about(page, ref)
        elif args.case == "round":
            round_trip(page, ref)
        elif args.case == "damaged":
            damaged(page, ref, work)
        elif args.case == "paste":
            paste(page, ref)
        elif args.case == "rescue":
            rescue(page, ref)
        elif args.case in handhelds:
            handheld(page, ref, handhelds[args.case])
        elif args.case == "files":
            files(page, ref, work)
        elif args.case == "quit":
            quit_page(page, ref)
        else:
            figures(page, ref, work, args.site)
        return 0
    except Failure as failure:
        print("FAILED: %s" % failure, file=sys.stderr)
        return 1
    finally:
        driver.quit()
        server.shutdown()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
