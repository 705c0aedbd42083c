import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { launchApp } from './lib/app.mjs';
import { installFakeBrowser } from './lib/fake_browser.mjs';
import { clickElement, invoke, recordEvents, waitForEvents } from './lib/page.mjs';
import { pidsWithArgument } from './lib/processes.mjs';
import { sandboxUnavailable, webProcessConfinement } from './lib/sandbox.mjs';
import { waitFor } from './lib/timing.mjs';

const hook = { timeout: 60_000 };
const timeout = 30_000;

/** A page on another origin that counts the requests it gets. */
async function startElsewhere() {
  let requested = 0;
  const server = http.createServer((request, response) => {
    requested += 1;
    response.end('<title>elsewhere</title>');
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    origin: `http://127.0.0.1:${server.address().port}`,
    requested: () => requested,
    close: () => server.close(),
  };
}

describe('the page bridge', () => {
  let app;
  let browser;
  before(async () => {
    browser = installFakeBrowser();
    app = await launchApp({ sandbox: true });
  }, hook);
  after(async () => {
    await app?.stop();
    browser?.remove();
  }, hook);

  test(
    'the pages run in the web-process sandbox',
    { timeout, skip: sandboxUnavailable ?? false },
    async () => {
      const [appPid] = await pidsWithArgument(app.profileArgument);
      assert.ok(appPid, 'the app process');
      const webProcesses = webProcessConfinement(appPid);
      assert.ok(webProcesses.length > 0, 'the app has web processes');
      for (const process of webProcesses) {
        assert.deepEqual(process, { pid: process.pid, ownNamespaces: true, underBubblewrap: true });
      }
    },
  );

  test('commands and facilities answer', { timeout }, async () => {
    const cases = [
      ['update_tray', {}, null],
      ['update_tray', { title: '3 unread', newIcon: true }, null],
      ['update_tray', { title: '', newIcon: false }, null],
      ['toggle_tray', { show: true }, null],
    ];
    for (const [command, args, expected] of cases) {
      assert.equal(
        await invoke(app, 'main', command, args),
        expected,
        `${command} ${JSON.stringify(args)}`,
      );
    }
    assert.equal(await app.call('main', () => window.__NOTEWELL__.platform()), 'linux');
  });

  test('bad command requests are rejected with a reason', { timeout }, async () => {
    const namesArgumentAndCommand = (argument, command) => (error) =>
      error.name === 'PageError' &&
      error.message.includes(argument) &&
      error.message.includes(command);
    const cases = [
      ['nope', {}, { name: 'PageError', message: 'command nope not found' }],
      ['toggle_tray', {}, namesArgumentAndCommand('show', 'toggle_tray')],
      ['toggle_tray', { show: 'yes' }, namesArgumentAndCommand('show', 'toggle_tray')],
      ['update_tray', { newIcon: 'yes' }, namesArgumentAndCommand('newIcon', 'update_tray')],
    ];
    for (const [command, args, expected] of cases) {
      await assert.rejects(
        invoke(app, 'main', command, args),
        expected,
        `${command} ${JSON.stringify(args)}`,
      );
    }
  });

  test(
    'an event emitted in tray reaches every window with the sender label',
    { timeout },
    async () => {
      const name = 'notification-toggle:42';
      await app.openTrayPage();
      await recordEvents(app, 'main', name);
      await recordEvents(app, 'tray', name);
      await app.call('tray', (event) => window.__NOTEWELL__.emit(event, { status: 'done' }), name);

      for (const label of ['main', 'tray']) {
        const [record, ...more] = await waitForEvents(app, label, name);
        assert.deepEqual(more, [], `${label} got the event once`);
        assert.equal(typeof record.id, 'number');
        assert.deepEqual(
          { ...record, id: 0 },
          { event: name, windowLabel: 'tray', id: 0, payload: { status: 'done' } },
          `record in ${label}`,
        );
      }
    },
  );

  test('an unsubscribed listener hears nothing more', { timeout }, async () => {
    await app.call('main', async () => {
      window.__e2eHeard = { dropped: 0, kept: 0 };
      const unsubscribe = await window.__NOTEWELL__.listen(
        'unsubscribe-check',
        () => window.__e2eHeard.dropped++,
      );
      await window.__NOTEWELL__.listen('unsubscribe-check', () => window.__e2eHeard.kept++);
      await unsubscribe();
    });
    await recordEvents(app, 'main', 'unsubscribe-check');
    await app.call('main', () => window.__NOTEWELL__.emit('unsubscribe-check', null));
    await waitForEvents(app, 'main', 'unsubscribe-check');
    assert.deepEqual(await app.call('main', () => window.__e2eHeard), { dropped: 0, kept: 1 });
  });

  test('event names outside the allowed characters are refused', { timeout }, async () => {
    const refused = {
      name: 'PageError',
      message: /^Event name must include only alphanumeric characters/,
    };
    for (const name of ['bad name', 'scheme-request!', 'a.b']) {
      await assert.rejects(
        app.call('main', (event) => window.__NOTEWELL__.emit(event, {}), name),
        refused,
        `emit ${name}`,
      );
      await assert.rejects(
        app.call('main', (event) => window.__NOTEWELL__.listen(event, () => {}), name),
        refused,
        `listen ${name}`,
      );
    }
  });

  test('open refuses a file URL', { timeout }, async () => {
    assert.equal(await app.call('main', () => typeof window.__NOTEWELL__.open), 'function');
    await assert.rejects(
      app.call('main', () => window.__NOTEWELL__.open('file:///etc/passwd')),
      {
        name: 'PageError',
      },
    );
  });

  // The suite's runs have their own profile: the user's start-at-login entry stays untouched
  // (the entry itself is tested with the writer in the core tests).
  test('start at login is left alone by a run with its own profile', { timeout }, async () => {
    const entry = path.join(process.env.XDG_CONFIG_HOME, 'autostart', 'app.notewell.desktop');
    fs.rmSync(entry, { force: true });
    const autostart = (verb) => invoke(app, 'main', `plugin:autostart|${verb}`);

    assert.equal(await autostart('enable'), null);
    assert.equal(await autostart('is_enabled'), false);
    assert.equal(fs.existsSync(entry), false);
    assert.equal(await autostart('disable'), null);
  });

  test('our documents carry a policy that allows no frames', { timeout }, async () => {
    const policy = await app.call('main', async () =>
      (await fetch(location.href)).headers.get('content-security-policy'),
    );
    assert.match(policy ?? '', /frame-src 'none'/);
    assert.match(policy, /script-src 'self' 'sha256-/);
  });

  test('a request without the page key is refused', { timeout }, async () => {
    // What a frame from elsewhere can do: post to the handler itself, without the bridge script.
    const answer = await app.call('main', () =>
      webkit.messageHandlers.notewell
        .postMessage({ id: 1, name: 'plugin:os|platform', args: {} })
        .then(
          (value) => ({ value }),
          (error) => ({ error: String(error) }),
        ),
    );
    assert.match(answer.error ?? '', /only from the application's own pages/);
  });

  test('the window does not navigate to another origin', { timeout }, async () => {
    const elsewhere = await startElsewhere();
    try {
      const before = await app.call('main', () => location.href);
      const address = `${elsewhere.origin}/`;
      await app.call('main', (target) => location.assign(target), address);
      await new Promise((resolve) => setTimeout(resolve, 1000));
      assert.equal(elsewhere.requested(), 0);
      assert.equal(await app.call('main', () => location.href), before);
    } finally {
      elsewhere.close();
    }
  });

  test(
    'a clicked link elsewhere opens in the default browser, not in the window',
    { timeout },
    async () => {
      const elsewhere = await startElsewhere();
      try {
        const address = `${elsewhere.origin}/clicked`;
        const before = await app.call(
          'main',
          (href) => {
            const link = document.createElement('a');
            link.id = 'e2e-foreign-link';
            link.href = href;
            link.textContent = 'elsewhere';
            Object.assign(link.style, {
              position: 'fixed',
              top: '40px',
              left: '40px',
              zIndex: 99999,
            });
            document.body.append(link);
            return location.href;
          },
          address,
        );
        await clickElement(app, 'main', '#e2e-foreign-link');
        await waitFor(() => browser.opened().includes(address), { what: `${address} opened` });
        assert.equal(await app.call('main', () => location.href), before);
        assert.equal(elsewhere.requested(), 0, 'the window itself loaded nothing from there');
      } finally {
        await app.call('main', () => document.getElementById('e2e-foreign-link')?.remove());
        elsewhere.close();
      }
    },
  );

  test(
    'a frame from another origin inside our page cannot reach the bridge',
    { timeout },
    async () => {
      const answer = await app.call('main', async () => {
        const frame = document.createElement('iframe');
        const script = `webkit.messageHandlers.notewell
        .postMessage({ id: 1, name: 'plugin:os|platform', args: {} })
        .then((value) => parent.postMessage({ value }, '*'),
              (error) => parent.postMessage({ error: String(error) }, '*'));`;
        frame.src = 'data:text/html,' + encodeURIComponent(`<script>${script}</` + 'script>');
        const heard = new Promise((resolve) => {
          window.addEventListener('message', (event) => resolve(event.data), { once: true });
          setTimeout(() => resolve({ error: 'no frame loaded' }), 5000);
        });
        document.body.append(frame);
        const result = await heard;
        frame.remove();
        return result;
      });
      assert.equal(answer.value, undefined);
      assert.ok(answer.error, JSON.stringify(answer));
    },
  );
});
