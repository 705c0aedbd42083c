// Starts notewell-sim on a free loopback port and speaks its control API.
import { spawn, type ChildProcess } from 'node:child_process';
import { createInterface } from 'node:readline';

const readyPrefix = 'notewell-sim listening on ';
const startLimitMs = 10_000;

export interface TickAnswer {
  tick: number;
  world_time: string;
  activities: { kind: string; provider: string; time: string; subject: string }[];
}

export interface SimStats {
  total: number;
  routes: Record<string, { total: number; by_status: Record<string, number> }>;
  faults: Record<string, number>;
}

export interface Simulator {
  /** The address on the ready line, without a final "/". */
  base: string;
  tick(count?: number): Promise<TickAnswer>;
  setFaults(plan: string): Promise<void>;
  clearFaults(): Promise<void>;
  stats(): Promise<SimStats>;
  /** Forgets the spent rate-limit budgets, as if their hour had passed. */
  clearRateLimits(): Promise<void>;
  /** The world's clock. */
  worldTime(): Promise<string>;
  /** A provider request outside the engine (listing what the simulator holds). */
  get<T>(path: string, headers: Record<string, string>): Promise<T>;
  stop(): Promise<void>;
}

function waitForReadyLine(child: ChildProcess): Promise<string> {
  return new Promise((resolve, reject) => {
    let stderr = '';
    child.stderr?.on('data', (chunk: Buffer) => (stderr += chunk.toString()));
    const timer = setTimeout(() => {
      child.kill('SIGTERM');
      reject(new Error(`notewell-sim printed no ready line within ${startLimitMs} ms`));
    }, startLimitMs);
    const lines = createInterface({ input: child.stdout! });
    lines.on('line', (line) => {
      if (!line.startsWith(readyPrefix)) return;
      clearTimeout(timer);
      resolve(line.slice(readyPrefix.length).trim().replace(/\/$/, ''));
    });
    child.once('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`notewell-sim ended with status ${code} before it was ready: ${stderr}`));
    });
    child.once('error', (error) => {
      clearTimeout(timer);
      reject(error);
    });
  });
}

/**
 * `fetch` is the one the engine uses too; the soak passes the original here, before it
 * watches the engine's requests.
 */
export async function startSimulator(
  program: string,
  args: readonly string[],
  fetchImpl: typeof fetch,
): Promise<Simulator> {
  const child = spawn(program, ['--port', '0', '--tick-seconds', '0', '--quiet', ...args], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const base = await waitForReadyLine(child);

  async function control<T>(method: string, path: string, body?: unknown): Promise<T> {
    const response = await fetchImpl(`${base}/_sim/${path}`, {
      method,
      headers: { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    if (!response.ok) throw new Error(`${method} /_sim/${path}: ${response.status}`);
    return (await response.json()) as T;
  }

  return {
    base,
    tick: (count = 1) => control<TickAnswer>('POST', 'tick', { count }),
    setFaults: async (plan) => void (await control('PUT', 'faults', { plan })),
    clearFaults: async () => void (await control('DELETE', 'faults')),
    stats: () => control<SimStats>('GET', 'stats'),
    clearRateLimits: async () => void (await control('DELETE', 'rate_limits')),
    worldTime: async () => (await control<{ world_time: string }>('GET', 'state')).world_time,
    async get<T>(path: string, headers: Record<string, string>): Promise<T> {
      const response = await fetchImpl(`${base}/${path}`, { headers });
      if (!response.ok) throw new Error(`GET /${path}: ${response.status}`);
      return (await response.json()) as T;
    },
    stop() {
      return new Promise((resolve) => {
        if (child.exitCode !== null) return resolve();
        child.once('exit', () => resolve());
        child.kill('SIGTERM');
      });
    },
  };
}
