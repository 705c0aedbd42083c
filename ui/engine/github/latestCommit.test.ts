import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setUpBuilder, tearDownBuilder } from './fixtures/builderSetup';
import { commit, pullRequestCommit, type FakeGithub } from './fixtures/githubFixtures';
import { latestCommit } from './latestCommit';

vi.mock('../fetchGithub', () => ({ fetchGithub: vi.fn() }));

const url = 'https://api.github.com/repos/octo-org/Hello-World/pulls/1347/commits';

describe('latestCommit', () => {
  let github: FakeGithub;
  beforeEach(() => {
    github = setUpBuilder();
  });
  afterEach(tearDownBuilder);

  it('quotes the whole message, unstripped and uncut, without a link', async () => {
    const message = `**Refactor** the_cache\n\n${'y'.repeat(150)}`;
    github.list(url, [
      pullRequestCommit('2024-05-01T09:00:00Z'),
      pullRequestCommit('2024-05-01T10:29:40Z', message),
    ]);
    expect(await latestCommit(url, 2, undefined)).toEqual({
      author: {
        login: 'monalisa',
        avatar: 'https://avatars.githubusercontent.com/u/2?v=4',
        bot: false,
      },
      description: `*committed*: _${message}_`,
      time: '2024-05-01T10:29:40Z',
    });
  });

  it('names the git author when the commit has no GitHub account', async () => {
    github.list(url, [{ ...commit(), author: null }]);
    expect((await latestCommit(url, 1, undefined))?.author).toEqual({
      login: 'Monalisa Octocat',
    });
  });

  it('gives nothing for no commits', async () => {
    github.list(url, []);
    expect(await latestCommit(url, 0, undefined)).toBeUndefined();
  });
});
