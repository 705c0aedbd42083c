import { describe, expect, it } from 'vitest';
import { profileUrl, type ProfileSites } from './profileUrl';

const sites: ProfileSites = {
  githubWebUrl: 'https://github.test',
  storedGitlabUrl: null,
  gitlabDefaultUrl: 'https://gitlab.test/',
};

describe('profileUrl', () => {
  it.each([
    ['github', sites, 'https://github.test/octo'],
    ['gitlab', sites, 'https://gitlab.test/octo'],
    [
      'gitlab',
      { ...sites, storedGitlabUrl: 'https://git.acme.test//' },
      'https://git.acme.test/octo',
    ],
  ] as const)('a %s login opens its provider site (%#)', (from, chosen, address) => {
    expect(profileUrl('octo', from, chosen)).toBe(address);
  });

  it('keeps a stored login from reaching another path', () => {
    expect(profileUrl('../admin?x', 'github', sites)).toBe('https://github.test/..%2Fadmin%3Fx');
  });
});
