import { describe, expect, it } from 'vitest';
import { checkRow, encodedProjectPath, isProjectUrl } from './gitlabRepoRows';

describe('isProjectUrl', () => {
  it.each([
    'https://gitlab.com/group/app',
    'http://gitlab.com/group/app',
    'HTTPS://GitLab.Example.org/group/sub/app',
    'https://gitlab.com/',
    'https://my-gitlab.example.co.uk/a',
    'https://gitlab.example.org:8443/group/app',
    'http://gitlab.localhost:41234/platform/web-console',
  ])('accepts %s', (url) => {
    expect(isProjectUrl(url)).toBe(true);
  });

  it.each([
    '',
    'gitlab.com/group/app',
    'ftp://gitlab.com/group/app',
    'https://gitlab.com',
    'https://gitlab/group/app',
    'https://127.0.0.1/group/app',
    'https://gitlab.c/group/app',
    'https://gitlab.example.org:/group/app',
    'https://gitlab.example.org:84a3/group/app',
    'https://gitlab.example.org:123456/group/app',
    'https://user@gitlab.com/group/app',
  ])('rejects %s', (url) => {
    expect(isProjectUrl(url)).toBe(false);
  });
});

describe('encodedProjectPath', () => {
  it.each([
    ['https://gitlab.com/group/sub/project', 'group%2Fsub%2Fproject'],
    ['https://gitlab.example.org:8443/group/app/', 'group%2Fapp'],
    ['https://gitlab.com/group/app?tab=1#top', 'group%2Fapp'],
  ])('%s is looked up as %s', (url, path) => {
    expect(encodedProjectPath(url)).toBe(path);
  });
});

describe('checkRow', () => {
  const url = 'https://gitlab.com/group/app';

  it('finds a duplicate before judging the address', () => {
    expect(checkRow('nonsense', [{ url: 'nonsense' }, { url: 'nonsense' }])).toEqual({
      kind: 'duplicate',
    });
    expect(checkRow(url, [{ url }, { url: `${url}/` }])).toEqual({
      kind: 'lookup',
      path: 'group%2Fapp',
    });
  });

  it('rejects an address that names no project', () => {
    expect(checkRow('https://gitlab', [{ url: 'https://gitlab' }])).toEqual({ kind: 'invalid' });
  });
});
