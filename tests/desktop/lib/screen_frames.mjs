// What the X screen showed, frame by frame, while a test acted: `start()` grabs the whole
// screen every `intervalMs` until `stop(rect)`, which answers each frame's time and its most
// common colours inside `rect` ({ x, y, width, height }). With `untilColours`, `stop` first
// goes on grabbing until a frame shows that many colours in `rect` (at most `timeoutMs`).
import { spawn } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const script = path.join(path.dirname(fileURLToPath(import.meta.url)), 'screen_frames.py');
// Debian's interpreter, which has the GObject bindings (python3-gi), whatever else is on PATH.
const python = '/usr/bin/python3';

export async function startScreenFrames({ intervalMs = 50 } = {}) {
  const child = spawn(python, [script, String(intervalMs / 1000)], {
    stdio: ['pipe', 'pipe', 'inherit'],
  });
  let output = '';
  child.stdout.setEncoding('utf8');
  const exited = new Promise((resolve, reject) => {
    child.on('error', reject);
    child.on('exit', (code) =>
      code === 0 ? resolve() : reject(new Error(`screen_frames.py exited with ${code}`)),
    );
  });
  await new Promise((resolve, reject) => {
    child.stdout.on('data', (chunk) => {
      output += chunk;
      if (output.startsWith('ready\n')) resolve();
    });
    exited.then(() => reject(new Error('screen_frames.py ended before it started')), reject);
  });
  return {
    async stop({ x, y, width, height }, { untilColours, timeoutMs = 10_000 } = {}) {
      const until = untilColours ? ` ${untilColours} ${Math.ceil(timeoutMs / 1000)}` : '';
      child.stdin.end(`${x} ${y} ${width} ${height}${until}\n`);
      await exited;
      return JSON.parse(output.slice('ready\n'.length));
    },
  };
}
