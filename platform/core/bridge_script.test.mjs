// Unit tests of the page bridge script, run in a bare VM context with small fakes of the page.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import vm from 'node:vm';

// Objects made inside the VM have that realm's prototypes; compare them as plain data.
const plain = (value) => JSON.parse(JSON.stringify(value));

const source = readFileSync(new URL('./bridge_script.js', import.meta.url), 'utf8');

function install({ platform = 'linux', channelReady = true, pageKey } = {}) {
  const posted = [];
  const timers = [];
  const handlers = {
    notewell: {
      postMessage(message) {
        posted.push(message);
        return Promise.resolve(message.name === 'plugin:os|platform' ? platform : null);
      },
    },
  };
  const window = {
    webkit: channelReady ? { messageHandlers: handlers } : undefined,
    setTimeout(fn, ms) {
      timers.push({ fn, ms });
      return timers.length;
    },
    console,
  };
  const context = vm.createContext({ window });
  const internals = vm.runInContext(`${source}\ninstallNotewellBridge`, context)(window, {
    windowLabel: 'main',
    platform,
    pageKey,
  });
  return {
    window,
    posted,
    internals,
    readyChannel: () => (window.webkit = { messageHandlers: handlers }),
    runTimers: () => timers.splice(0).forEach((t) => t.fn()),
    timers,
  };
}

const element = (attributes = {}, tagName = 'DIV', parentElement = null) => ({
  tagName,
  parentElement,
  href: attributes.href,
  hasAttribute: (name) => name in attributes,
  getAttribute: (name) => (name in attributes ? attributes[name] : null),
});
const documentWithBase = (target) => ({
  querySelector: () => (target === undefined ? null : element({ target }, 'BASE')),
});

test('drag regions: press and release decisions per platform', () => {
  const { internals } = install();
  const marked = element({ 'data-drag-region': '' });
  const child = element({}, 'BUTTON', marked);
  const at = (detail, x = 5, y = 5, target = marked, button = 0) => ({
    detail,
    button,
    target,
    clientX: x,
    clientY: y,
  });
  const cases = [
    ['press', at(1), 'linux', null, 'drag'],
    ['press', at(2), 'linux', null, 'maximize'],
    ['press', at(3), 'linux', null, null],
    ['press', at(1, 5, 5, child), 'linux', null, null],
    ['press', at(1, 5, 5, marked, 2), 'linux', null, null],
    ['release', at(2), 'linux', { x: 5, y: 5 }, null],
    ['press', at(1), 'darwin', null, 'drag'],
    ['press', at(2), 'darwin', null, 'remember'],
    ['release', at(2), 'darwin', { x: 5, y: 5 }, 'maximize'],
    ['release', at(2, 6, 5), 'darwin', { x: 5, y: 5 }, null],
    ['release', at(1), 'darwin', { x: 5, y: 5 }, null],
    ['release', at(2), 'darwin', null, null],
  ];
  for (const [kind, event, platform, pressedAt, expected] of cases) {
    assert.equal(
      internals.dragAction(kind, event, platform, pressedAt),
      expected,
      `${kind} detail ${event.detail} on ${platform}`,
    );
  }
});

test('link interception opens external _blank links only', () => {
  const { internals } = install();
  const link = (href, target) => element(target === undefined ? { href } : { href, target }, 'A');
  const cases = [
    [link('https://example.org/x', '_blank'), undefined, 'https://example.org/x'],
    [link('mailto:someone@example.org', '_blank'), undefined, 'mailto:someone@example.org'],
    [link('tel:123', '_blank'), undefined, 'tel:123'],
    [link('https://example.org/x'), undefined, null],
    [link('https://example.org/x'), '_blank', 'https://example.org/x'],
    [link('https://example.org/x', '_self'), '_blank', null],
    [link('notewell-ui://app/login', '_blank'), undefined, null],
    [element({}, 'SPAN', link('http://example.org/', '_blank')), undefined, 'http://example.org/'],
    [element({}, 'SPAN'), undefined, null],
  ];
  for (const [target, baseTarget, expected] of cases) {
    assert.equal(internals.linkToOpen(target, documentWithBase(baseTarget)), expected);
  }
});

test('events reach every listener with their own id until unsubscribed', async () => {
  const { window } = install();
  const seen = [];
  const stop = await window.__NOTEWELL__.listen('theme', (record) => seen.push(record));
  await window.__NOTEWELL__.listen('theme', (record) => seen.push(record.id));
  window.__NOTEWELL_RECEIVE__({
    event: 'theme',
    windowLabel: 'tray',
    payload: { theme: 'dark' },
  });
  assert.deepEqual(plain(seen[0]), {
    event: 'theme',
    windowLabel: 'tray',
    id: 1,
    payload: { theme: 'dark' },
  });
  assert.equal(seen[1], 2);
  stop();
  window.__NOTEWELL_RECEIVE__({
    event: 'theme',
    windowLabel: null,
    payload: null,
  });
  assert.deepEqual(seen.slice(2), [2]);
});

test('the first listener of each event name is announced to the shell, once', async () => {
  const { window, posted } = install();
  await window.__NOTEWELL__.listen('scheme-request', () => {});
  await window.__NOTEWELL__.listen('scheme-request', () => {});
  await window.__NOTEWELL__.listen('theme', () => {});
  assert.deepEqual(
    posted.map((message) => [message.name, plain(message.args)]),
    [
      ['plugin:event|listen', { event: 'scheme-request' }],
      ['plugin:event|listen', { event: 'theme' }],
    ],
  );
});

test('invalid event names are refused before anything is sent', async () => {
  const { window, posted } = install();
  for (const name of ['has space', 'dot.ted', '', 'ümlaut']) {
    await assert.rejects(window.__NOTEWELL__.emit(name, {}), /^Error: Event name must include/);
    await assert.rejects(
      window.__NOTEWELL__.listen(name, () => {}),
      /alphanumeric/,
    );
  }
  assert.equal(posted.length, 0);
  await window.__NOTEWELL__.emit('notification-toggle:a/b_c-1', {
    status: 'read',
  });
  assert.deepEqual(plain(posted[0].args), {
    event: 'notification-toggle:a/b_c-1',
    payload: { status: 'read' },
  });
});

test('requests made before the channel exists wait and go out in order', async () => {
  const page = install({ channelReady: false });
  const first = page.window.__NOTEWELL__.invoke('update_tray', {
    title: '1 unread',
  });
  const second = page.window.__NOTEWELL__.platform();
  page.runTimers();
  assert.equal(page.posted.length, 0);
  assert.equal(page.timers[0].ms, 50);
  page.readyChannel();
  page.runTimers();
  assert.deepEqual(
    page.posted.map((m) => m.name),
    ['update_tray', 'plugin:os|platform'],
  );
  assert.equal(await first, null);
  assert.equal(await second, 'linux');
});

test("every request carries the page key, which the page's globals never hold", async () => {
  const page = install({ pageKey: 'k-123' });
  await page.window.__NOTEWELL__.invoke('update_tray', { title: '1 unread' });
  assert.deepEqual(
    page.posted.map((m) => m.key),
    ['k-123'],
  );
  assert.ok(!JSON.stringify(plain(page.window)).includes('k-123'));
});

test('the notification constructor sends its title and options', () => {
  const { window, posted } = install();
  new window.Notification('New activity', { body: 'octocat commented' });
  new window.Notification('Title only');
  assert.deepEqual(plain(posted.map((m) => [m.name, m.args])), [
    ['plugin:notification|notify', { body: 'octocat commented', title: 'New activity' }],
    ['plugin:notification|notify', { title: 'Title only' }],
  ]);
});
