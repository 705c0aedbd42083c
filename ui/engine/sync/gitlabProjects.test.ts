import { describe, expect, it } from 'vitest';
import { gitlabProject } from './gitlabProjects';

describe('gitlabProject', () => {
  it.each([
    [
      'https://gitlab.com/acme/web/app',
      { domain: 'gitlab.com', namespace: 'acme/app', encoded: 'acme%2Fweb%2Fapp' },
    ],
    [
      'https://git.example.org:8443/team/tool',
      { domain: 'git.example.org:8443', namespace: 'team/tool', encoded: 'team%2Ftool' },
    ],
  ])('%s', (url, expected) => {
    expect(gitlabProject({ url, id: 12 })).toEqual({ id: 12, url, ...expected });
  });
});
