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

for (const [server, capabilities, expected] of [
  [
    'a server that reads markup',
    ['body', 'body-markup'],
    { summary: 'R&amp;D &lt;b&gt;merged&lt;/b&gt;', body: '&lt;img src=x&gt; &amp; 1 &lt; 2' },
  ],
  ['a plain-text server', ['body'], { summary: 'R&D <b>merged</b>', body: '<img src=x> & 1 < 2' }],
]) {
  test(
    `titles and bodies reach ${server} showing exactly what the page wrote`,
    { timeout: 90_000 },
    async () => {
      const notificationService = await startFakeNotifications({ capabilities });
      let app;
      try {
        app = await launchApp();
        await app.call(
          'main',
          () => void new Notification('R&D <b>merged</b>', { body: '<img src=x> & 1 < 2' }),
        );
        const posted = await waitFor(() => notificationService.notifications()[0], {
          what: 'the notification',
        });
        assert.deepEqual({ summary: posted.summary, body: posted.body }, expected);
      } finally {
        await app?.stop();
        await notificationService.stop();
      }
    },
  );
}
