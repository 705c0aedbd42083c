// The desktop host's side of the app's tray icon: method calls and property reads on its
// StatusNotifierItem over the private session bus (through notewell-dbus-call), the item's
// signals (through dbus-monitor), and the tray images as the item must send them.
import { execFile, spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import readline from 'node:readline';
import zlib from 'node:zlib';
import { fakeDbusServiceBinary, repositoryRoot } from './environment.mjs';
import { endChild } from './processes.mjs';
import { waitFor } from './timing.mjs';

const dbusCallBinary =
  process.env.NOTEWELL_DBUS_CALL ??
  path.join(path.dirname(fakeDbusServiceBinary), 'notewell-dbus-call');

export const itemPath = '/StatusNotifierItem';
export const itemInterface = 'org.kde.StatusNotifierItem';
export const menuPath = '/MenuBar';

export class DbusError extends Error {
  constructor({ name, message }) {
    super(`${name}: ${message}`);
    this.name = 'DbusError';
    this.dbusName = name;
  }
}

// Resolves with the out arguments; rejects with DbusError when the call fails.
export function dbusCall(destination, objectPath, member, argsText) {
  const args = [destination, objectPath, member, ...(argsText ? [argsText] : [])];
  return new Promise((resolve, reject) => {
    execFile(dbusCallBinary, args, { timeout: 10_000 }, (error, stdout, stderr) => {
      let answer;
      try {
        answer = JSON.parse(stdout);
      } catch {
        reject(
          new Error(`notewell-dbus-call ${args.join(' ')}: ${error?.message ?? ''} ${stderr}`),
        );
        return;
      }
      if (answer.error) reject(new DbusError(answer.error));
      else resolve(answer.result);
    });
  });
}

function busCall(method, argsText) {
  return dbusCall(
    'org.freedesktop.DBus',
    '/org/freedesktop/DBus',
    `org.freedesktop.DBus.${method}`,
    argsText,
  );
}

export async function nameHasOwner(name) {
  const [owned] = await busCall('NameHasOwner', `('${name}',)`);
  return owned;
}

// Bus names of the items the process `pid` owns right now.
export async function itemNamesOf(pid) {
  const [names] = await busCall('ListNames');
  return names.filter((name) => name.startsWith(`${itemInterface}-${pid}-`));
}

export class TrayItem {
  constructor(busName) {
    this.busName = busName;
  }

  call(member, argsText) {
    const objectPath = member.startsWith('com.canonical.dbusmenu.') ? menuPath : itemPath;
    return dbusCall(this.busName, objectPath, member, argsText);
  }

  async property(name) {
    const [value] = await this.call(
      'org.freedesktop.DBus.Properties.Get',
      `('${itemInterface}', '${name}')`,
    );
    return value;
  }

  async properties() {
    const [all] = await this.call(
      'org.freedesktop.DBus.Properties.GetAll',
      `('${itemInterface}',)`,
    );
    return all;
  }

  activate(x, y) {
    return this.call(`${itemInterface}.Activate`, `(${x}, ${y})`);
  }

  contextMenu(x, y) {
    return this.call(`${itemInterface}.ContextMenu`, `(${x}, ${y})`);
  }

  // The menu as a dbusmenu host reads and drives it, at the object path the item's Menu
  // property names.
  menuCall(member, argsText) {
    return this.call(`com.canonical.dbusmenu.${member}`, argsText);
  }

  // [revision, [id, properties, children]] of the whole tree, as GNOME's host asks.
  menuLayout() {
    return this.menuCall('GetLayout', '(0, -1, @as [])');
  }

  menuEvent(id, eventId = 'clicked') {
    return this.menuCall('Event', `(${id}, '${eventId}', <0>, @u 0)`);
  }

  // Automation only: the entries of the menu ContextMenu popped up, and choosing one.
  async menuEntries() {
    const [entries] = await this.call('app.notewell.TrayMenuAutomation.MenuEntries');
    return entries;
  }

  chooseMenuEntry(id) {
    return this.call('app.notewell.TrayMenuAutomation.ChooseMenuEntry', `('${id}',)`);
  }
}

// Records the item signals on the bus: [{member, strings}], strings being the string
// arguments in order.
export async function recordItemSignals() {
  const child = spawn('dbus-monitor', [
    '--session',
    `type='signal',interface='${itemInterface}'`,
    "type='signal',sender='org.freedesktop.DBus',member='NameLost'",
  ]);
  const signals = [];
  let monitoring = false;
  readline.createInterface({ input: child.stdout }).on('line', (line) => {
    const member = /^signal .*member=(\w+)$/.exec(line)?.[1];
    if (member === 'NameLost') monitoring = true;
    else if (member) signals.push({ member, strings: [] });
    else if (signals.length) {
      const text = /^\s+string "(.*)"$/.exec(line)?.[1];
      if (text !== undefined) signals.at(-1).strings.push(text);
    }
  });
  // dbus-monitor tells itself it lost its name once it has become a monitor.
  await waitFor(() => monitoring, { what: 'dbus-monitor to start' }).catch(async (error) => {
    await endChild(child);
    throw error;
  });
  return { signals, stop: () => endChild(child) };
}

// The tray image icons/<name>.png as a StatusNotifierItem pixmap: [width, height, bytes]
// with A,R,G,B per pixel.
export function trayPixmap(name) {
  const { width, height, rgba } = decodePng(
    fs.readFileSync(path.join(repositoryRoot, 'icons', `${name}.png`)),
  );
  const argb = [];
  for (let i = 0; i < rgba.length; i += 4)
    argb.push(rgba[i + 3], rgba[i], rgba[i + 1], rgba[i + 2]);
  return [width, height, argb];
}

// 8-bit RGBA, non-interlaced PNG only (what icons/make_icons.py writes).
function decodePng(file) {
  let offset = 8;
  let header;
  const data = [];
  while (offset < file.length) {
    const length = file.readUInt32BE(offset);
    const type = file.toString('latin1', offset + 4, offset + 8);
    const body = file.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') header = body;
    if (type === 'IDAT') data.push(body);
    offset += 12 + length;
  }
  const width = header.readUInt32BE(0);
  const height = header.readUInt32BE(4);
  if (header[8] !== 8 || header[9] !== 6 || header[12] !== 0) {
    throw new Error('expected an 8-bit RGBA non-interlaced PNG');
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * 4;
  const rgba = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const left = x >= 4 ? rgba[y * stride + x - 4] : 0;
      const up = y > 0 ? rgba[(y - 1) * stride + x] : 0;
      const upLeft = x >= 4 && y > 0 ? rgba[(y - 1) * stride + x - 4] : 0;
      const predictor = [0, left, up, (left + up) >> 1, paeth(left, up, upLeft)][filter];
      rgba[y * stride + x] = (line[x] + predictor) & 0xff;
    }
  }
  return { width, height, rgba };
}

function paeth(a, b, c) {
  const p = a + b - c;
  const [pa, pb, pc] = [Math.abs(p - a), Math.abs(p - b), Math.abs(p - c)];
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}
