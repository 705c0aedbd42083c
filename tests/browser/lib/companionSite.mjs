// Runs the real companion website (notewell-site) in front of the built UI, with the
// simulator as both OAuth providers. The program comes from NOTEWELL_SITE (default: the
// release build).
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

const repo = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');
const readyPrefix = 'notewell-site listening on ';
const startLimitMs = 10_000;

export async function startCompanionSite({ sim, ui }) {
  const program = process.env.NOTEWELL_SITE ?? join(repo, 'build/release/site/notewell-site');
  assert.ok(existsSync(program), `${program} is missing: build notewell-site first`);
  const args = ['--port', '0', '--quiet', '--ui', ui];
  args.push('--github-web-url', sim.config.GITHUB_WEB_URL);
  args.push('--github-api-url', sim.config.GITHUB_API_URL);
  args.push('--gitlab-url', sim.config.GITLAB_DEFAULT_URL);
  // The site's public address is where it listens, not one a suite set for the app.
  const { PUBLIC_SITE_URL: _forTheApp, ...inherited } = process.env;
  const child = spawn(program, args, {
    stdio: ['ignore', 'pipe', 'pipe'],
    env: {
      ...inherited,
      NOTEWELL_GITHUB_CLIENT_ID: 'notewell-site',
      NOTEWELL_GITLAB_CLIENT_ID: 'notewell-site',
      NOTEWELL_COOKIE_KEY: 'browser-suite-cookie-key-0123456789abcdef',
    },
  });
  let stderr = '';
  child.stderr.on('data', (chunk) => (stderr += chunk));
  const url = await new Promise((resolvePromise, reject) => {
    const timer = setTimeout(() => {
      child.kill('SIGTERM');
      reject(new Error(`notewell-site printed no ready line within ${startLimitMs} ms`));
    }, startLimitMs);
    createInterface({ input: child.stdout }).on('line', (line) => {
      if (!line.startsWith(readyPrefix)) return;
      clearTimeout(timer);
      resolvePromise(line.slice(readyPrefix.length).trim());
    });
    child.once('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`notewell-site ended (${code}) before it was ready: ${stderr}`));
    });
  });
  return {
    url,
    async stop() {
      if (child.exitCode !== null) return;
      const ended = new Promise((done) => child.once('exit', done));
      child.kill('SIGTERM');
      await ended;
    },
  };
}
