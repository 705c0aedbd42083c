import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import {
  ada,
  adaToken,
  centreOf,
  column,
  expectCount,
  openDashboard,
  storedValue,
  webUrl,
  workflowThread,
} from './lib/dashboardPage.mjs';
import { startSuiteServers } from './lib/suiteServers.mjs';

const hook = { timeout: 60_000 };
const engine = { id: 1, name: 'engine' };
const other = { id: 2, name: 'other' };

describe('the Done dialog', () => {
  let servers;

  before(async () => {
    servers = await startSuiteServers({
      github: {
        usersByToken: { [adaToken]: ada },
        threads: [workflowThread('101', 1, engine), workflowThread('202', 2, other)],
      },
      webUrl,
    });
  }, hook);

  after(() => servers?.close(), hook);

  test(
    'lists the done items with or without the filters, and restores them',
    { timeout: 60_000 },
    async () => {
      const context = await servers.browser.newContext({ viewport: { width: 1200, height: 800 } });
      context.setDefaultTimeout(10_000);
      const page = await context.newPage();
      try {
        await openDashboard(page, servers.ui);
        await page.getByRole('button', { name: 'Done (0)' }).click();
        const dialog = page.getByRole('dialog', { name: 'Done (0)' });
        await dialog.getByText('No notifications to display.').waitFor();
        await dialog.getByRole('button', { name: 'Close', exact: true }).click();

        // Both done, then the repository "other" hidden by its stored filter flag.
        await column(page, 'Unread').getByRole('button', { name: 'All', exact: true }).click();
        await column(page, 'Read').getByRole('button', { name: 'All', exact: true }).click();
        await page.getByRole('button', { name: 'Done (2)' }).waitFor();
        await page.waitForFunction(
          () => (localStorage.getItem('github-notifications') ?? '').split('"done"').length === 3,
        );
        const hidden = {
          id: other.id,
          name: other.name,
          ownerName: 'ada',
          number: 1,
          active: false,
          muted: false,
          from: 'github',
        };
        await openDashboard(page, servers.ui, {
          settings: { applyFiltersForDone: true },
          stored: { 'watched-repos': [hidden] },
        });

        const listed = (id) => page.locator(`[data-done-list] [data-item-id="${id}"]`);
        await page.getByRole('button', { name: 'Done (1)' }).click();
        const filtered = page.getByRole('dialog', { name: 'Done (1)' });
        const applyFilters = filtered.getByRole('switch', { name: 'Apply filters' });
        assert.equal(await applyFilters.getAttribute('aria-checked'), 'true');
        await listed('101').waitFor();
        assert.equal(await listed('202').count(), 0, 'the filtered-out item is not listed');

        await applyFilters.click();
        await page.getByRole('dialog', { name: 'Done (2)' }).waitFor();
        await listed('202').waitFor();
        assert.equal((await storedValue(page, 'settings'))?.applyFiltersForDone, false);

        // Restore: the card's actions unfold when the pointer enters them.
        const more = await centreOf(listed('101').getByRole('button', { name: 'More actions' }));
        await page.mouse.move(more.x, more.y, { steps: 5 });
        await listed('101').getByRole('button', { name: 'Restore' }).click();
        await listed('101').waitFor({ state: 'detached' });
        await page.getByRole('dialog', { name: 'Done (1)' }).waitFor();
        await listed('202').waitFor();
        await page.getByRole('dialog').getByRole('button', { name: 'Close', exact: true }).click();
        await expectCount(page, 'Read', 1);
        await column(page, 'Read').locator('[data-entry-id="101"]').waitFor();
      } finally {
        await context.close();
      }
    },
  );
});
