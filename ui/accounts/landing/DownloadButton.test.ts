// @vitest-environment happy-dom
import { fireEvent, render, screen } from '@testing-library/svelte';
import { afterEach, beforeEach, expect, test, vi } from 'vitest';
import DownloadButtonHarness from './testing/DownloadButtonHarness.svelte';

const holder = globalThis as { __NOTEWELL_CONFIG__?: unknown };

beforeEach(() => {
  vi.useFakeTimers();
  holder.__NOTEWELL_CONFIG__ = { PUBLIC_SITE_URL: 'https://notewell.example' };
});
afterEach(() => {
  vi.useRealTimers();
  delete holder.__NOTEWELL_CONFIG__;
});

async function settle() {
  await vi.advanceTimersByTimeAsync(200); // past the 150 ms fade
}

/** The choices on offer; a popover fading out is inert and offers nothing. */
function choices() {
  return [...document.querySelectorAll('[data-download-choices]:not([inert]) a')].map((link) =>
    link.getAttribute('href'),
  );
}

test('a click toggles the choices and leaving with the pointer closes them', async () => {
  render(DownloadButtonHarness);
  const content = screen.getByText('Get it');
  const container = content.closest('[data-download-button]')!;

  await fireEvent.click(content);
  await settle();
  expect(choices()).toEqual([
    'https://notewell.example/download/windows',
    'https://notewell.example/download/apple-silicon',
    'https://notewell.example/download/mac-intel',
    'https://notewell.example/download/linux',
  ]);
  expect(screen.getByText('Download for Linux')).toBeTruthy();

  await fireEvent.click(content);
  await settle();
  expect(choices()).toEqual([]);

  await fireEvent.click(content);
  await settle();
  expect(choices()).toHaveLength(4);
  await fireEvent(container, new Event('pointerleave'));
  await settle();
  expect(choices()).toEqual([]);
});

test('without show a click opens nothing visible, and the choices appear once show is set', async () => {
  const { rerender } = render(DownloadButtonHarness, { show: false });
  await fireEvent.click(screen.getByText('Get it'));
  await settle();
  expect(choices()).toEqual([]);

  await rerender({ show: true });
  await settle();
  expect(choices()).toHaveLength(4);
});
