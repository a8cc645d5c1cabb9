#!/usr/bin/env python3
"""Soak: plays whole contests through the headless driver with random taps, props at random moments
and random frame lengths, and checks after every frame that the board is never stuck behind its
input mask and, after every contest, that the saved game opens again.

Usage: tools/soak.py [--contests N] [--jobs J] [--seed S] [--binary build/debug/frostpop] [--keep]
Run it on the sanitizer build (the default binary): a sanitizer report ends the game, and the soak
counts it as a failure with the report's first lines. With --keep, a failed contest leaves its log,
its saved game from before and after, and the script of every command sent, which replays it:
  frostpop --headless --data-dir <copy of save-before-N> --seed S --script contest-N.script
"""

import argparse
import collections
import json
import os
import random
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WIDTH, HEIGHT = 720, 1280
PROPS = ("btn_rainbow", "btn_drill", "btn_rearrange")

# Frame lengths in seconds: mostly ordinary frames, some hitches, some tiny and zero-length frames.
FRAME_LENGTHS = [(1 / 60, 50), (1 / 30, 15), (0.001, 8), (0.0, 4), (0.1, 10), (0.25, 6), (0.5, 4), (1.0, 3)]


class Failure(Exception):
    pass


class Game:
    """One run of the game binary, spoken to one command and one JSON answer at a time."""

    def __init__(self, binary, data_dir, seed, log_path):
        self.log = open(log_path, "w")
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        env.setdefault("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=1")
        env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
        self.proc = subprocess.Popen(
            [binary, "--headless", "--script", "-", "--data-dir", data_dir, "--seed", str(seed),
             "--size", f"{WIDTH}x{HEIGHT}"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.log, text=True, bufsize=1, env=env)
        self.log_path = log_path
        self.time = 0.0  # game time, as the driver reports it
        self.history = []  # the last commands that change the game, for a failure's report
        self.script = []  # every command, to replay a failed contest with --script

    def do(self, command):
        self.script.append(command)
        if not command.startswith(("find ", "screens", "board")):
            self.history.append(command)
            del self.history[:-50]
        try:
            self.proc.stdin.write(command + "\n")
            self.proc.stdin.flush()
            line = self.proc.stdout.readline()
        except BrokenPipeError:
            line = ""
        if not line:
            self.proc.wait(timeout=30)
            raise Failure(f"the game stopped (exit {self.proc.returncode}) at '{command}':\n{self.report()}")
        answer = json.loads(line)
        if "time" in answer:
            self.time = answer["time"]
        return answer

    def ok(self, command):
        answer = self.do(command)
        if not answer.get("ok"):
            raise Failure(f"'{command}' failed: {json.dumps(answer)[:300]}")
        return answer

    def step(self, frames=1, dt=1 / 60):
        return self.ok(f"step {frames} {dt:.6f}")

    def active(self, path):
        answer = self.do("find " + path)
        return answer.get("ok") and answer["object"].get("activeInHierarchy", False)

    def interactable(self, path):
        answer = self.do("find " + path)
        return answer.get("ok") and answer["object"].get("activeInHierarchy") and answer["object"].get(
            "interactable", False)

    def screens(self):
        return self.ok("screens")

    def top(self):
        return self.screens().get("top")

    def click(self, path):
        return self.ok("click " + path)

    def tap_px(self, px, py):
        """A tap at a point in pixels of the surface (origin top-left), through the real input routing."""
        scale = 2560.0 / HEIGHT
        return self.ok(f"tap {px * scale:.2f} {(HEIGHT - py) * scale:.2f}")

    def report(self):
        self.log.flush()
        with open(self.log_path) as f:
            lines = [l.rstrip() for l in f if l.strip()]
        return "\n".join(lines[:25]) or "(nothing on standard error)"

    def close(self):
        if self.proc.poll() is None:
            try:
                self.proc.stdin.write("quit\n")
                self.proc.stdin.close()
            except BrokenPipeError:
                pass
            try:
                self.proc.wait(timeout=60)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.log.close()
        return self.proc.returncode


def settled(game, screen):
    sc = game.screens()
    if sc.get("top") != screen or sc.get("pending") is not None:
        return False
    shown = set(sc["ui"].values())
    return all(state == "inactive" or name in shown for name, state in sc["loaded"].items())


def await_screen(game, screen, max_frames=400):
    for _ in range(0, max_frames, 2):
        if settled(game, screen):
            return
        game.step(2, 0.05)
    if not settled(game, screen):
        raise Failure(f"'{screen}' never came up; top is {game.top()}")


def enter_contest(game, rng):
    """From start-up to the contest's board: the avatar choice and how-to-play screen on a first start."""
    for _ in range(200):
        if settled(game, "SelectHead") or settled(game, "Launch"):
            break
        game.step(2, 0.05)
    if settled(game, "SelectHead"):
        game.click(f"SelectHead/img_panel/heads/head ({rng.randint(1, 4)})")
    await_screen(game, "Launch")
    game.click("Launch/btn_goMain")
    await_screen(game, "Main")
    game.click("Main/menu/btn_pvp")
    for _ in range(200):
        top = game.top()
        if top in ("Map", "HowToPlay"):
            break
        game.step(2, 0.05)
    if game.top() == "HowToPlay":
        for _ in range(80):
            if game.interactable("HowToPlay/btn_ok"):
                break
            game.step(1, 0.25)
        game.click("HowToPlay/btn_ok")
    await_screen(game, "Map")


def groups_of(board):
    """The blocks at rest, and the groups a tap would clear (two or more of a colour, rainbow joining any),
    largest first."""
    cells = {}
    for s in board.get("slots", []):
        if s.get("exists") and s.get("active") and s.get("state") in ("empty", "full"):  # both are a block at rest
            cells[(s["x"], s["y"])] = s
    joins = lambda a, b: a["color"] == b["color"] or "rainbow" in (a["color"], b["color"])
    seen, groups = set(), []
    for start, first in cells.items():
        if start in seen:
            continue
        seen.add(start)
        group, todo = [], [start]
        while todo:
            x, y = todo.pop()
            group.append(cells[(x, y)])
            for n in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                if n in cells and n not in seen and joins(cells[n], first) and joins(cells[n], cells[(x, y)]):
                    seen.add(n)
                    todo.append(n)
        if len(group) >= 2:
            groups.append(group)
    groups.sort(key=len, reverse=True)
    return list(cells.values()), groups


class Contest:
    def __init__(self, game, rng, max_mask_seconds, stats):
        self.game = game
        self.rng = rng
        self.max_mask = max_mask_seconds
        self.stats = stats
        self.mask_since = None
        self.board = None
        self.pending_prop = None  # a prop's dialog is open, confirm it at a random later frame
        self.settling = False  # the board was last seen in its settlement
        self.level = 0  # the highest board reached

    def check_mask(self):
        """The board may hold its mask up for a removal, a fall or the settlement, never for ever."""
        g = self.game
        if not g.active("Map/img_mask") or g.top() != "Map":
            self.mask_since = None
            self.settling = False
            return
        if not self.settling and self.rng.random() < 0.3:
            # Now and then, whether the board has begun its settlement: props are tried in it too.
            self.settling = bool(g.ok("board").get("isSettlement"))
        if self.mask_since is None:
            self.mask_since = g.time
            return
        held = g.time - self.mask_since
        self.stats["longest_mask"] = max(self.stats["longest_mask"], int(held * 1000))
        if held <= self.max_mask:
            return
        board = g.ok("board")
        # A removal takes 0.1 s per block after the first (a rainbow row can chain most of the board), and
        # the next-level sequence 0.2 s per block left, then 0.6 s: a full board's worth of each is allowed.
        slots = len(board.get("slots", []))
        limit = self.max_mask + 0.1 * slots + (0.2 * slots + 0.6 if board.get("isSettlement") else 0)
        if held > limit:
            # Slow or stuck: ordinary frames for up to a minute more tell them apart.
            for _ in range(3600):
                g.step(1, 1 / 60)
                if not g.active("Map/img_mask"):
                    break
            after = (f"it came down {g.time - self.mask_since:.1f} s after it rose" if not g.active("Map/img_mask")
                     else f"still up {g.time - self.mask_since:.1f} s after it rose")
            raise Failure(
                f"the board has been behind its mask for {held:.1f} s of game time (limit {limit:.1f} s); "
                f"board: mask={board.get('mask')} removing={board.get('removing')} atRest={board.get('atRest')} "
                f"settlement={board.get('isSettlement')} motion={board.get('motion')}; {after}; "
                f"last commands: {' | '.join(g.history[-12:])}")

    def frame(self):
        dt = self.rng.choices([d for d, _ in FRAME_LENGTHS], [w for _, w in FRAME_LENGTHS])[0]
        self.game.step(1, dt)
        self.stats["frames"] += 1
        self.check_mask()

    def tap_block(self):
        if self.board is None or self.rng.random() < 0.3:
            self.board = self.game.ok("board")
            self.level = max(self.level, self.board.get("curLevel", 0))
        blocks, groups = groups_of(self.board)
        # Mostly the largest group, as a player would, so contests get past their first boards; then any
        # group, and now and then a lone block (a tap that clears nothing).
        r = self.rng.random()
        pool = groups[0] if groups and r < 0.7 else [b for g in groups for b in g] if groups and r < 0.9 else blocks
        if not pool:
            return
        s = self.rng.choice(pool)
        # The slot's centre as last read: during a fall the block may have moved on, which is the point.
        self.game.tap_px(s["screen"][0] + self.rng.uniform(-20, 20), s["screen"][1] + self.rng.uniform(-20, 20))
        self.board = None
        self.stats["taps"] += 1

    def use_prop(self):
        prop = self.rng.choice(PROPS)
        path = "Map/img_props/" + prop
        if self.game.interactable(path):
            self.game.click(path)
            self.pending_prop = prop

    def answer_prop(self):
        """Confirms the prop's dialog, or now and then goes back, once its button takes a click."""
        g = self.game
        if g.top() != "DiagSelection":
            return
        confirm = self.rng.random() < 0.85
        button = "DiagSelection/img_box/" + ("btn_yes" if confirm else "btn_no")
        if not g.interactable(button):
            return
        if confirm:
            # The moment the prop takes effect: the board at rest, or in a removal, a fall or its settlement.
            b = g.ok("board")
            phase = ("settlement" if b.get("isSettlement") else "removal" if b.get("removing") else
                     "fall" if not b.get("atRest", True) else "rest")
            self.stats["props_during_" + phase] += 1
        g.click(button)
        if confirm and self.pending_prop:
            self.stats["props"] += 1
            self.stats["props_" + self.pending_prop.split("_", 1)[1]] += 1
        else:
            self.stats["declined_props"] += 1
        self.pending_prop = None

    def play(self, max_frames):
        """Until the contest is won or lost; returns "win" or "defeat"."""
        g = self.game
        for _ in range(max_frames):
            top = g.top()
            if top in ("Win", "Defeat"):
                self.stats["boards_passed"] += self.level
                self.stats["best_board"] = max(self.stats["best_board"], self.level)
                return "win" if top == "Win" else "defeat"
            if top == "Revive" and settled(g, "Revive"):
                button = "Revive/btn_yes" if g.interactable("Revive/btn_yes") and self.rng.random() < 0.7 else "Revive/btn_no"
                g.click(button)
                self.stats["revives" if button.endswith("yes") else "declined"] += 1
            elif top == "DiagSelection" and self.rng.random() < (0.6 if self.settling else 0.3):
                self.answer_prop()
            elif top == "Map":
                r = self.rng.random()
                if r < 0.35:
                    self.tap_block()
                elif r < (0.6 if self.settling else 0.38):
                    self.use_prop()
            self.frame()
        b = g.ok("board")
        raise Failure(f"the contest did not end in {max_frames} frames; screens: {json.dumps(g.screens())[:400]}; "
                      f"board: board={b.get('board')} level={b.get('curLevel')} mask={b.get('mask')} "
                      f"removing={b.get('removing')} atRest={b.get('atRest')} settlement={b.get('isSettlement')} "
                      f"blocks={sum(1 for s in b.get('slots', []) if s.get('exists'))}; "
                      f"last commands: {' | '.join(g.history[-8:])}")


def check_store(binary, data_dir, seed, log_path):
    """The saved game opens again: SQLite finds it whole, and the game reads its record without setting it aside."""
    path = os.path.join(data_dir, "store.db")
    db = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
    verdict = db.execute("PRAGMA integrity_check").fetchone()[0]
    db.close()
    if verdict != "ok":
        raise Failure(f"store.db fails its integrity check: {verdict}")
    game = Game(binary, data_dir, seed, log_path)
    try:
        record = game.ok("kv userdata")
        json.loads(record["string"])
    finally:
        game.close()
    asides = [f for f in os.listdir(data_dir) if ".damaged-" in f]
    if asides:
        raise Failure(f"the store set files aside: {asides}\n{open(log_path).read()[:1500]}")
    with open(log_path) as f:
        errors = [l for l in f if "error" in l.lower()]
    if errors:
        raise Failure("reopening the saved game reported: " + "".join(errors[:5]))


def play_contests(args, numbers, work, player, stats, failures, lock):
    """One player's contests, one after another over the same saved game, as on a real phone."""
    data_dir = os.path.join(work, f"save-{player}")
    for n in numbers:
        seed = args.seed + n
        rng = random.Random(seed)
        contest_stats = collections.Counter()
        mine = []
        log = os.path.join(work, f"contest-{n}.log")
        before = os.path.join(work, f"save-before-{n}")
        if args.keep and os.path.isdir(data_dir):
            shutil.copytree(data_dir, before)
        game = Game(args.binary, data_dir, seed, log)
        result = "FAILED"
        try:
            enter_contest(game, rng)
            result = Contest(game, rng, args.max_mask_seconds, contest_stats).play(args.max_frames)
            contest_stats[result] += 1
            game.click("Win/btn_no" if result == "win" else "Defeat/btn_no")
            game.step(10, 0.05)
        except (Failure, json.JSONDecodeError, subprocess.TimeoutExpired) as e:
            mine.append(f"contest {n} (seed {seed}): {e}")
        code = game.close()
        if code not in (0, None) and not mine:
            mine.append(f"contest {n} (seed {seed}): the game exited with {code}:\n{game.report()}")
        try:
            check_store(args.binary, data_dir, seed, os.path.join(work, f"reopen-{n}.log"))
        except (Failure, sqlite3.Error, json.JSONDecodeError) as e:
            mine.append(f"contest {n} (seed {seed}): {e}")
        if mine:
            if args.keep:
                # What replays it: frostpop --headless --data-dir <copy of save-before-N> --seed S --script <script>
                shutil.copytree(data_dir, os.path.join(work, f"failed-save-{n}"))
                with open(os.path.join(work, f"contest-{n}.script"), "w") as f:
                    f.write("\n".join(game.script) + "\n")
            # A fresh save for the next contest, so one failure does not become all of them.
            shutil.rmtree(data_dir, ignore_errors=True)
        shutil.rmtree(before, ignore_errors=True) if not mine else None
        with lock:
            for k, v in contest_stats.items():
                stats[k] = max(stats[k], v) if k in ("best_board", "longest_mask") else stats[k] + v
            failures.extend(mine)
            print(f"soak: contest {n + 1}/{args.contests} seed {seed}: {'FAILED' if mine else result}", flush=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--contests", type=int, default=3)
    ap.add_argument("--jobs", type=int, default=1,
                    help="players at once, each with a saved game of its own and every JOBS-th contest")
    ap.add_argument("--binary", default=os.path.join(ROOT, "build/debug/frostpop"))
    ap.add_argument("--seed", type=int, default=int(time.time()) % 100000)
    ap.add_argument("--max-mask-seconds", type=float, default=5.0,
                    help="game time the board may stay behind its mask, besides a removal's and a settlement's")
    ap.add_argument("--max-frames", type=int, default=30000, help="frames a contest may take")
    ap.add_argument("--keep", action="store_true",
                    help="keep the logs, saves and a replayable script of failed contests")
    args = ap.parse_args()
    if not os.access(args.binary, os.X_OK):
        sys.exit(f"soak: no game binary at {args.binary} (build it, or pass --binary)")

    stats = collections.Counter()
    work = tempfile.mkdtemp(prefix="frostpop-soak-")
    started = time.monotonic()
    failures = []
    lock = threading.Lock()
    jobs = max(1, min(args.jobs, args.contests))
    threads = [threading.Thread(target=play_contests,
                                args=(args, range(j, args.contests, jobs), work, j, stats, failures, lock))
               for j in range(jobs)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()

    stats["failures"] = len(failures)
    elapsed = time.monotonic() - started
    for f in sorted(failures):
        print("soak: FAILURE " + f, file=sys.stderr)
    print(f"soak: {args.contests} contests, {stats['frames']} frames, {stats['taps']} taps, "
          f"{stats['props']} props (rainbow {stats['props_rainbow']}, hammer {stats['props_drill']}, "
          f"shuffle {stats['props_rearrange']}; at rest {stats['props_during_rest']}, in a removal "
          f"{stats['props_during_removal']}, a fall {stats['props_during_fall']}, the settlement "
          f"{stats['props_during_settlement']}), {stats['revives']} revives, "
          f"{stats['boards_passed']} boards passed (best: board {stats['best_board']}), "
          f"{stats['win']} won, {stats['defeat']} lost, longest mask {stats['longest_mask'] / 1000:.1f} s, "
          f"{stats['failures']} failures, {elapsed:.0f} s (seeds {args.seed}..{args.seed + args.contests - 1})")
    if failures and args.keep:
        print(f"soak: logs, saves and scripts kept in {work}")
    else:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
