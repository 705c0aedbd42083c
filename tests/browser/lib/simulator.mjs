// Starts notewell-sim on a free loopback port for a browser suite, and signs a page in as
// its demo user. The program comes from NOTEWELL_SIM (default: the release build).
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

const repo = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');
const readyPrefix = 'notewell-sim listening on ';
const startLimitMs = 10_000;

function constant(header, name) {
  const match = new RegExp(`${name}\\s*=\\s*((?:"[^"]*"\\s*)+);`).exec(header);
  assert.ok(match?.[1], `demo_account.hpp: ${name} not found`);
  // Adjacent literals ("a" "b") are one string in C++.
  return [...match[1].matchAll(/"([^"]*)"/g)].map((part) => part[1]).join('');
}

/** The demo credentials and watched projects the simulator is built with. */
export function readDemoAccount() {
  const header = readFileSync(join(repo, 'sim/include/notewell_sim/demo_account.hpp'), 'utf8');
  const list = /kGitlabProjects\{\{([\s\S]*?)\}\};/.exec(header)?.[1] ?? '';
  return {
    githubToken: constant(header, 'kGithubToken'),
    githubPat: constant(header, 'kGithubPat'),
    gitlabAccessToken: constant(header, 'kGitlabAccessToken'),
    gitlabRefreshToken: constant(header, 'kGitlabRefreshToken'),
    gitlabPat: constant(header, 'kGitlabPat'),
    gitlabProjects: [...list.matchAll(/\{"([^"]+)",\s*(\d+)\}/g)].map((entry) => ({
      path: entry[1],
      id: Number(entry[2]),
    })),
  };
}

/**
 * Starts the simulator with the given extra arguments (default: activity only on tick).
 * Returns its base address, the four configuration values pointing at it, and control calls.
 * With `accessLog`, `requestLog()` lists the requests it answered ("METHOD target status").
 */
export async function startSimulator(args = ['--tick-seconds', '0'], { accessLog = false } = {}) {
  const program = process.env.NOTEWELL_SIM ?? join(repo, 'build/release/sim/notewell-sim');
  assert.ok(existsSync(program), `${program} is missing: build the simulator first`);
  const child = spawn(program, ['--port', '0', ...(accessLog ? [] : ['--quiet']), ...args], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let stderr = '';
  child.stderr.on('data', (chunk) => (stderr += chunk));
  const base = await new Promise((resolvePromise, reject) => {
    const timer = setTimeout(() => {
      child.kill('SIGTERM');
      reject(new Error(`notewell-sim printed no ready line within ${startLimitMs} ms`));
    }, startLimitMs);
    createInterface({ input: child.stdout }).on('line', (line) => {
      if (!line.startsWith(readyPrefix)) return;
      clearTimeout(timer);
      resolvePromise(line.slice(readyPrefix.length).trim().replace(/\/$/, ''));
    });
    child.once('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`notewell-sim ended (${code}) before it was ready: ${stderr}`));
    });
  });
  const control = async (method, path, body) => {
    const response = await fetch(`${base}${path}`, {
      method,
      headers: body === undefined ? {} : { 'content-type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    assert.ok(response.ok, `${method} ${path}: ${response.status}`);
    const text = await response.text();
    return text ? JSON.parse(text) : undefined;
  };
  return {
    base,
    config: {
      PUBLIC_SITE_URL: `${base}/site`,
      GITHUB_API_URL: `${base}/`,
      GITHUB_WEB_URL: `${base}/web/github`,
      GITLAB_DEFAULT_URL: base,
    },
    tick: (count = 1) => control('POST', `/_sim/tick?count=${count}`),
    stats: () => control('GET', '/_sim/stats'),
    setFaults: (plan) => control('PUT', '/_sim/faults', { plan }),
    clearFaults: () => control('DELETE', '/_sim/faults'),
    requestLog: () => stderr.split('\n').filter((line) => /^[A-Z]+ \S+ \d{3}$/.test(line)),
    async stop() {
      if (child.exitCode !== null) return;
      const ended = new Promise((done) => child.once('exit', done));
      child.kill('SIGTERM');
      await ended;
    },
  };
}

async function userRecord(url, token) {
  const response = await fetch(url, { headers: { authorization: `Bearer ${token}` } });
  assert.ok(response.ok, `${url}: ${response.status}`);
  return response.json();
}

/**
 * Stores the demo user's credentials in the page's origin the way a sign-in does (GitHub
 * always; GitLab with its projects watched when `gitlab` is true) plus any stored settings,
 * then leaves the page on a blank document of that origin.
 */
export async function signInDemoUser(page, { ui, sim, gitlab = false, settings }) {
  const account = readDemoAccount();
  const github = await userRecord(`${sim.base}/user`, account.githubToken);
  const entries = {
    'github-user': { name: github.name, login: github.login, avatar: github.avatar_url },
    'github-access-token': account.githubToken,
  };
  if (gitlab) {
    const user = await userRecord(`${sim.base}/api/v4/user`, account.gitlabAccessToken);
    Object.assign(entries, {
      'gitlab-user': { name: user.name, login: user.username, avatar: user.avatar_url },
      'gitlab-access-token': account.gitlabAccessToken,
      'gitlab-refresh-token': account.gitlabRefreshToken,
      'gitlab-expires-in': Date.now() + 3_600_000,
      'gitlab-url': sim.base,
    });
  }
  const stored = { ...(settings ?? {}) };
  if (gitlab && !stored.gitlabRepos) {
    stored.gitlabRepos = account.gitlabProjects.map((project) => ({
      url: `${sim.base}/${project.path}`,
      id: project.id,
    }));
  }
  if (Object.keys(stored).length > 0) entries.settings = stored;
  await page.goto(`${ui.url}/tray`);
  await page.evaluate((values) => {
    for (const [key, value] of Object.entries(values)) {
      localStorage.setItem(key, JSON.stringify(value));
    }
  }, entries);
}
