#!/usr/bin/env python3
"""Plays a contest headless for a stretch of game time, always taking the largest group (the
longest chains the board offers), and reports the peak of the mix and its samples at full scale,
as the headless sound device mixes them through the same master stage as the sound card.

    tools/scripts/mix_contest.py build/debug/frostpop --seconds 60 --seed 3 --wav /tmp/mix.wav

Volumes default to the loudest a player can set (1.0); --theme picks the music (day is the louder
piece). Prints one JSON line: seconds mixed, peak and full-scale samples of the output, the peak of
the voices' sum before the limiter, how long the limiter held the gain down, taps and the largest
group taken.
"""
import argparse
import json
import subprocess
import sys
import tempfile

COLOURS_RAINBOW = "rainbow"


class Game:
    def __init__(self, binary, seed, data_dir):
        self.p = subprocess.Popen(
            [binary, "--headless", "--script", "-", "--data-dir", data_dir, "--seed", str(seed), "--size", "720x1280"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)

    def do(self, line):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()
        while True:
            out = self.p.stdout.readline()
            if not out:
                sys.exit("the game stopped after: " + line)
            out = out.strip()
            if out.startswith("{"):
                return json.loads(out)

    def step(self, frames, dt=1 / 60):
        self.do(f"step {frames} {dt}")

    def top(self):
        t = self.do("screens").get("top")
        return t if isinstance(t, str) else ""

    def await_screen(self, name, frames=600):
        for _ in range(frames // 5):
            if self.top() == name:
                return True
            self.step(5)
        return False


def groups(slots):
    cells = {}
    for s in slots:
        if s.get("exists") and s.get("state") != "dead":
            cells[(s["x"], s["y"])] = s
    best, seen = None, set()
    for start, s in cells.items():
        if start in seen or s["color"] == COLOURS_RAINBOW:
            continue
        colour, todo, group = s["color"], [start], {start}
        while todo:
            x, y = todo.pop()
            for n in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                c = cells.get(n)
                if c and n not in group and c["color"] in (colour, COLOURS_RAINBOW):
                    group.add(n)
                    todo.append(n)
        seen |= {g for g in group if cells[g]["color"] == colour}
        if len(group) >= 2 and (best is None or len(group) > len(best[1])):
            best = (s, group)
    return best


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary")
    ap.add_argument("--seconds", type=float, default=60)
    ap.add_argument("--seed", type=int, default=3)
    ap.add_argument("--wav", default="")
    ap.add_argument("--bgm", type=float, default=1.0)
    ap.add_argument("--sfx", type=float, default=1.0)
    ap.add_argument("--theme", choices=("night", "day"), default="night")
    args = ap.parse_args()
    with tempfile.TemporaryDirectory() as data:
        # The volumes and the theme are read when the game starts: store them, then start again.
        g = Game(args.binary, args.seed, data)
        g.do("kv default 1")
        g.do(f"kv bgm {args.bgm}")
        g.do(f"kv sfx {args.sfx}")
        g.do("kv style " + ("1" if args.theme == "day" else "0"))
        g.do("quit")
        g.p.wait()
        g = Game(args.binary, args.seed, data)
        music = [s for s in g.do("sounds")["sounds"] if s["source"] == "bgm"]
        if not music or abs(music[0]["volume"] - args.bgm) > 1e-3:
            sys.exit(f"the music plays at {music[0]['volume'] if music else 'no'} volume, not {args.bgm}")
        g.await_screen("SelectHead")
        g.do("click SelectHead/img_panel/heads/head (2)")
        g.await_screen("Launch")
        g.do("click Launch/btn_goMain")
        g.await_screen("Main")
        g.do("click Main/menu/btn_pvp")
        g.await_screen("HowToPlay")
        for _ in range(40):
            f = g.do("find HowToPlay/btn_ok")
            if f.get("object", {}).get("interactable"):
                break
            g.step(15)
        g.do("click HowToPlay/btn_ok")
        g.await_screen("Map")
        if not g.do("mix start").get("ok"):
            sys.exit("this build cannot measure the mix")
        height, taps, biggest = 1280, 0, 0
        # The clock is the mix itself: clicks and taps step frames of their own.
        while g.do("mix")["seconds"] < args.seconds:
            top = g.top()
            if top in ("Revive", "Defeat"):
                g.do(f"click {top}/btn_yes")
                g.step(10)
                continue
            if top == "Win":
                break
            b = g.do("board")
            if not b.get("board") or b.get("mask", True) or b.get("removing", True) or not b.get("atRest", False):
                g.step(2)
                continue
            best = groups(b["slots"])
            if not best:
                g.step(2)
                continue
            s, group = best
            px, py = s["screen"]
            scale = 2560 / height
            r = g.do(f"tap {px * scale} {(height - py) * scale}")
            if "/Map/img_pvpMask/root_pvp/" in str(r.get("target", "")):
                taps += 1
                biggest = max(biggest, len(group))
            g.step(2)
        m = g.do("mix " + args.wav if args.wav else "mix")
        g.do("quit")
        report = {k: round(m[k], 5) if isinstance(m[k], float) else m[k]
                  for k in ("seconds", "peak", "peakDb", "fullScale", "sumPeak", "limitedSeconds", "minGainDb") if k in m}
        report.update(taps=taps, largestGroup=biggest)
        print(json.dumps(report))


if __name__ == "__main__":
    main()
