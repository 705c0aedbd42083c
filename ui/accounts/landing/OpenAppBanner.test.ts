// @vitest-environment happy-dom
import { render } from '@testing-library/svelte';
import { afterEach, beforeEach, expect, test } from 'vitest';
import { installFakeBridge } from '$engine/testing/fakeBridge';
import OpenAppBanner from './OpenAppBanner.svelte';

const holder = globalThis as { __NOTEWELL_CONFIG__?: unknown };

beforeEach(() => {
  holder.__NOTEWELL_CONFIG__ = { PUBLIC_SITE_URL: 'https://notewell.example' };
});
afterEach(() => {
  delete holder.__NOTEWELL_CONFIG__;
});

test('a browser shows the banner', () => {
  const { container } = render(OpenAppBanner);
  expect(container.querySelector('[data-open-app-banner]')).not.toBeNull();
});

test('the desktop app shows no banner', () => {
  const bridge = installFakeBridge();
  try {
    const { container } = render(OpenAppBanner);
    expect(container.querySelector('[data-open-app-banner]')).toBeNull();
  } finally {
    bridge.uninstall();
  }
});
