import type { PersonRef } from '../types';
import type { Activity, GithubCommit } from './githubTypes';
import { lastEntryOfCounted } from './pagedList';
import { personFromAccount } from './person';

/** Who made a commit: the GitHub account, or the git author's name when there is none. */
export function commitAuthor(commit: GithubCommit): PersonRef {
  return commit.author
    ? personFromAccount(commit.author)
    : { login: commit.commit.author?.name ?? '' };
}

/** The newest commit of a pull request; its message is quoted whole. */
export async function latestCommit(
  commitsUrl: string,
  count: number,
  pat: string | undefined,
): Promise<Activity | undefined> {
  const commit = await lastEntryOfCounted<GithubCommit>(commitsUrl, count, pat);
  if (!commit) return undefined;
  return {
    author: commitAuthor(commit),
    description: `*committed*: _${commit.commit.message}_`,
    time: commit.commit.author?.date ?? '',
  };
}
