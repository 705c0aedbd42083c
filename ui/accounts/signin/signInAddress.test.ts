import { afterEach, beforeEach, expect, test, vi } from 'vitest';
import { installConfig } from '$engine/testing/fakeFetch';
import { signInAddress } from './signInAddress';

beforeEach(() => installConfig({ PUBLIC_SITE_URL: 'https://site.test/' }));
afterEach(() => vi.unstubAllGlobals());

test.each([
  ['github', true, 'https://site.test/auth/github/login?from_app=true', true],
  ['gitlab', true, 'https://site.test/auth/gitlab/login?from_app=true', true],
  ['github', false, '/auth/github/login', false],
  ['gitlab', false, '/auth/gitlab/login', false],
] as const)('%s, desktop %s: %s', (provider, desktop, href, external) => {
  expect(signInAddress(provider, desktop)).toEqual({ href, external });
});
