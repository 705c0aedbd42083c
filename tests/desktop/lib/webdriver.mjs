// The few WebDriver commands the suite needs, over fetch. Every request has its own
// timeout: WebKitWebDriver answers some failures (no automation in the app, a screenshot
// of a hidden window) by never answering.
const defaultRequestTimeout = 20_000;

export class WebDriverError extends Error {
  constructor(request, status, body) {
    const value = body?.value ?? {};
    super(`${request} → ${status} ${value.error ?? ''}: ${value.message ?? JSON.stringify(body)}`);
    this.name = 'WebDriverError';
    this.code = value.error;
  }
}

// A rejection or exception inside the page, carrying the page's own message.
export class PageError extends Error {
  constructor(message) {
    super(message);
    this.name = 'PageError';
  }
}

export async function webDriverRequest(
  baseUrl,
  method,
  path,
  body,
  timeout = defaultRequestTimeout,
) {
  const request = `${method} ${path}`;
  let response;
  try {
    response = await fetch(new URL(path, baseUrl), {
      method,
      headers: body === undefined ? {} : { 'content-type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
      signal: AbortSignal.timeout(timeout),
    });
  } catch (error) {
    const reason = error.name === 'TimeoutError' ? `no answer within ${timeout} ms` : error.message;
    throw new Error(`${request}: ${reason}`);
  }
  const text = await response.text();
  let parsed;
  try {
    parsed = JSON.parse(text);
  } catch {
    parsed = { value: { message: text } };
  }
  if (!response.ok) throw new WebDriverError(request, response.status, parsed);
  return parsed.value;
}

// Runs `fn` (a function, serialised) in the page with `args`; resolves with what its
// result settles to. Rejections come back as PageError with the page's message.
const pageCallWrapper = (source) => `
  const done = arguments[arguments.length - 1];
  const args = Array.prototype.slice.call(arguments, 0, -1);
  Promise.resolve()
    .then(() => (${source})(...args))
    .then(
      (value) => done({ ok: true, value: value === undefined ? null : value }),
      (error) => done({ ok: false, error: error instanceof Error ? error.message : String(error) }),
    );`;

export class WebDriverSession {
  static async create(baseUrl, capabilities, timeout) {
    const value = await webDriverRequest(
      baseUrl,
      'POST',
      '/session',
      { capabilities: { alwaysMatch: capabilities } },
      timeout,
    );
    return new WebDriverSession(baseUrl, value.sessionId, value.capabilities);
  }

  constructor(baseUrl, id, capabilities) {
    this.baseUrl = baseUrl;
    this.id = id;
    this.capabilities = capabilities;
  }

  command(method, path, body, timeout) {
    return webDriverRequest(this.baseUrl, method, `/session/${this.id}${path}`, body, timeout);
  }

  setScriptTimeout(ms) {
    return this.command('POST', '/timeouts', { script: ms });
  }

  windowHandles() {
    return this.command('GET', '/window/handles');
  }

  switchToWindow(handle) {
    return this.command('POST', '/window', { handle });
  }

  windowRect() {
    return this.command('GET', '/window/rect');
  }

  setWindowRect(rect) {
    return this.command('POST', '/window/rect', rect);
  }

  async call(fn, ...args) {
    const outcome = await this.command('POST', '/execute/async', {
      script: pageCallWrapper(fn.toString()),
      args,
    });
    if (!outcome?.ok) throw new PageError(outcome?.error ?? 'page script ended without a result');
    return outcome.value;
  }

  delete(timeout) {
    return this.command('DELETE', '', undefined, timeout);
  }
}
