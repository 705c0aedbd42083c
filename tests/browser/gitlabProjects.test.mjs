// The GitLab project editor against the simulator: a GitLab user without projects types a
// project address, the editor checks it on the signed-in instance, and the saved project syncs.
import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, test } from 'node:test';
import { signInDemoUser } from './lib/simulator.mjs';
import { startSimSuite } from './lib/suiteServers.mjs';

const hook = { timeout: 60_000 };
const timeout = 60_000;

describe('GitLab project editor', () => {
  let suite;
  let context;
  let page;
  let projectLookups;

  before(async () => {
    suite = await startSimSuite();
  }, hook);

  after(() => suite?.close(), hook);

  beforeEach(async () => {
    await context?.close();
    context = await suite.browser.newContext();
    context.setDefaultTimeout(15_000);
    page = await context.newPage();
    projectLookups = [];
    page.on('request', (request) => {
      const path = new URL(request.url()).pathname;
      if (/^\/api\/v4\/projects\/[^/]+$/.test(path)) projectLookups.push(request.url());
    });
    await signInDemoUser(page, {
      ui: suite.ui,
      sim: suite.sim,
      gitlab: true,
      settings: { gitlabRepos: [], providerView: 'gitlab' },
    });
    await page.goto(`${suite.ui.url}/dashboard`);
  }, hook);

  // The simulator answers on 127.0.0.1; a *.localhost name with its port is a project address
  // the editor accepts, and the lookup goes to the signed-in instance whatever host is typed.
  const projectUrl = (path) => `http://gitlab.localhost:${new URL(suite.sim.base).port}/${path}`;
  const rows = () => page.locator('[data-gitlab-repo]');
  const field = (index) => rows().nth(index).locator('input');
  const saveButton = () =>
    page.locator('[data-gitlab-repo-list]').getByRole('button', { name: 'Save' });
  const saveEnabled = () =>
    page.locator('[data-gitlab-repo-list] button:not([disabled])', { hasText: 'Save' }).waitFor();
  const storedRepos = async () =>
    JSON.parse(await page.evaluate(() => localStorage.getItem('settings'))).gitlabRepos;

  test(
    'a typed project is found on the instance, saved, and its activity syncs',
    { timeout },
    async () => {
      await page.locator('[data-body="gitlab-repos"] [data-gitlab-repo-list]').waitFor();
      assert.equal(await rows().count(), 1);
      assert.equal(await field(0).inputValue(), '');
      assert.ok(await saveButton().isDisabled(), 'nothing to save when shown');

      await field(0).fill(projectUrl('platform/web-console'));
      await saveEnabled();
      assert.deepEqual(projectLookups, [
        `${suite.sim.base}/api/v4/projects/platform%2Fweb-console`,
      ]);
      assert.ok(await saveButton().isEnabled());

      await saveButton().click();
      await page.locator('[data-card]').first().waitFor();
      assert.deepEqual(await storedRepos(), [
        { url: projectUrl('platform/web-console'), id: 4022 },
      ]);
      const sources = await page
        .locator('[data-item-id]')
        .evaluateAll((entries) => entries.map((entry) => entry.getAttribute('data-from')));
      assert.ok(sources.length > 0 && sources.every((from) => from === 'gitlab'), String(sources));
    },
  );

  test(
    'unknown, malformed and duplicate projects are marked and cannot be saved',
    { timeout },
    async () => {
      await page.locator('[data-gitlab-repo-list]').waitFor();
      await field(0).fill(projectUrl('platform/no-such-project'));
      await rows().nth(0).getByText('Repository not found.').waitFor();
      assert.ok(await saveButton().isDisabled());

      await field(0).fill('gitlab.localhost/platform/web-console');
      await rows().nth(0).getByText('Invalid URL.').waitFor();

      await field(0).fill(projectUrl('platform/web-console'));
      await saveEnabled();
      await page.getByRole('button', { name: 'Add more repositories' }).click();
      // Added rows start with the signed-in instance's address.
      assert.equal(await field(1).inputValue(), suite.sim.base);
      await field(1).fill(projectUrl('platform/web-console'));
      await rows().nth(1).getByText('Repository already submitted').waitFor();
      assert.equal(await rows().nth(0).getAttribute('data-invalid'), null);
      assert.ok(await saveButton().isDisabled());

      await rows().nth(1).getByRole('button', { name: 'Remove repository' }).click();
      assert.equal(await rows().count(), 1);
      assert.ok(await saveButton().isEnabled());
    },
  );
});
