// The priorities dialog against the simulator's demo user: the rule editor's checks, the
// criteria it offers, "Reset to default", and a new rule reaching the cards after the refetch.
import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, test } from 'node:test';
import { signInDemoUser } from './lib/simulator.mjs';
import { startSimSuite } from './lib/suiteServers.mjs';

const hook = { timeout: 60_000 };
const timeout = 60_000;
const valueMessage = 'Value must be superior to -10, inferior to 10 and different than 0.';
const defaultTexts = [
  'You were mentioned',
  'You are assigned',
  'Review requested',
  'Has the label "bug"',
  'Type is "commit"',
  'State is "closed"',
];

describe('priorities dialog', () => {
  let suite;
  let context;
  let page;

  before(async () => {
    suite = await startSimSuite();
  }, hook);

  after(() => suite?.close(), hook);

  beforeEach(async () => {
    await context?.close();
    context = await suite.browser.newContext();
    context.setDefaultTimeout(15_000);
    page = await context.newPage();
    // Stored settings: not a first start, so the settings dialog stays closed.
    await signInDemoUser(page, {
      ui: suite.ui,
      sim: suite.sim,
      settings: { providerView: 'github' },
    });
    await page.goto(`${suite.ui.url}/dashboard`);
    await page.locator('[data-card]').first().waitFor();
    await page.getByRole('button', { name: 'Priorities', exact: true }).click();
  }, hook);

  const dialog = () => page.getByRole('dialog', { name: 'Priorities' });
  const editor = () => dialog().locator('[data-rule-editor]');
  const ruleTexts = () => dialog().locator('[data-rule] .text').allInnerTexts();
  const stored = async () =>
    JSON.parse(await page.evaluate(() => localStorage.getItem('priorities')));

  async function offeredCriteria() {
    await editor().getByRole('button', { name: 'Criteria' }).click();
    const offered = await editor().getByRole('menuitem').allInnerTexts();
    return offered;
  }

  async function chooseCriteria(text) {
    if ((await editor().getByRole('menuitem').count()) === 0) {
      await editor().getByRole('button', { name: 'Criteria' }).click();
    }
    await editor().getByRole('menuitem', { name: text, exact: true }).click();
  }

  async function saveShows(message) {
    await editor().getByRole('button', { name: 'Save' }).click();
    assert.equal(await editor().getByRole('alert').innerText(), message);
  }

  test(
    'the editor checks a rule in order and offers a used criterion only once',
    { timeout },
    async () => {
      assert.deepEqual(await ruleTexts(), defaultTexts);
      await dialog().getByRole('button', { name: 'Add a new priority criteria' }).click();
      await saveShows('Please fill all the fields.');

      const offered = await offeredCriteria();
      assert.deepEqual(offered, [
        'Type is...',
        'State is...',
        'Has the label...',
        'Has many comments',
        'Has many reactions',
      ]);
      await chooseCriteria('Has the label...');
      await editor().getByLabel('Label name').fill('bug');
      await saveShows('This criteria already exists.');

      await editor().getByLabel('Label name').fill('docs');
      const value = editor().getByLabel('Value (positive or negative)');
      for (const text of ['11', '0', '']) {
        await value.fill(text);
        await saveShows(valueMessage);
      }
      assert.equal((await stored()).length, 6, 'a refused rule saves nothing');

      await value.fill('10');
      await editor().getByRole('button', { name: 'Save' }).click();
      await editor().waitFor({ state: 'detached' });
      assert.deepEqual((await ruleTexts())[0], 'Has the label "docs"');
      assert.deepEqual((await stored())[0], { criteria: 'label', value: 10, specifier: 'docs' });

      await dialog().getByRole('button', { name: 'Add a new priority criteria' }).click();
      await chooseCriteria('Has many comments');
      await value.fill('-5');
      await editor().getByRole('button', { name: 'Save' }).click();
      await editor().waitFor({ state: 'detached' });
      assert.equal((await ruleTexts()).at(-2), 'Has many comments', 'sorted by value on add');

      await dialog().getByRole('button', { name: 'Add a new priority criteria' }).click();
      const offeredNow = await offeredCriteria();
      assert.ok(!offeredNow.includes('Has many comments'));
      assert.ok(offeredNow.includes('Has the label...'));

      // Closing the dialog drops the open editor.
      await page.keyboard.press('Escape');
      await dialog().getByRole('button', { name: 'Close' }).click();
      await page.getByRole('button', { name: 'Priorities', exact: true }).click();
      await dialog().locator('[data-rule]').first().waitFor();
      assert.equal(await editor().count(), 0);
    },
  );

  test(
    '"Reset to default" after "Clear", pressed twice, gives the six defaults',
    { timeout },
    async () => {
      await dialog().getByRole('button', { name: 'Clear' }).click();
      await dialog().getByText('No priority criterias yet.').waitFor();
      assert.deepEqual(await stored(), []);
      const reset = dialog().getByRole('button', { name: 'Reset to default' });
      await reset.click();
      await reset.click();
      assert.deepEqual(await ruleTexts(), defaultTexts);
      assert.deepEqual(await stored(), [
        { criteria: 'mentioned', value: 6 },
        { criteria: 'assigned', value: 4 },
        { criteria: 'review-request', value: 3 },
        { criteria: 'label', value: 2, specifier: 'bug' },
        { criteria: 'type', value: -2, specifier: 'commit' },
        { criteria: 'state', value: -8, specifier: 'closed' },
      ]);
    },
  );

  test(
    'a new rule gives the items it holds for their priority after the refetch',
    { timeout },
    async () => {
      const tags = page.locator('[data-card] [data-priority]');
      await dialog().getByRole('button', { name: 'Clear' }).click();
      await page.waitForFunction(
        () =>
          document.querySelectorAll('[data-card]').length > 0 &&
          document.querySelectorAll('[data-card] [data-priority]').length === 0,
      );

      await dialog().getByRole('button', { name: 'Add a new priority criteria' }).click();
      await chooseCriteria('Type is...');
      await editor().getByRole('button', { name: 'Type' }).click();
      await editor().getByRole('menuitem', { name: 'Pull request' }).click();
      await editor().getByLabel('Value (positive or negative)').fill('7');
      await editor().getByRole('button', { name: 'Save' }).click();
      await dialog().getByRole('button', { name: 'Close' }).click();

      await tags.first().waitFor();
      const labels = new Set(await tags.allInnerTexts());
      assert.deepEqual([...labels], ['Type is "pr"']);
      const pullRequests = await page.locator('[data-card]:has([data-priority="up"])').count();
      assert.ok(pullRequests > 0);
    },
  );
});
