#!/usr/bin/env python3
"""A random user of the program: a seeded stream of clicks, double-clicks, right clicks, drags,
wheel turns, keys and menu choices over whatever windows of the program are on the Wine
desktop, with message boxes answered as a user answers them and the program started again
whenever it ends normally. Stops at the first fault it sees: a crash (Wine's crash report or
an exit code other than 0), a hang (the main window does not answer within 5 s), a thread
that goes on asking for the processor while nobody touches the program, or a window that stays
off the screen.
On a fault it prints the seed, the last 50 events and the program's output, and keeps a
screenshot; its exit code is the verdict.

Runs inside a Wine session (DISPLAY, WINEPREFIX and a Wine desktop set up by the caller):
the pointer is moved and keys are pressed with xdotool on the desktop's X window, and the
program's windows are read through vprobe, which runs under the same wineserver."""

import argparse
import collections
import os
import random
import re
import subprocess
import sys
import threading
import time

CRASH = re.compile(r'Unhandled (page fault|exception)|wine: Unhandled')
HANG_MS = 5000
# A window wholly off the screen this long is lost for good: the pointer cannot reach it, and
# no drag of a user's can take it there (the part the pointer holds stays on the screen). A lost
# window stays lost, so the time is long beside what a held-up program takes to move one.
OFFSCREEN_S = 2.0
# What one thread of the program may ask of the processor in a quiet second, running or ready
# to run: a timer tick or a worker thread's pass costs milliseconds; a thread that spins asks
# for the whole second, however little of it a busy machine gives it. One thread, not all:
# each of many threads that wake often waits a little for a busy processor every time (three
# sets of basket threads at a pass a tenth of a second waited 0.4 s a second in all, beside a
# busy loop on each core, and 0.06 s the most of any one).
IDLE_SHARE = 0.5
# The quiet second is looked at once the program has taken what it was given; the work of the
# last events may still go on for a moment, longer on a busy machine: a few seconds, each
# judged alone, and it must fall below the share in one of them.
QUIET_TRIES = 4

KINDS = [('click', 46), ('key', 25), ('drag', 7), ('dblclick', 7), ('rclick', 4.5), ('wheel', 4),
         ('menu', 6.5)]
# Keys, with their weights; alt+F4 only on a dialog (on the main window it only ends the program).
KEYS = ([('Return', 12), ('Escape', 12), ('Tab', 12), ('shift+Tab', 4), ('space', 6), ('F10', 4),
         ('shift+F10', 1), ('Up', 5), ('Down', 5), ('Left', 5), ('Right', 5)] +
        [(c, 14 / 26) for c in 'abcdefghijklmnopqrstuvwxyz'] +
        [(c, 4 / 10) for c in '0123456789'] +
        [('alt+' + c, 12 / 26) for c in 'abcdefghijklmnopqrstuvwxyz'])
# Transient windows no user aims at.
UNTARGETED = ('tooltips_class32',)
WS_MINIMIZE = 0x20000000
WS_CAPTION = 0x00C00000


def weighted(rng, pairs):
    total = sum(w for _, w in pairs)
    x = rng.uniform(0, total)
    for item, w in pairs:
        x -= w
        if x <= 0:
            return item
    return pairs[-1][0]


class Fault(Exception):
    pass


class Probe:
    """vprobe in its question-and-answer mode: one Wine process for the whole run. An answer
    that does not come within ANSWER_S ends it, and with it the run: no question waits for a
    message, so only a stuck wineserver keeps one from coming."""

    ANSWER_S = 30

    def __init__(self, exe):
        self.p = subprocess.Popen(['wine', exe, 'serve'], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, text=True, encoding='utf-8', errors='replace',
                                  bufsize=1)
        self.asked = None
        self.lock = threading.Lock()
        threading.Thread(target=self.watch, daemon=True).start()

    def watch(self):
        while self.p.poll() is None:
            time.sleep(1)
            with self.lock:
                if self.asked and time.time() - self.asked > self.ANSWER_S:
                    self.p.kill()

    def ask(self, question):
        with self.lock:
            self.asked = time.time()
        try:
            self.p.stdin.write(question + '\n')
            self.p.stdin.flush()
            lines = []
            while True:
                line = self.p.stdout.readline()
                if line == '':
                    raise Fault('vprobe ended, asked "%s"' % question)
                line = line.rstrip('\r\n')
                if line == '.':
                    return lines
                lines.append(line)
        except (BrokenPipeError, ValueError):
            raise Fault('vprobe ended, asked "%s"' % question)
        finally:
            with self.lock:
                self.asked = None

    def close(self):
        try:
            self.p.stdin.write('quit\n')
            self.p.stdin.close()
        except (BrokenPipeError, ValueError):
            pass
        try:
            self.p.wait(10)
        except subprocess.TimeoutExpired:
            self.p.kill()
            self.p.wait()


class Window:
    def __init__(self, line):
        f = line.split(' ', 15)
        self.h = int(f[0])
        self.pid = int(f[1])
        self.cls = f[2]
        self.style = int(f[3], 16)
        self.exstyle = int(f[4], 16)
        self.owner = int(f[5])
        self.menu = f[6] == '1'
        self.rect = tuple(int(v) for v in f[7:11])
        self.client = tuple(int(v) for v in f[11:15])
        self.title = f[15] if len(f) > 15 else ''
        self.kids = None

    def name(self):
        if self.cls == 'GeneralWindow':
            return 'main'
        if self.cls == '#32768':
            return 'menu'
        return '%s "%s"' % (self.cls, self.title)


class Kid:
    def __init__(self, line):
        f = line.split(' ', 9)
        self.h = int(f[0])
        self.id = int(f[1])
        self.cls = f[2]
        self.style = int(f[3], 16)
        self.enabled = f[4] == '1'
        self.rect = tuple(int(v) for v in f[5:9])
        self.text = f[9] if len(f) > 9 else ''


def clip(rect, screen):
    l, t, r, b = rect
    return max(l, 0), max(t, 0), min(r, screen[0]), min(b, screen[1])


def meet(a, b):
    return max(a[0], b[0]), max(a[1], b[1]), min(a[2], b[2]), min(a[3], b[3])


def area(rect):
    l, t, r, b = rect
    return max(0, r - l) * max(0, b - t)


class Program:
    """One run of Vantorel.exe from the run folder, its output in a log file."""

    def __init__(self, run_dir, log_path):
        self.log_path = log_path
        self.log = open(log_path, 'ab')
        self.p = subprocess.Popen(['wine', 'Vantorel.exe'], cwd=run_dir, stdin=subprocess.DEVNULL,
                                  stdout=self.log, stderr=subprocess.STDOUT)
        self.start_offset = os.path.getsize(log_path)
        self.pid = None          # the Windows process id, from its main window
        self.main = None

    def alive(self):
        return self.p.poll() is None

    def demand(self):
        """Seconds each thread of the process has so far run and waited ready to run, by thread
        id: what the scheduler keeps of it (/proc/PID/task/TID/schedstat). The processor time
        alone is what a busy machine let the program have, not what it asked for: a spinning
        thread got half a core beside a busy loop on each of two."""
        try:
            tids = os.listdir('/proc/%d/task' % self.p.pid)
        except OSError:
            return None
        seen = {}
        for tid in tids:
            try:
                with open('/proc/%d/task/%s/schedstat' % (self.p.pid, tid)) as f:
                    ran, waited = f.read().split()[:2]
                seen[tid] = (int(ran) + int(waited)) / 1e9
            except (OSError, ValueError):
                pass
        return seen

    def output(self):
        self.log.flush()
        with open(self.log_path, 'rb') as f:
            f.seek(self.start_offset)
            return f.read().decode('utf-8', 'replace')

    def crash_report(self):
        for line in self.output().splitlines():
            if CRASH.search(line):
                return line.strip()
        return None

    def kill(self):
        if self.alive():
            self.p.kill()
        self.p.wait()
        self.log.close()


class Monkey:
    def __init__(self, args):
        self.args = args
        self.rng = random.Random(args.seed)
        self.events = collections.deque(maxlen=50)
        self.counts = collections.Counter()
        self.windows_seen = collections.Counter()
        self.restarts = 0
        self.n = 0
        self.offscreen = {}
        self.quiet = []
        self.program = None
        self.probe = Probe(args.probe)
        os.makedirs(args.artifacts, exist_ok=True)
        self.log_path = os.path.join(args.artifacts, 'program.log')
        open(self.log_path, 'wb').close()
        screen = [int(v) for v in self.probe.ask('screen')[0].split()]
        self.screen = (screen[0], screen[1])
        self.cy_caption, self.cy_menu = screen[2], screen[3]
        self.desk_x, self.desk_y = self.desktop_origin()

    # ---- the desktop and the program ----

    @staticmethod
    def desktop_origin():
        deadline = time.time() + 10
        while True:
            out = subprocess.run(['xdotool', 'search', '--name', 'Wine desktop'], capture_output=True, text=True)
            ids = out.stdout.split()
            if ids:
                break
            if time.time() >= deadline:
                raise Fault('no Wine desktop window')
            time.sleep(0.2)
        geo = subprocess.run(['xdotool', 'getwindowgeometry', '--shell', ids[0]], capture_output=True,
                             text=True).stdout
        d = dict(line.split('=', 1) for line in geo.split() if '=' in line)
        return int(d['X']), int(d['Y'])

    def start(self):
        self.program = Program(self.args.run_dir, self.log_path)
        deadline = time.time() + 30
        while time.time() < deadline:
            for w in self.top(all_programs=True):
                if w.cls == 'GeneralWindow':
                    self.program.pid = w.pid
                    self.program.main = w.h
                    self.offscreen.clear()
                    return
            if not self.program.alive():
                break
            time.sleep(0.05)
        raise Fault('the main window did not appear')

    def top(self, all_programs=False):
        wins = [Window(line) for line in self.probe.ask('top')]
        if not all_programs:
            wins = [w for w in wins if w.pid == self.program.pid]
        return [w for w in wins if w.cls not in UNTARGETED and area(w.rect) > 0]

    def kids(self, w):
        """Its controls, each cut to the part that shows inside the window and on the screen;
        a minimised window shows none."""
        if w.kids is None:
            w.kids = []
            if not w.style & WS_MINIMIZE:
                for k in (Kid(line) for line in self.probe.ask('kids %d' % w.h)):
                    k.rect = clip(meet(k.rect, w.rect), self.screen)
                    if area(k.rect) > 4:
                        w.kids.append(k)
        return w.kids

    def is_box(self, w):
        """A message box: a dialog of buttons and statics, one of them its icon."""
        if w.cls != '#32770':
            return False
        kids = self.kids(w)
        buttons = [k for k in kids if k.cls.lower() == 'button']
        icon = [k for k in kids if k.cls.lower() == 'static' and k.style & 0x1F == 3]
        return 1 <= len(buttons) <= 3 and len(icon) == 1 and all(
            k.cls.lower() in ('button', 'static') for k in kids)

    # ---- input ----

    def xdo(self, *cmd):
        try:
            subprocess.run(['xdotool'] + [str(c) for c in cmd], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=30)
        except subprocess.TimeoutExpired:
            raise Fault('xdotool did not finish: %s' % ' '.join(str(c) for c in cmd))

    def at(self, x, y):
        return ['mousemove', self.desk_x + x, self.desk_y + y]

    def point_in(self, rect, margin=2):
        l, t, r, b = clip(rect, self.screen)
        if r - l <= 2 * margin or b - t <= 2 * margin:
            margin = 0
        if r <= l or b <= t:
            return None
        return self.rng.randrange(l + margin, max(l + margin + 1, r - margin)), \
            self.rng.randrange(t + margin, max(t + margin + 1, b - margin))

    def caption_band(self, w):
        if w.style & WS_MINIMIZE:
            return w.rect
        if w.style & WS_CAPTION != WS_CAPTION or w.cls == '#32768':
            return None
        frame = max(0, w.client[0] - w.rect[0])
        top = w.rect[1] + frame
        return w.rect[0] + frame, top, w.rect[2] - frame, top + self.cy_caption

    def menu_band(self, w):
        if not w.menu or w.style & WS_MINIMIZE:
            return None
        frame = max(0, w.client[0] - w.rect[0])
        return w.rect[0] + frame, w.client[1] - self.cy_menu, w.rect[2] - frame, w.client[1]

    def aim(self, w):
        """A point in window w where a user would click, and what lies there."""
        kids = [k for k in self.kids(w) if k.enabled] if w.cls != '#32768' else []
        regions = [('client', 25), ('frame', 5)]
        if kids:
            regions.append(('child', 45))
        if self.caption_band(w):
            regions.append(('caption', 10))
        if self.menu_band(w):
            regions.append(('menubar', 12))
        where = weighted(self.rng, regions)
        if where == 'child':
            k = self.rng.choice(kids)
            p = self.point_in(k.rect)
            if p:
                return p, 'child %s %d "%s"' % (k.cls, k.id, k.text[:24])
            where = 'client'
        if where == 'caption':
            l, t, r, b = self.caption_band(w)
            part = self.rng.random()
            if part < 0.4:
                l = max(l, r - 60)          # the caption's buttons
            elif part < 0.55:
                r = min(r, l + 20)          # the system-menu icon
            p = self.point_in((l, t, r, b), 1)
            if p:
                return p, 'caption'
            where = 'client'
        if where == 'menubar':
            l, t, r, b = self.menu_band(w)
            p = self.point_in((l, t, min(r, l + 260), b), 1)
            if p:
                return p, 'menu bar'
            where = 'client'
        if w.style & WS_MINIMIZE:
            where = 'frame'
        if where == 'client' and w.cls == 'GeneralWindow' and self.rng.random() < 0.3:
            # the icon column at x 300 of the client area, where the icons start
            l, t = w.client[0] + 294, w.client[1]
            p = self.point_in((l, t, l + 44, t + 212), 0)
            if p:
                return p, 'icon column'
        if where == 'client':
            p = self.point_in(meet(w.client, w.rect))
            if p:
                return p, 'client'
        p = self.point_in(w.rect, 0)
        return (p, 'frame') if p else (None, '')

    def pick_window(self, wins):
        targets = [w for w in wins if w.cls != '#32768'] or wins
        if self.rng.random() < 0.85 or len(targets) == 1:
            return wins[0]
        return self.rng.choice(targets)

    # ---- events ----

    def note(self, text, event=True):
        if event:
            self.n += 1
            self.events.append('#%d %s' % (self.n, text))
        else:
            self.events.append('   %s' % text)

    def event(self, wins):
        top = wins[0]
        if self.is_box(top) and self.rng.random() < 0.85:
            return self.answer(top)
        kind = weighted(self.rng, KINDS)
        if kind == 'key':
            return self.key(top)
        w = self.pick_window(wins)
        if kind == 'menu':
            return self.menu_choice(w, wins)
        p, what = self.aim(w)
        if not p:
            return self.key(top)
        x, y = p
        self.windows_seen[w.name()] += 1
        desc = '%s %s at %d,%d (%s)' % (kind, w.name(), x, y, what)
        if kind == 'click':
            self.xdo(*self.at(x, y), 'mousedown', 1, 'mouseup', 1)
        elif kind == 'dblclick':
            self.xdo(*self.at(x, y), 'mousedown', 1, 'mouseup', 1, 'sleep', 0.06, 'mousedown', 1, 'mouseup', 1)
        elif kind == 'rclick':
            self.xdo(*self.at(x, y), 'mousedown', 3, 'mouseup', 3)
        elif kind == 'wheel':
            button = self.rng.choice((4, 5))
            turns = self.rng.randint(1, 3)
            self.xdo(*self.at(x, y), *(['mousedown', button, 'mouseup', button] * turns))
            desc += ' %s x%d' % ('up' if button == 4 else 'down', turns)
        elif kind == 'drag':
            to_w = w if self.rng.random() < 0.7 else self.rng.choice(wins)
            q = self.point_in(to_w.rect, 0) or p
            steps = []
            for s in range(1, 7):
                steps += self.at(x + (q[0] - x) * s // 6, y + (q[1] - y) * s // 6) + ['sleep', 0.02]
            self.xdo(*self.at(x, y), 'mousedown', 1, *steps, 'mouseup', 1)
            desc += ' to %d,%d (%s)' % (q[0], q[1], to_w.name())
        self.counts[kind] += 1
        self.note(desc)

    def key(self, top):
        keys = KEYS + ([('alt+F4', 4)] if top.cls == '#32770' else [])
        k = weighted(self.rng, keys)
        self.xdo('key', '--delay', 10, k)
        self.counts['key'] += 1
        self.windows_seen[top.name()] += 1
        self.note('key %s on %s' % (k, top.name()))

    def answer(self, box):
        """As a user answers a box: its button, Enter, Space or Esc."""
        how = weighted(self.rng, [('button', 4), ('Return', 3), ('space', 1), ('Escape', 2)])
        text = ' / '.join(k.text for k in self.kids(box) if k.cls.lower() == 'static' and k.text)
        if how == 'button':
            b = self.rng.choice([k for k in self.kids(box) if k.cls.lower() == 'button'])
            x, y = self.point_in(b.rect) or ((b.rect[0] + b.rect[2]) // 2, (b.rect[1] + b.rect[3]) // 2)
            self.xdo(*self.at(x, y), 'mousedown', 1, 'mouseup', 1)
        else:
            self.xdo('key', '--delay', 10, how)
        self.counts['box answered'] += 1
        self.windows_seen['box "%s"' % box.title] += 1
        self.note('answer box "%s" (%s) with %s' % (box.title, text[:60], how))

    def menu_choice(self, w, wins):
        """Opens a menu of the bar with the mouse and chooses an item of it, going into sub-menus."""
        band = self.menu_band(w)
        p = band and self.point_in((band[0], band[1], min(band[2], band[0] + 260), band[3]), 1)
        if p:
            seen = set(m.h for m in wins if m.cls == '#32768')
            self.xdo(*self.at(*p), 'mousedown', 1, 'mouseup', 1)
            path = ['%s bar at %d,%d' % (w.name(), p[0], p[1])]
        elif wins[0].cls == '#32768':
            # a menu is open already (a context or system menu): choose in it
            seen = set()
            path = []
        else:
            p, what = self.aim(w)
            if p:
                self.xdo(*self.at(*p), 'mousedown', 1, 'mouseup', 1)
                self.counts['click'] += 1
                self.windows_seen[w.name()] += 1
                self.note('click %s at %d,%d (%s)' % (w.name(), p[0], p[1], what))
            return
        known = set(x.h for x in wins)
        clicked = None
        for depth in range(3):
            menu = self.wait_menu(seen, known, clicked, 0.5)
            if not menu:
                break
            seen.add(menu.h)
            known.add(menu.h)
            q = self.point_in(menu.rect, 3)
            if not q:
                break
            self.xdo(*self.at(*q), 'mousedown', 1, 'mouseup', 1)
            clicked = menu.h
            path.append('item at %d,%d' % q)
        self.counts['menu'] += 1
        self.windows_seen[w.name()] += 1
        self.note('menu ' + ', '.join(path))

    def wait_menu(self, seen, known, clicked, seconds):
        """The menu the last click opened; None once it chose an item (the clicked menu closed),
        opened another window, or nothing came of it in time."""
        deadline = time.time() + seconds
        while True:
            wins = self.top()
            handles = set(m.h for m in wins)
            for m in wins:
                if m.cls == '#32768' and m.h not in seen:
                    return m
            if (clicked and clicked not in handles) or handles - known:
                return None
            if time.time() >= deadline:
                return None
            time.sleep(0.02)

    # ---- what a fault looks like ----

    def check(self):
        """After every event: the program's end, crash report, answer to WM_NULL, windows on the screen."""
        prog = self.program
        report = prog.crash_report()
        if report:
            # the debugger writes its backtrace, then the process ends
            deadline = time.time() + 10
            while prog.alive() and time.time() < deadline:
                time.sleep(0.1)
            raise Fault('crash: ' + report)
        if not prog.alive():
            rc = prog.p.returncode
            if rc != 0:
                raise Fault('the program ended with exit code %d' % rc)
            self.note('the program ended normally: started again', event=False)
            prog.kill()
            self.restarts += 1
            self.start()
            return
        answer = self.probe.ask('null %d %d' % (prog.main, HANG_MS))[0]
        if answer.startswith('hung'):
            if prog.alive():
                raise Fault('hang: the main window did not answer within %d ms' % HANG_MS)
        elif answer == 'gone':
            # closing: its end shows at the next check
            deadline = time.time() + 30
            while prog.alive() and time.time() < deadline:
                time.sleep(0.05)
            if prog.alive():
                raise Fault('the main window is gone but the program runs on')
            return self.check()
        now = time.time()
        wins = self.top()
        visible = set()
        for w in wins:
            if w.cls == '#32768':
                continue
            if area(clip(w.rect, self.screen)) >= 16:
                visible.add(w.h)
            else:
                first = self.offscreen.setdefault(w.h, now)
                if now - first >= OFFSCREEN_S:
                    raise Fault('window %s has been off the screen for %.1f s, at %s' %
                                (w.name(), now - first, w.rect))
        for h in list(self.offscreen):
            if h in visible or h not in [w.h for w in wins]:
                del self.offscreen[h]

    def idle_check(self):
        """Nobody touches the program for a moment: what it asks of the processor must fall to
        almost nothing. Its windows' threads answer first: they have taken every event."""
        shares = []
        for w in self.top():
            self.probe.ask('null %d %d' % (w.h, HANG_MS))
        for _ in range(QUIET_TRIES):
            d0, t0 = self.program.demand(), time.monotonic()
            time.sleep(1.0)
            d1, t1 = self.program.demand(), time.monotonic()
            if d0 is None or d1 is None or not self.program.alive():
                return
            # a thread that ended in between is not counted: it does not spin
            share = max([(v - d0.get(tid, 0.0)) / (t1 - t0) for tid, v in d1.items()] or [0.0])
            shares.append(share)
            if share <= IDLE_SHARE:
                break
        self.counts['quiet checks'] += 1
        self.quiet.append(shares)
        if shares[-1] > IDLE_SHARE:
            raise Fault('runaway processor use: a thread of the program asked for %s of a core in %d quiet '
                        'seconds in a row' % (', '.join('%.0f %%' % (100 * v) for v in shares), len(shares)))

    def screenshot(self, name):
        path = os.path.join(self.args.artifacts, name + '.png')
        subprocess.run(['import', '-window', 'root', '-crop', '%dx%d+%d+%d' % (self.screen[0], self.screen[1],
                        self.desk_x, self.desk_y), '+repage', path],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return path

    # ---- the end ----

    def close_down(self):
        """Closes what is open the ways a user would, then the program with Alt+X: it must end with 0."""
        # the short run's 130 s, its last quiet check and this stay within the suite's 180 s for
        # it, so that a program that will not close is the monkey's verdict, not a time-out
        deadline = time.time() + 30
        while self.program.alive() and time.time() < deadline:
            wins = self.top()
            if not wins:
                time.sleep(0.1)
                continue
            top = wins[0]
            if top.cls == '#32768':
                self.xdo('key', 'Escape')
            elif self.is_box(top):
                self.xdo('key', 'Return')
            elif top.cls == '#32770':
                self.xdo('key', 'alt+F4')
            elif top.style & WS_MINIMIZE:
                # a minimised window takes no keys: its close box, at the right end of its bar
                l, t, r, b = top.rect
                self.xdo(*self.at(r - 10, (t + b) // 2), 'mousedown', 1, 'mouseup', 1)
            else:
                self.xdo('key', 'alt+x')
            time.sleep(0.3)
        if self.program.alive():
            raise Fault('the program did not end when closed at the end of the run')
        report = self.program.crash_report()
        if report:
            raise Fault('crash: ' + report)
        if self.program.p.returncode != 0:
            raise Fault('the program ended with exit code %d' % self.program.p.returncode)

    def run(self):
        print('monkey: seed %d, %d events' % (self.args.seed, self.args.events), flush=True)
        began = time.time()
        self.start()
        stopped_early = False
        next_report = 1000
        next_quiet = self.args.quiet_every
        while self.n < self.args.events:
            if time.time() - began > self.args.time_limit:
                stopped_early = True
                break
            wins = self.top()
            if wins:
                self.event(wins)
            time.sleep(self.args.pace)
            self.check()
            if self.n >= next_quiet:
                next_quiet += self.args.quiet_every
                self.idle_check()
                self.check()
            if self.n >= next_report:
                next_report += 1000
                print('monkey: %d events, %d restarts, %.0f s' % (self.n, self.restarts, time.time() - began),
                      flush=True)
        self.idle_check()
        self.screenshot('last')
        self.close_down()
        took = time.time() - began
        print('monkey: %d events in %.0f s, seed %d%s' % (self.n, took, self.args.seed,
              ' (stopped at the time limit)' if stopped_early else ''))
        print('monkey: ' + ', '.join('%d %s' % (self.counts[k], k) for k in
              ('click', 'key', 'drag', 'dblclick', 'rclick', 'wheel', 'menu', 'box answered')))
        print('monkey: %d restarts after normal exits; %d quiet checks, what its busiest thread asked of a core '
              'in their seconds: %s' % (self.restarts, self.counts['quiet checks'],
                                     '; '.join(', '.join('%.0f %%' % (100 * v) for v in q) for q in self.quiet)))
        print('monkey: events by window: ' + ', '.join('%s %d' % (k, v) for k, v in self.windows_seen.most_common()))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--events', type=int, default=1000)
    ap.add_argument('--seed', type=int, default=None, help='a fresh one when not given')
    ap.add_argument('--time-limit', type=float, default=1e9, help='seconds; stops the run early, not a fault')
    ap.add_argument('--pace', type=float, default=0.03, help='seconds between events')
    ap.add_argument('--quiet-every', type=int, default=200, help='events between checks of quiet processor use')
    ap.add_argument('--run-dir', required=True)
    ap.add_argument('--probe', required=True)
    ap.add_argument('--artifacts', required=True)
    args = ap.parse_args()
    if args.seed is None:
        args.seed = int.from_bytes(os.urandom(4), 'little')
    m = None
    try:
        m = Monkey(args)
        m.run()
        return 0
    except Fault as f:
        print('monkey: FAILED: %s' % f)
        print('monkey: seed %d, at event %d; to repeat: VANTOREL_SOAK_SEED=%d VANTOREL_SOAK_EVENTS=%d '
              'bash scripts/soak.sh monkey' % (args.seed, m.n if m else 0, args.seed, args.events))
        if m:
            print('monkey: the last %d events:' % len(m.events))
            for e in m.events:
                print('  ' + e)
            print('monkey: screenshot ' + m.screenshot('failure'))
            if m.program:
                for line in m.program.output().splitlines()[-60:]:
                    print('[Vantorel] ' + line)
        return 1
    finally:
        if m:
            if m.program:
                m.program.kill()
            m.probe.close()


if __name__ == '__main__':
    sys.exit(main())
