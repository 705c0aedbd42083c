// Injected into every page of ours before the page's own scripts. The shell wraps it so that
// nothing leaks into the page's globals:
// `(() => { <this file> installNotewellBridge(window, {"windowLabel": "main", ...}); })();`
function installNotewellBridge(global, config) {
  'use strict';
  if (global.__NOTEWELL__) return;
  // Kept in this closure: the page's globals never hold it, so a frame of another origin that
  // posts to the handler itself cannot sign its requests.
  const pageKey = config.pageKey;

  const EVENT_NAME_MESSAGE =
    'Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`';
  const EVENT_NAME = /^[A-Za-z0-9\-/:_]+$/;
  const RETRY_MS = 50;

  // ---- requests -----------------------------------------------------------------------------
  let nextRequestId = 1;
  const waiting = [];
  let retryTimer = null;

  function channel() {
    const handlers = global.webkit && global.webkit.messageHandlers;
    return handlers && handlers.notewell ? handlers.notewell : null;
  }

  function post(message) {
    return Promise.resolve(channel().postMessage(message)).catch((error) => {
      throw error instanceof Error ? error : new Error(String(error));
    });
  }

  function flushWaiting() {
    retryTimer = null;
    if (!channel()) {
      retryTimer = global.setTimeout(flushWaiting, RETRY_MS);
      return;
    }
    for (const entry of waiting.splice(0)) post(entry.message).then(entry.resolve, entry.reject);
  }

  function request(name, args) {
    const message = {
      id: nextRequestId++,
      name: String(name),
      args: args ?? {},
      key: pageKey,
    };
    if (channel() && waiting.length === 0) return post(message);
    return new Promise((resolve, reject) => {
      waiting.push({ message, resolve, reject });
      if (retryTimer === null) retryTimer = global.setTimeout(flushWaiting, RETRY_MS);
    });
  }

  // ---- events -------------------------------------------------------------------------------
  const listeners = new Map(); // event name -> Map(listener id -> handler)
  let nextListenerId = 1;

  function checkEventName(name) {
    if (typeof name !== 'string' || !EVENT_NAME.test(name)) throw new Error(EVENT_NAME_MESSAGE);
  }

  function listen(name, handler) {
    try {
      checkEventName(name);
    } catch (error) {
      return Promise.reject(error);
    }
    const id = nextListenerId++;
    if (!listeners.has(name)) {
      listeners.set(name, new Map());
      // The shell holds back what this page could not hear yet (a link that started the app).
      request('plugin:event|listen', { event: name }).catch(() => {});
    }
    listeners.get(name).set(id, handler);
    const unlisten = () => {
      const forName = listeners.get(name);
      if (forName) forName.delete(id);
    };
    return Promise.resolve(unlisten);
  }

  function emit(name, payload) {
    try {
      checkEventName(name);
    } catch (error) {
      return Promise.reject(error);
    }
    return request('plugin:event|emit', {
      event: name,
      payload: payload ?? null,
    });
  }

  // Called by the shell with {event, windowLabel, payload}.
  function receive(envelope) {
    const forName = listeners.get(envelope.event);
    if (!forName) return;
    for (const [id, handler] of [...forName]) {
      try {
        handler({
          event: envelope.event,
          windowLabel: envelope.windowLabel ?? null,
          id,
          payload: envelope.payload,
        });
      } catch (error) {
        global.console.error(error);
      }
    }
  }

  // ---- facilities ---------------------------------------------------------------------------
  function open(path, withProgram) {
    const args = { path: String(path) };
    if (withProgram !== undefined) args.with = withProgram;
    return request('plugin:shell|open', args);
  }

  function platform() {
    return request('plugin:os|platform');
  }

  class NotewellNotification {
    constructor(title, options) {
      const record = options && typeof options === 'object' ? { ...options } : {};
      record.title = String(title);
      request('plugin:notification|notify', record).catch(() => {});
    }
    static get permission() {
      return 'granted';
    }
    static requestPermission() {
      return Promise.resolve('granted');
    }
  }

  // ---- link interception and window drag ----------------------------------------------------
  const EXTERNAL_LINK = /^(https?:\/\/|mailto:|tel:)/;

  function linkToOpen(target, doc) {
    let element = target;
    while (element && String(element.tagName).toUpperCase() !== 'A')
      element = element.parentElement;
    if (!element) return null;
    const href = element.href || element.getAttribute('href') || '';
    if (!EXTERNAL_LINK.test(href)) return null;
    const base = doc.querySelector('base');
    const linkTarget = element.getAttribute('target');
    const opensBlank =
      linkTarget === '_blank' ||
      (linkTarget === null && base !== null && base.getAttribute('target') === '_blank');
    return opensBlank ? href : null;
  }

  // What a press or release on a drag region asks of the shell: "drag", "maximize", "remember"
  // (a macOS double-click press, decided at release) or null.
  function dragAction(kind, event, platformName, pressedAt) {
    if (event.button !== 0) return null;
    if (
      !event.target ||
      !event.target.hasAttribute ||
      !event.target.hasAttribute('data-drag-region')
    )
      return null;
    const mac = platformName === 'darwin';
    if (kind === 'press') {
      if (event.detail === 1) return 'drag';
      if (event.detail === 2) return mac ? 'remember' : 'maximize';
      return null;
    }
    if (!mac || event.detail !== 2 || pressedAt === null) return null;
    return pressedAt.x === event.clientX && pressedAt.y === event.clientY ? 'maximize' : null;
  }

  function installPageHandlers(doc) {
    doc.addEventListener('click', (event) => {
      const href = linkToOpen(event.target, doc);
      if (href === null) return;
      event.preventDefault();
      open(href).catch(() => {});
    });

    let pressedAt = null;
    doc.addEventListener('mousedown', (event) => {
      const action = dragAction('press', event, config.platform, null);
      if (action === null) return;
      if (action === 'remember') {
        pressedAt = { x: event.clientX, y: event.clientY };
        return;
      }
      event.preventDefault();
      event.stopImmediatePropagation();
      request(
        action === 'drag' ? 'plugin:window|start_dragging' : 'plugin:window|toggle_maximize',
      ).catch(() => {});
    });
    doc.addEventListener('mouseup', (event) => {
      const action = dragAction('release', event, config.platform, pressedAt);
      if (event.button === 0) pressedAt = null;
      if (action === 'maximize') request('plugin:window|toggle_maximize').catch(() => {});
    });
  }

  const bridge = Object.freeze({
    windowLabel: config.windowLabel,
    invoke: request,
    listen,
    emit,
    open,
    platform,
  });
  Object.defineProperty(global, '__NOTEWELL__', {
    value: bridge,
    enumerable: false,
  });
  Object.defineProperty(global, '__NOTEWELL_RECEIVE__', {
    value: receive,
    enumerable: false,
  });
  global.Notification = NotewellNotification;

  const doc = global.document;
  if (doc) {
    if (doc.readyState === 'loading') {
      doc.addEventListener('DOMContentLoaded', () => installPageHandlers(doc), {
        once: true,
      });
    } else {
      installPageHandlers(doc);
    }
  }

  return { dragAction, linkToOpen, receive };
}
