import { afterEach, describe, expect, it } from 'vitest';
import { githubSettingsLinks } from './settingsLinks';

const holder = globalThis as { __NOTEWELL_CONFIG__?: unknown };

describe('GitHub settings links', () => {
  afterEach(() => {
    delete holder.__NOTEWELL_CONFIG__;
  });

  it.each([
    [
      'the configured client id',
      'Iv1.a/b',
      'https://gh.test/settings/connections/applications/Iv1.a%2Fb',
    ],
    ['no client id', undefined, 'https://gh.test/settings/applications'],
    ['an empty client id', '', 'https://gh.test/settings/applications'],
  ])('points organisation access at %s', (_case, clientId, expected) => {
    holder.__NOTEWELL_CONFIG__ = { GITHUB_WEB_URL: 'https://gh.test/', GITHUB_CLIENT_ID: clientId };
    expect(githubSettingsLinks().organizationAccess).toBe(expected);
  });
});
