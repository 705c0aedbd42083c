import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setUpBuilder, tearDownBuilder } from './fixtures/builderSetup';
import { account, issueComment, type FakeGithub } from './fixtures/githubFixtures';
import { latestComment } from './latestComment';

vi.mock('../fetchGithub', () => ({ fetchGithub: vi.fn() }));

const url = 'https://api.github.com/repos/octo-org/Hello-World/issues/1347/comments';

describe('latestComment', () => {
  let github: FakeGithub;
  beforeEach(() => {
    github = setUpBuilder();
  });
  afterEach(tearDownBuilder);

  it('describes the last comment with its author, time and link', async () => {
    github.list(url, [
      issueComment({ body: 'First' }),
      issueComment({ body: '## Update\nFixed in **v2**', user: account('ci-bot[bot]', 'Bot') }),
    ]);
    expect(await latestComment(url, 2, undefined)).toEqual({
      author: {
        login: 'ci-bot[bot]',
        avatar: 'https://avatars.githubusercontent.com/u/583231?v=4',
        bot: true,
      },
      description: '*commented*: _Update\nFixed in v2_',
      time: '2024-05-01T10:29:55Z',
      url: 'https://github.com/octo-org/Hello-World/issues/1347#issuecomment-1146825',
    });
  });

  it('cuts a long body after stripping it', async () => {
    github.list(url, [issueComment({ body: `**${'x'.repeat(120)}**` })]);
    expect((await latestComment(url, 1, undefined))?.description).toBe(
      `*commented*: _${'x'.repeat(100)}..._`,
    );
  });

  it('leaves out the author of a deleted account', async () => {
    github.list(url, [issueComment({ user: null })]);
    expect(await latestComment(url, 1, undefined)).not.toHaveProperty('author');
  });

  it('gives nothing for no comments', async () => {
    github.list(url, []);
    expect(await latestComment(url, 0, undefined)).toBeUndefined();
  });
});
