// Runs notewell-fake-dbus-service (tests/desktop/fakes) on the session bus and keeps
// every call it reports, so a test can wait for the call it expects.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import fs from 'node:fs';
import path from 'node:path';
import readline from 'node:readline';
import { fakeDbusServiceBinary, fakesSourceFolder } from './environment.mjs';
import { endChild } from './processes.mjs';
import { waitFor, withTimeout } from './timing.mjs';

export async function startFakeDbusService({ name, objectPath, introspection, replies = {} }) {
  if (!fs.existsSync(fakeDbusServiceBinary)) {
    throw new Error(`${fakeDbusServiceBinary} is missing: build the tests/desktop/fakes target`);
  }
  const args = [
    `--name=${name}`,
    `--object-path=${objectPath}`,
    `--introspection=${path.join(fakesSourceFolder, introspection)}`,
    ...Object.entries(replies).map(([method, value]) => `--reply=${method}=${value}`),
  ];
  const child = spawn(fakeDbusServiceBinary, args, { stdio: ['pipe', 'pipe', 'pipe'] });
  const service = new FakeDbusService(name, child);
  await withTimeout(service.ready, 10_000, `owning ${name}`).catch(async (error) => {
    await endChild(child);
    error.message += service.stderr ? `: ${service.stderr.trim()}` : '';
    throw error;
  });
  return service;
}

class FakeDbusService {
  constructor(name, child) {
    this.name = name;
    this.child = child;
    this.calls = [];
    this.stderr = '';
    this.replies = [];
    child.stderr.on('data', (chunk) => (this.stderr += chunk));
    this.ready = new Promise((resolve, reject) => {
      child.once('exit', (code) => reject(new Error(`fake ${name} exited with ${code}`)));
      child.once('error', reject);
      readline.createInterface({ input: child.stdout }).on('line', (text) => {
        let line;
        try {
          line = JSON.parse(text);
        } catch {
          line = { error: `unexpected output: ${text}` };
        }
        if (line.ready) resolve();
        else if (line.call) this.calls.push(line);
        else this.replies.push(line);
      });
    });
    this.ready.catch(() => {});
  }

  callsOf(method) {
    return this.calls.filter((call) => call.call === method);
  }

  waitForCall(method, { timeout = 10_000 } = {}) {
    return waitFor(() => this.callsOf(method)[0], { timeout, what: `${method} on ${this.name}` });
  }

  async emit(signal, argsText) {
    const before = this.replies.length;
    this.child.stdin.write(`${JSON.stringify({ emit: signal, args: argsText })}\n`);
    const reply = await waitFor(() => this.replies[before], { timeout: 5_000, what: 'the fake' });
    if (reply.error) throw new Error(`emitting ${signal}: ${reply.error}`);
  }

  // Closing stdin ends the fake and releases its name.
  async stop() {
    this.child.stdin.end();
    await withTimeout(once(this.child, 'exit'), 5_000, `stopping ${this.name}`).catch(() =>
      endChild(this.child),
    );
  }
}
