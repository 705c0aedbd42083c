# Grabs the X screen every INTERVAL seconds until a line "x y width height" arrives on stdin,
# then prints, as JSON, each frame's time and the most common colours in that rectangle.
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


threading.Thread(target=read_area, daemon=True).start()
start = time.monotonic()
print('ready', flush=True)
while not stop.is_set():
    moment = time.monotonic()
    frames.append((moment - start, Gdk.pixbuf_get_from_window(root, 0, 0, width, height)))
    stop.wait(max(0.0, interval - (time.monotonic() - moment)))

x, y, w, h = area
result = []
for at, frame in frames:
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
    result.append({'ms': round(at * 1000), 'colours': len(counts),
                   'common': [[colour, round(count / total, 3)] for colour, count in common]})
print(json.dumps(result), flush=True)
