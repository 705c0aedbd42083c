// What every browser suite starts: a fake GitHub, the built UI served with a /config.js
// pointing at it, and Chromium. The built UI folder comes from NOTEWELL_UI_BUILD.
import assert from 'node:assert/strict';
import { launchBrowser } from './browser.mjs';
import { startFakeGithub } from './fakeGithub.mjs';
import { startUiServer } from './uiServer.mjs';

export async function startSuiteServers({ github: githubOptions, webUrl }) {
  const root = process.env.NOTEWELL_UI_BUILD;
  assert.ok(root, 'NOTEWELL_UI_BUILD names the built UI folder');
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
