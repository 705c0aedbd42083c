import { expect, test } from 'vitest';
import { optionalConfig, type OptionalConfigKey } from '$engine/config';
import { headerLinks } from './headerLinks';

function from(values: Partial<Record<OptionalConfigKey, string>>) {
  return (key: OptionalConfigKey) => values[key] ?? null;
}

test('shows both links, maker first, when both addresses are configured', () => {
  expect(
    headerLinks(
      from({
        MAKER_PROFILE_URL: 'https://x.example/maker',
        SOURCE_REPOSITORY_URL: 'https://github.example/maker/notewell',
      }),
    ),
  ).toEqual([
    { kind: 'maker', href: 'https://x.example/maker', label: "Notewell's maker on X" },
    {
      kind: 'repository',
      href: 'https://github.example/maker/notewell',
      label: 'Notewell GitHub repository',
    },
  ]);
});

test.each([
  ['not configured', {}],
  ['not an address', { MAKER_PROFILE_URL: 'maker', SOURCE_REPOSITORY_URL: '' }],
  [
    'not a web address',
    { MAKER_PROFILE_URL: 'javascript:alert(1)', SOURCE_REPOSITORY_URL: 'file:///etc/passwd' },
  ],
])('leaves out a link whose address is %s', (_case, values) => {
  expect(headerLinks(from(values))).toEqual([]);
});

test('one configured address gives its link alone', () => {
  expect(
    headerLinks(from({ SOURCE_REPOSITORY_URL: 'https://github.example/r' })).map((l) => l.kind),
  ).toEqual(['repository']);
});

test('reads the addresses /config.js set, ignoring values that are not text', () => {
  const holder = globalThis as { __NOTEWELL_CONFIG__?: unknown };
  holder.__NOTEWELL_CONFIG__ = {
    MAKER_PROFILE_URL: 42,
    SOURCE_REPOSITORY_URL: 'https://g.example/r',
  };
  try {
    expect(headerLinks(optionalConfig)).toEqual([
      { kind: 'repository', href: 'https://g.example/r', label: 'Notewell GitHub repository' },
    ]);
  } finally {
    delete holder.__NOTEWELL_CONFIG__;
  }
});
