#!/usr/bin/env python3
"""Draws the project's own face asset folder: the motion, expression and
pirouette scores, the two still bodies, the two turning sheets and the flat
"corvane.svg" picture. Pure standard library and fully deterministic: the same
run writes the same bytes.

    scripts/make-brand-assets.py [output folder]   (default: assets/brand)
"""

import json
import math
import os
import struct
import sys
import zlib

WORLD_TO_VIEW = 400.0          # view units (of 1000) per world unit
BODY_RX, BODY_RY = 0.98, 1.04  # the body's half extents in world units
MOTION_DURATION = 4.0
PIROUETTE_INTERVAL = 8.0
PIROUETTE_DURATION = 1.5
FPS = 60
FRAMES = 90
COLUMNS, ROWS, TILE = 10, 9, 48
BODY_SIDE = 256

PEARL = ((236, 236, 228), (196, 198, 190))
CHARCOAL = ((58, 62, 60), (24, 27, 26))


def png(width, height, rows):
    """A PNG of 8-bit RGBA rows (bytes of width * 4 each)."""
    raw = b"".join(b"\x00" + bytes(row) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def body_pixel(u, v, squeeze, colours):
    """Coverage and colour of the body at view coordinates u, v in -1..1 (y up).
    `squeeze` narrows the body as it turns edge-on."""
    rx = BODY_RX * WORLD_TO_VIEW / 500 * squeeze
    ry = BODY_RY * WORLD_TO_VIEW / 500
    # A soft superellipse: rounder than a box, fuller than an ellipse.
    d = (abs(u) / rx) ** 2.4 + (abs(v) / ry) ** 2.4
    if d > 1:
        return None
    top, bottom = colours
    shade = min(max((v / ry + 1) / 2 + 0.15 * (u / max(rx, 1e-6)) * -0.5, 0), 1)
    return tuple(round(bottom[i] + (top[i] - bottom[i]) * shade) for i in range(3))


def render(side, squeeze, colours, samples=3):
    rows = []
    for py in range(side):
        row = []
        for px in range(side):
            acc = [0, 0, 0]
            hits = 0
            for sy in range(samples):
                for sx in range(samples):
                    u = ((px + (sx + 0.5) / samples) / side) * 2 - 1
                    v = 1 - ((py + (sy + 0.5) / samples) / side) * 2
                    c = body_pixel(u, v, squeeze, colours)
                    if c:
                        hits += 1
                        for i in range(3):
                            acc[i] += c[i]
            if hits:
                row += [round(acc[i] / hits) for i in range(3)] + [round(255 * hits / samples ** 2)]
            else:
                row += [0, 0, 0, 0]
        rows.append(row)
    return rows


def frame_pose(f):
    yaw = 2 * math.pi * f / FRAMES
    facing = math.cos(yaw)
    return {
        "yaw": round(yaw, 6),
        "roll": round(0.06 * math.sin(yaw), 6),
        "pitch": 0,
        "lift": round(0.03 * math.sin(math.pi * f / FRAMES), 6),
        "scaleY": 1,
        "scaleXZ": 1,
        "eyeOpen": round(max(facing, 0.2), 6),
        "faceBlend": round(min(1, abs(math.sin(yaw))), 6),
        # Turned away, the tile shows the back: no eyes are drawn over it.
        "eyesBaked": facing < 0.15,
    }


def sheet(colours):
    side_w, side_h = COLUMNS * TILE, ROWS * TILE
    pixels = [[0] * (side_w * 4) for _ in range(side_h)]
    for f in range(FRAMES):
        yaw = 2 * math.pi * f / FRAMES
        squeeze = 0.62 + 0.38 * abs(math.cos(yaw))
        tile = render(TILE, squeeze, colours, samples=2)
        ox, oy = (f % COLUMNS) * TILE, (f // COLUMNS) * TILE
        for y in range(TILE):
            pixels[oy + y][ox * 4:(ox + TILE) * 4] = tile[y]
    return png(side_w, side_h, pixels)


def ellipse(rx, ry, count):
    return [[round(rx * math.cos(2 * math.pi * i / count), 6), round(ry * math.sin(2 * math.pi * i / count), 6)]
            for i in range(count)]


def motion_score():
    eye_w, eye_h = 0.15, 0.3
    rest = {"width": 1, "height": 1, "open": 1, "arch": 0, "bend": 0, "pinch": 0, "pinchY": 0, "angle": 0}
    glance = {
        "id": "glance",
        "duration": 1.6,
        "pair": {"x": [[0, 0], [0.5, 0.08], [1.1, 0.08], [1.6, 0]]},
        "left": {},
        "right": {},
        "timing": {"pair": {"x": [{"kind": "beta", "a": 2, "b": 3}, {"kind": "ease", "attack": 0.2, "release": 0.2},
                                  {"kind": "beta", "a": 3, "b": 2, "wait": 0.1}]},
                   "left": {}, "right": {}},
    }
    blink = {
        "id": "blink",
        "duration": 0.9,
        "pair": {"open": [[0, 1], [0.12, 0.05], [0.26, 1]]},
        "left": {"pinch": [[0, 0], [0.3, 0], [0.5, 0.4], [0.7, 0], [0.9, 0]], "pinchY": [[0, 0.2], [0.9, 0.2]]},
        "right": {"pinch": [[0, 0], [0.3, 0], [0.5, 0.4], [0.7, 0], [0.9, 0]], "pinchY": [[0, 0.2], [0.9, 0.2]]},
        "timing": {"pair": {}, "left": {}, "right": {}},
    }
    settle = {
        "id": "settle",
        "duration": 1.5,
        "pair": {"y": [[0, 0], [0.6, 0.03], [1.5, 0]]},
        "left": {"arch": [[0, 0], [0.7, 0.5], [1.5, 0]]},
        "right": {"arch": [[0, 0], [0.7, 0.5], [1.5, 0]]},
        "timing": {"pair": {}, "left": {}, "right": {}},
    }
    outline = [[round(2 * math.pi * i / 48, 6),
                round(1 / math.sqrt((math.cos(2 * math.pi * i / 48) / BODY_RX) ** 2 + (math.sin(2 * math.pi * i / 48) / BODY_RY) ** 2), 6)]
               for i in range(48)]
    return {
        "version": 2,
        "duration": MOTION_DURATION,
        "worldToView": WORLD_TO_VIEW,
        "eye": {"width": eye_w, "height": eye_h, "centerX": 0.24, "centerY": 0.1, "defaults": rest,
                "perimeter": ellipse(eye_w / 2, eye_h / 2, 28)},
        "motions": [glance, blink, settle],
        "rig": {"depth": 0.35, "outline": outline},
        "pirouette": {"interval": PIROUETTE_INTERVAL, "duration": PIROUETTE_DURATION},
    }


def expression_score():
    return {
        "version": 2,
        "duration": 2,
        "legacyDuration": MOTION_DURATION,
        "channels": {
            "left.open": [[0, 1], [0.8, 1], [1.0, 0.1], [1.2, 1]],
            "roundness": [[0, 0], [0.5, 0.6], [1.6, 0.6], [2, 0]],
            "y": [[0, 0], [0.5, -6], [1.5, -6], [2, 0]],
            "scaleX": [[0, 1], [0.5, 0.985], [2, 1]],
            "scaleY": [[0, 1], [0.5, 0.985], [2, 1]],
        },
    }


def atlas():
    return {
        "version": 1, "fps": FPS, "frameCount": FRAMES, "tileSize": TILE, "columns": COLUMNS, "rows": ROWS,
        "duration": PIROUETTE_DURATION, "worldToView": WORLD_TO_VIEW,
        "frames": [frame_pose(f) for f in range(FRAMES)],
    }


def corvane():
    rx, ry = 82, 88
    points = []
    for i in range(64):
        a = 2 * math.pi * i / 64
        c, s = math.cos(a), math.sin(a)
        # The same superellipse as the body, as a polygon.
        x = rx * math.copysign(abs(c) ** (2 / 2.4), c)
        y = ry * math.copysign(abs(s) ** (2 / 2.4), s)
        points.append(f"{100 + x:.2f},{100 - y:.2f}")
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="200" height="200" viewBox="0 0 200 200">'
            f'<polygon fill="#000" points="{" ".join(points)}"/></svg>\n')


def write(folder, name, data):
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data if isinstance(data, bytes) else data.encode())


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets", "brand")
    os.makedirs(folder, exist_ok=True)
    dump = lambda value: json.dumps(value, indent=1, sort_keys=True) + "\n"
    write(folder, "vesk-motion.json", dump(motion_score()))
    write(folder, "vesk-expression.json", dump(expression_score()))
    write(folder, "vesk-pirouette.json", dump(atlas()))
    write(folder, "vesk-body-3d.png", png(BODY_SIDE, BODY_SIDE, render(BODY_SIDE, 1, PEARL)))
    write(folder, "vesk-body-charcoal-3d.png", png(BODY_SIDE, BODY_SIDE, render(BODY_SIDE, 1, CHARCOAL)))
    write(folder, "vesk-pirouette-pearl.png", sheet(PEARL))
    write(folder, "vesk-pirouette-charcoal.png", sheet(CHARCOAL))
    write(folder, "corvane.svg", corvane())


if __name__ == "__main__":
    main()
