#!/usr/bin/env python3
"""Headless Chromium for the end-to-end scripts, driven through its DevTools protocol over
--remote-debugging-pipe (no WebSocket package needed). Reads one command a line on standard
input and answers each with one line, "ok ..." or "error ...":

  open URL                 load a page
  wait-pixel X Y R G B MS  wait until the noVNC canvas shows that colour at X,Y of the remote screen
  pixel X Y                the canvas colour at X,Y: "ok R G B"
  canvas FILE              the remote screen as the canvas holds it, as a PNG
  shot FILE                the page as a person sees it, as a PNG
  click X Y                a left click through the page at X,Y of the remote screen, once
                           nothing of the page lies over that point
  type TEXT                keys typed into the focused element of the page
  eval JS                  the value of an expression, as JSON
  quit
"""
import base64
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

FLAGS = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--window-size=1280,800"]

CANVAS = "document.querySelector('#noVNC_container canvas')"


class Browser:
    def __init__(self):
        self.profile = tempfile.mkdtemp(prefix="vantorel-chromium.")
        cmd_r, self.cmd_w = os.pipe()
        self.res_r, res_w = os.pipe()
        flags = FLAGS + ["--user-data-dir=" + self.profile, "--remote-debugging-pipe"]
        # Chromium refuses to start as root with its sandbox on
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            flags.append("--no-sandbox")

        def pipes_as_3_and_4():
            # dup first, so that neither end is overwritten by the other's dup2
            a, b = os.dup(cmd_r), os.dup(res_w)
            os.dup2(a, 3)
            os.dup2(b, 4)

        browser = os.environ.get("VANTOREL_CHROMIUM") or shutil.which("chromium") or "chromium"
        self.proc = subprocess.Popen([browser] + flags + ["about:blank"], stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                     preexec_fn=pipes_as_3_and_4, close_fds=False)
        os.close(cmd_r)
        os.close(res_w)
        self.buf = b""
        self.next_id = 0
        self.session = None
        targets = self.call("Target.getTargets")["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        self.session = self.call("Target.attachToTarget", targetId=page["targetId"], flatten=True)["sessionId"]
        self.call("Page.enable")
        self.call("Runtime.enable")

    def call(self, method, **params):
        self.next_id += 1
        msg = {"id": self.next_id, "method": method, "params": params}
        if self.session and not method.startswith("Target."):
            msg["sessionId"] = self.session
        os.write(self.cmd_w, json.dumps(msg).encode() + b"\0")
        while True:
            while b"\0" not in self.buf:
                chunk = os.read(self.res_r, 1 << 16)
                if not chunk:
                    raise RuntimeError("the browser closed its pipe")
                self.buf += chunk
            raw, self.buf = self.buf.split(b"\0", 1)
            reply = json.loads(raw)
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError(reply["error"].get("message", str(reply["error"])))
                return reply.get("result", {})

    def eval(self, expr):
        r = self.call("Runtime.evaluate", expression=expr, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in r:
            raise RuntimeError(r["exceptionDetails"].get("text", "exception"))
        return r["result"].get("value")

    def pixel(self, x, y):
        return self.eval("(() => { const c = %s; if (!c || c.width < %d || c.height < %d) return null;"
                         " return Array.from(c.getContext('2d').getImageData(%d, %d, 1, 1).data.slice(0, 3)); })()"
                         % (CANVAS, x + 1, y + 1, x, y))

    def page_point(self, x, y):
        return self.eval("(() => { const c = %s, r = c.getBoundingClientRect();"
                         " return [r.left + (%d + 0.5) * r.width / c.width, r.top + (%d + 0.5) * r.height / c.height]; })()"
                         % (CANVAS, x, y))

    def close(self):
        try:
            self.call("Browser.close")
            self.proc.wait(10)
        except Exception:
            self.proc.kill()
            self.proc.wait()
        shutil.rmtree(self.profile, ignore_errors=True)


def run(b, line):
    cmd, _, rest = line.partition(" ")
    args = rest.split()
    if cmd == "open":
        b.call("Page.navigate", url=rest)
        return ""
    if cmd == "wait-pixel":
        x, y, r, g, bl, ms = map(int, args)
        deadline = time.monotonic() + ms / 1000
        while True:
            seen = b.pixel(x, y)
            if seen == [r, g, bl]:
                return ""
            if time.monotonic() > deadline:
                raise RuntimeError("pixel %d,%d is %s" % (x, y, seen))
            time.sleep(0.2)
    if cmd == "pixel":
        seen = b.pixel(int(args[0]), int(args[1]))
        if seen is None:
            raise RuntimeError("no canvas")
        return " ".join(map(str, seen))
    if cmd == "canvas":
        url = b.eval("%s.toDataURL('image/png')" % CANVAS)
        with open(rest, "wb") as f:
            f.write(base64.b64decode(url.split(",", 1)[1]))
        return ""
    if cmd == "shot":
        with open(rest, "wb") as f:
            f.write(base64.b64decode(b.call("Page.captureScreenshot", format="png")["data"]))
        return ""
    if cmd == "click":
        px, py = b.page_point(int(args[0]), int(args[1]))
        # noVNC's status bar ("Connected ...") slides over the top of the screen for about two
        # seconds after connecting and takes a click there for itself; it is open from before
        # the first picture, but reaches the point only a moment later
        deadline = time.monotonic() + 30
        while not b.eval("!document.querySelector('#noVNC_status').classList.contains('noVNC_open')"
                         " && document.elementFromPoint(%f, %f) === %s" % (px, py, CANVAS)):
            if time.monotonic() > deadline:
                raise RuntimeError("the page covers the screen at %d,%d: %s" % (
                    int(args[0]), int(args[1]),
                    b.eval("(e => e && (e.id || e.tagName))(document.elementFromPoint(%f, %f))" % (px, py))))
            time.sleep(0.1)
        b.call("Input.dispatchMouseEvent", type="mouseMoved", x=px, y=py)
        b.call("Input.dispatchMouseEvent", type="mousePressed", x=px, y=py, button="left", clickCount=1)
        time.sleep(0.1)
        b.call("Input.dispatchMouseEvent", type="mouseReleased", x=px, y=py, button="left", clickCount=1)
        return ""
    if cmd == "type":
        b.call("Input.insertText", text=rest)
        return ""
    if cmd == "eval":
        return json.dumps(b.eval(rest), ensure_ascii=False)
    raise RuntimeError("unknown command " + cmd)


def main():
    # a test that gives up ends this script with SIGTERM: close Chromium all the same
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    b = Browser()
    try:
        for line in sys.stdin:
            line = line.rstrip("\n")
            if line == "quit":
                break
            try:
                out = run(b, line)
                print(("ok " + out).rstrip(), flush=True)
            except Exception as e:
                print("error %s" % e, flush=True)
    finally:
        b.close()


if __name__ == "__main__":
    main()
