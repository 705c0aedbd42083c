# Grabs the X screen every INTERVAL seconds until a line "x y width height" arrives on stdin,
# then prints, as JSON, each frame's time and the most common colours in that rectangle.
# With "x y width height colours seconds" it goes on grabbing until a frame shows at least that
# many colours in the rectangle, or for at most that many seconds more.
# Needs python3-gi and gir1.2-gtk-3.0.
import json
import sys
import threading
import time

import gi

gi.require_version('Gdk', '3.0')
from gi.repository import Gdk  # noqa: E402

interval = float(sys.argv[1])
root = Gdk.get_default_root_window()
width, height = root.get_width(), root.get_height()
frames = []
stop = threading.Event()
area = []


def read_area():
    area.extend(int(value) for value in sys.stdin.readline().split())
    stop.set()


def grab():
    moment = time.monotonic()
    frames.append((moment - start, Gdk.pixbuf_get_from_window(root, 0, 0, width, height)))
    return moment


def summary(at, frame):
    x, y, w, h = area[:4]
    pixels = frame.get_pixels()
    stride, channels = frame.get_rowstride(), frame.get_n_channels()
    counts = {}
    for row in range(y, min(y + h, height), 4):
        for column in range(x, min(x + w, width), 4):
            offset = row * stride + column * channels
            colour = '#%02x%02x%02x' % tuple(pixels[offset:offset + 3])
            counts[colour] = counts.get(colour, 0) + 1
    total = sum(counts.values())
    common = sorted(counts.items(), key=lambda entry: -entry[1])[:3]
    return {'ms': round(at * 1000), 'colours': len(counts),
            'common': [[colour, round(count / total, 3)] for colour, count in common]}


threading.Thread(target=read_area, daemon=True).start()
start = time.monotonic()
print('ready', flush=True)
while not stop.is_set():
    moment = grab()
    stop.wait(max(0.0, interval - (time.monotonic() - moment)))

if len(area) == 6:
    wanted, deadline = area[4], time.monotonic() + area[5]
    while (not frames or summary(*frames[-1])['colours'] < wanted) and time.monotonic() < deadline:
        time.sleep(interval)
        grab()

print(json.dumps([summary(at, frame) for at, frame in frames]), flush=True)
