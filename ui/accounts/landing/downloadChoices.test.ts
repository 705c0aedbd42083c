import { expect, test, vi } from 'vitest';
import { configuredDownloadChoices, downloadChoices } from './downloadChoices';

test.each(['https://notewell.example', 'https://notewell.example/'])(
  'offers the four builds in order under %s',
  (site) => {
    expect(downloadChoices(site)).toEqual([
      {
        label: 'Download for Windows',
        picture: 'windows',
        href: 'https://notewell.example/download/windows',
      },
      {
        label: 'Download for Apple Silicon',
        picture: 'apple',
        href: 'https://notewell.example/download/apple-silicon',
      },
      {
        label: 'Download for Mac Intel',
        picture: 'apple',
        href: 'https://notewell.example/download/mac-intel',
      },
      {
        label: 'Download for Linux',
        picture: 'linux',
        href: 'https://notewell.example/download/linux',
      },
    ]);
  },
);

test('keeps a site address that has a path of its own', () => {
  expect(downloadChoices('http://127.0.0.1:4000/site')[3]?.href).toBe(
    'http://127.0.0.1:4000/site/download/linux',
  );
});

test('offers no choices, instead of failing, when the site address is not configured', () => {
  const holder = globalThis as { __NOTEWELL_CONFIG__?: unknown };
  const consoleError = vi.spyOn(console, 'error').mockImplementation(() => {});
  try {
    expect(configuredDownloadChoices()).toEqual([]);
    expect(consoleError).toHaveBeenCalledOnce();
    holder.__NOTEWELL_CONFIG__ = { PUBLIC_SITE_URL: 'https://n.example' };
    expect(configuredDownloadChoices()).toHaveLength(4);
  } finally {
    delete holder.__NOTEWELL_CONFIG__;
    consoleError.mockRestore();
  }
});
