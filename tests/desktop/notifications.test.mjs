import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { launchApp } from './lib/app.mjs';
import { startFakeNotifications } from './lib/fake_notifications.mjs';
import { waitFor } from './lib/timing.mjs';

const hook = { timeout: 60_000 };
const timeout = 30_000;

describe('a notification from a page', () => {
  let notificationService;
  let app;
  before(async () => {
    notificationService = await startFakeNotifications();
    app = await launchApp();
  }, hook);
  after(async () => {
    await app?.stop();
    await notificationService?.stop();
  }, hook);

  test(
    'reaches the desktop notification service with its title and body',
    { timeout },
    async () => {
      const cases = [
        [
          () => void new Notification('Hello', { body: 'World' }),
          { summary: 'Hello', body: 'World' },
        ],
        [() => void new Notification('Title only'), { summary: 'Title only', body: '' }],
      ];
      for (const [index, [post, expected]] of cases.entries()) {
        await app.call('main', post);
        const posted = await waitFor(() => notificationService.notifications()[index], {
          what: `notification ${JSON.stringify(expected)}`,
        });
        assert.deepEqual(
          { appName: posted.appName, summary: posted.summary, body: posted.body },
          { appName: 'Notewell', ...expected },
        );
      }
    },
  );
});
