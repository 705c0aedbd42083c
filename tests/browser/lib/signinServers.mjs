// The companion website in browser mode: the built UI and the simulator's sign-in
// endpoints on one site. The UI server sends "/auth/..." on to the simulator's website
// ("/site/auth/..."), and the simulator ends each sign-in back on the UI server.
import assert from 'node:assert/strict';
import { launchBrowser } from './browser.mjs';
import { startSimulator } from './simulator.mjs';
import { startUiServer } from './uiServer.mjs';

export async function startSignInSuite() {
  const root = process.env.NOTEWELL_UI_BUILD;
  assert.ok(root, 'NOTEWELL_UI_BUILD names the built UI folder');
  let sim;
  const toSite = (url, _request, response) => {
    response.writeHead(302, { location: `${sim.base}/site${url.pathname}${url.search}` });
    response.end();
  };
  const ui = await startUiServer({
    root,
    config: () => sim.config,
    routes: { '/auth/github/login': toSite, '/auth/gitlab/login': toSite },
  });
  sim = await startSimulator(['--tick-seconds', '0', '--ui-url', ui.url]);
  const browser = await launchBrowser();
  return {
    sim,
    ui,
    browser,
    async close() {
      await browser.close();
      await ui.close();
      await sim.stop();
    },
  };
}

/** Records every "notewell://" link the page sends the window to. */
export function captureDesktopLinks(page) {
  const links = [];
  page.on('request', (request) => {
    if (request.url().startsWith('notewell://')) links.push(request.url());
  });
  return links;
}
