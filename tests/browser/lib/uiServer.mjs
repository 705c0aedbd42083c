// Serves a built UI the way the companion website does in browser mode: the pre-rendered
// documents by route, "200.html" for anything else, and /config.js with the addresses the
// test chooses.
import { readFile, stat } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, join, resolve, sep } from 'node:path';

const contentTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.webp': 'image/webp',
  '.woff2': 'font/woff2',
};

async function isFile(path) {
  try {
    return (await stat(path)).isFile();
  } catch {
    return false;
  }
}

/** The file answering a request path, never outside the root. */
async function documentFor(root, pathname) {
  let decoded;
  try {
    decoded = decodeURIComponent(pathname);
  } catch {
    return join(root, '200.html');
  }
  const candidates = decoded === '/' ? ['index.html'] : [decoded, `${decoded}.html`];
  for (const candidate of candidates) {
    const path = resolve(root, `.${candidate}`);
    if (path.startsWith(root + sep) && (await isFile(path))) return path;
  }
  return join(root, '200.html');
}

/**
 * Starts the server on a free loopback port. `config(baseUrl)` gives the four
 * configuration values; `routes` may answer further paths (the website's own endpoints).
 */
export async function startUiServer({ root, config, routes = {} }) {
  const absoluteRoot = resolve(root);
  let baseUrl = '';
  const server = createServer(async (request, response) => {
    const url = new URL(request.url ?? '/', baseUrl);
    try {
      if (url.pathname === '/config.js') {
        response.writeHead(200, {
          'content-type': contentTypes['.js'],
          'cache-control': 'no-store',
        });
        response.end(`globalThis.__NOTEWELL_CONFIG__ = ${JSON.stringify(config(baseUrl))};\n`);
        return;
      }
      const route = routes[url.pathname];
      if (route) {
        route(url, request, response);
        return;
      }
      const file = await documentFor(absoluteRoot, url.pathname);
      const body = await readFile(file);
      response.writeHead(200, {
        'content-type': contentTypes[extname(file)] ?? 'application/octet-stream',
      });
      response.end(body);
    } catch (error) {
      response.writeHead(500);
      response.end(String(error));
    }
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  baseUrl = `http://127.0.0.1:${server.address().port}`;
  return {
    url: baseUrl,
    close: () => new Promise((done) => server.close(done)),
  };
}
