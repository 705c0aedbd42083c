import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { readDemoAccount } from '../browser/lib/simulator.mjs';
import { launchApp } from './lib/app.mjs';
import { createProfile } from './lib/profile.mjs';
import {
  simulatorArguments,
  startSimulator,
  storeAndOpenDashboard,
  waitForFirstSync,
} from './lib/signed_in_app.mjs';
import { waitFor } from './lib/timing.mjs';

const hook = { timeout: 90_000 };
const timeout = 60_000;

async function userRecord(url, token) {
  const response = await fetch(url, { headers: { authorization: `Bearer ${token}` } });
  assert.ok(response.ok, `${url}: ${response.status}`);
  return response.json();
}

// Both providers signed in, the way finished sign-ins leave the profile.
async function signInBoth(app, gitlabBase, sim) {
  const account = readDemoAccount();
  const github = await userRecord(`${sim.base}/user`, account.githubToken);
  const gitlab = await userRecord(`${sim.base}/api/v4/user`, account.gitlabAccessToken);
  await storeAndOpenDashboard(app, {
    'github-user': { name: github.name, login: github.login, avatar: github.avatar_url },
    'github-access-token': account.githubToken,
    'gitlab-user': { name: gitlab.name, login: gitlab.username, avatar: gitlab.avatar_url },
    'gitlab-access-token': account.gitlabAccessToken,
    'gitlab-refresh-token': account.gitlabRefreshToken,
    'gitlab-expires-in': Date.now() + 3_600_000,
    'gitlab-url': gitlabBase,
    settings: {
      gitlabRepos: account.gitlabProjects.map((project) => ({
        url: `${gitlabBase}/${project.path}`,
        id: project.id,
      })),
    },
  });
}

describe('provider requests from the desktop app', () => {
  let sim;
  let app;
  // GitLab under another host name of the same simulator, so each provider's address counts.
  let gitlabBase;
  before(async () => {
    sim = await startSimulator(undefined, { accessLog: true });
    gitlabBase = sim.base.replace('//127.0.0.1:', '//localhost:');
    assert.notEqual(gitlabBase, sim.base);
    app = await launchApp({
      profile: createProfile(),
      args: simulatorArguments({ config: { ...sim.config, GITLAB_DEFAULT_URL: gitlabBase } }),
    });
    await signInBoth(app, gitlabBase, sim);
  }, hook);
  after(async () => {
    await app?.stop();
    await sim?.stop();
  }, hook);

  test(
    'a signed-in sync fills the board without a single CORS preflight',
    { timeout },
    async () => {
      await waitForFirstSync(app);
      const from = await app.call('main', () =>
        [...document.querySelectorAll('[data-item-id]')].map((element) => element.dataset.from),
      );
      assert.ok(from.includes('github') && from.includes('gitlab'), `items from ${from}`);

      // The simulator logs a request after its answer has gone out, and the log comes
      // through a pipe: the last lines of the sync may still be on their way.
      const providerRequests = () => sim.requestLog().filter((line) => !line.includes(' /_sim/'));
      const asked = (pattern) => providerRequests().some((line) => pattern.test(line));
      await waitFor(() => asked(/^GET \/notifications\b/), { what: 'GitHub to be asked' });
      await waitFor(() => asked(/^GET \/api\/v4\/projects\//), { what: 'GitLab to be asked' });
      const requests = providerRequests();
      assert.deepEqual(
        requests.filter((line) => line.startsWith('OPTIONS ')),
        [],
        `${requests.length} requests`,
      );
    },
  );

  test(
    "the tray window's page calls the providers without a preflight too",
    { timeout },
    async () => {
      await app.openTrayPage();
      const before = sim.requestLog().length;
      const status = await app.call(
        'tray',
        (base, token) =>
          fetch(`${base}/api/v4/user`, { headers: { Authorization: `Bearer ${token}` } }).then(
            (response) => response.status,
          ),
        gitlabBase,
        readDemoAccount().gitlabAccessToken,
      );
      assert.equal(status, 200);
      // The main window's sync may ask the simulator meanwhile: only a preflight is wrong.
      const since = () => sim.requestLog().slice(before);
      await waitFor(() => since().includes('GET /api/v4/user 200'), {
        what: 'the request in the access log',
      });
      assert.deepEqual(
        since().filter((line) => line.startsWith('OPTIONS ')),
        [],
        since().join('\n'),
      );
    },
  );
});
