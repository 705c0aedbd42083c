import { config } from '$engine/config';
import { storage } from '$engine/storage';
import type { AccountUser } from '$engine/types';
import { accountKeys, storedText } from './accountKeys';
import { storedUser } from './accountUser';
import { askAboutAccount } from './accountQuestions';
import {
  arrivalInstance,
  decideArrival,
  isSameAccount,
  type Arrival,
  type StoredCredentials,
} from './credentialArrival';
import { fetchGithubAccount, fetchGitlabAccount } from './fetchAccountUser';

export function readStoredCredentials(): StoredCredentials {
  return {
    githubUser: storedUser(accountKeys.githubUser),
    githubAccessToken: storedText(accountKeys.githubAccessToken),
    gitlabUser: storedUser(accountKeys.gitlabUser),
    gitlabAccessToken: storedText(accountKeys.gitlabAccessToken),
    gitlabRefreshToken: storedText(accountKeys.gitlabRefreshToken),
    gitlabExpiresIn: storedText(accountKeys.gitlabExpiresIn),
    gitlabUrl: storedText(accountKeys.gitlabUrl),
    gitlabPat: storedText(accountKeys.gitlabPat),
  };
}

function setOrRemove(key: string, value: unknown): void {
  if (value === null) storage.remove(key);
  else storage.set(key, value);
}

/**
 * Makes the arrival the provider's credential in use. The user record is the account
 * fetched with it, or none (the session load fetches it), never the previous account's;
 * GitLab keeps one kind of credential, since a stored personal access token would win.
 */
export function storeArrival(arrival: Arrival, account: AccountUser | null): void {
  if (arrival.provider === 'github') {
    storage.set(accountKeys.githubAccessToken, arrival.token);
    setOrRemove(accountKeys.githubUser, account);
    return;
  }
  if (arrival.kind === 'pat') {
    storage.set(accountKeys.gitlabUrl, arrival.url);
    storage.set(accountKeys.gitlabPat, arrival.pat);
    storage.remove(accountKeys.gitlabAccessToken);
    storage.remove(accountKeys.gitlabRefreshToken);
    storage.remove(accountKeys.gitlabExpiresIn);
  } else {
    if (arrival.accessToken) storage.set(accountKeys.gitlabAccessToken, arrival.accessToken);
    if (arrival.refreshToken) storage.set(accountKeys.gitlabRefreshToken, arrival.refreshToken);
    if (arrival.expiresIn) storage.set(accountKeys.gitlabExpiresIn, arrival.expiresIn);
    storage.remove(accountKeys.gitlabUrl);
    storage.remove(accountKeys.gitlabPat);
  }
  setOrRemove(accountKeys.gitlabUser, account);
}

function defaultGitlabUrl(arrivals: readonly Arrival[]): string {
  return arrivals.some((arrival) => arrival.provider === 'gitlab')
    ? config('GITLAB_DEFAULT_URL')
    : '';
}

/**
 * Stores at once what needs no question (first sign-ins); returns the arrivals that
 * would replace an account and the count of those stored.
 */
export function takeArrivals(arrivals: readonly Arrival[]): {
  stored: number;
  unchanged: number;
  questions: Arrival[];
} {
  const stored = readStoredCredentials();
  const instance = defaultGitlabUrl(arrivals);
  const result = { stored: 0, unchanged: 0, questions: [] as Arrival[] };
  for (const arrival of arrivals) {
    const decision = decideArrival(arrival, stored, instance);
    if (decision === 'store') {
      storeArrival(arrival, null);
      result.stored += 1;
    } else if (decision === 'unchanged') {
      result.unchanged += 1;
    } else {
      result.questions.push(arrival);
    }
  }
  return result;
}

async function arrivalAccount(arrival: Arrival, instance: string): Promise<AccountUser | null> {
  try {
    if (arrival.provider === 'github') return await fetchGithubAccount(arrival.token);
    const token = arrival.kind === 'pat' ? arrival.pat : arrival.accessToken;
    if (!token) return null;
    return await fetchGitlabAccount(instance, token);
  } catch {
    return null;
  }
}

/**
 * Shows each replacing arrival's account (fetched with its own credential) and stores
 * the ones the user accepts; a credential whose account cannot be read is dropped, as it
 * could never be shown. A credential of the signed-in account itself is stored without a
 * question. Resolves with the number stored.
 */
export async function confirmArrivals(questions: readonly Arrival[]): Promise<number> {
  let stored = 0;
  const defaultUrl = defaultGitlabUrl(questions);
  for (const arrival of questions) {
    const instance = arrivalInstance(arrival, defaultUrl);
    const account = await arrivalAccount(arrival, instance ?? '');
    if (account === null) {
      console.warn(`Ignored a ${arrival.provider} sign-in whose account could not be read`);
      continue;
    }
    const current = readStoredCredentials();
    const accepted =
      isSameAccount(arrival, account, current, defaultUrl) ||
      (await askAboutAccount({
        provider: arrival.provider,
        account,
        instanceHost: instance === null ? null : new URL(instance).host,
      }));
    if (accepted) {
      storeArrival(arrival, account);
      stored += 1;
    }
  }
  return stored;
}
