// What every browser suite starts: a provider (an in-process fake GitHub, or the simulator),
// the built UI served with a /config.js pointing at it, and Chromium. The built UI folder
// comes from NOTEWELL_UI_BUILD.
import assert from 'node:assert/strict';
import { launchBrowser } from './browser.mjs';
import { startFakeGithub } from './fakeGithub.mjs';
import { startSimulator } from './simulator.mjs';
import { startUiServer } from './uiServer.mjs';

function builtUi() {
  const root = process.env.NOTEWELL_UI_BUILD;
  assert.ok(root, 'NOTEWELL_UI_BUILD names the built UI folder');
  return root;
}

export async function startSuiteServers({ github: githubOptions, webUrl }) {
  const root = builtUi();
  const github = await startFakeGithub(githubOptions);
  const ui = await startUiServer({
    root,
    config: (baseUrl) => ({
      PUBLIC_SITE_URL: baseUrl,
      GITHUB_API_URL: github.url,
      GITHUB_WEB_URL: webUrl,
      GITLAB_DEFAULT_URL: 'http://127.0.0.1:9',
    }),
  });
  const browser = await launchBrowser();
  return {
    github,
    ui,
    browser,
    async close() {
      await browser.close();
      await ui.close();
      await github.close();
    },
  };
}

/** The simulator (started with `simArgs`), the built UI pointing at it, and Chromium. */
export async function startSimSuite({ simArgs } = {}) {
  const root = builtUi();
  const sim = await startSimulator(simArgs);
  const ui = await startUiServer({ root, config: () => sim.config });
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
