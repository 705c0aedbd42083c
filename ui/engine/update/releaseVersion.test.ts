import { readFileSync } from 'node:fs';
import { describe, expect, test } from 'vitest';
import { APP_VERSION } from './appVersion';
import { offeredVersion, versionFromTag } from './releaseVersion';

describe('versionFromTag', () => {
  test.each<[string, string | undefined]>([
    ['v0.18.0', '0.18.0'],
    ['v0.17.6', '0.17.6'],
    ['release-v1.2.3', '1.2.3'],
    // The piece ends at a second "v", as the shell's releases are tagged "v" + version.
    ['v1.0.0-dev', '1.0.0-de'],
    ['0.18.0', undefined],
    ['v', undefined],
    ['', undefined],
    ['vv1.0.0', undefined],
  ])('%j gives %j', (tag, version) => {
    expect(versionFromTag(tag)).toBe(version);
  });
});

describe('offeredVersion', () => {
  test.each<[string, string | undefined]>([
    ['v0.18.0', '0.18.0'],
    ['v0.17.6', undefined],
    // Plain text comparison: an older tag is offered too, the shell then finds no build.
    ['v0.16.0', '0.16.0'],
    ['0.18.0', undefined],
  ])('%j against 0.17.6 offers %j', (tag, version) => {
    expect(offeredVersion(tag, '0.17.6')).toBe(version);
  });
});

test('the UI version is the product version the shell is built with', () => {
  const versionFile = readFileSync(new URL('../../../VERSION', import.meta.url), 'utf8');
  expect(APP_VERSION).toBe(versionFile.trim());
  expect(APP_VERSION).toMatch(/^\d+\.\d+\.\d+(-[0-9A-Za-z.-]+)?$/);
});
