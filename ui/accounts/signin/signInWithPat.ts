import { storeArrival } from '../session/accountArrivals';
import { fetchGitlabAccount } from '../session/fetchAccountUser';
import type { PageActions } from '../session/pageActions';
import { instanceBase } from './selfHostedGitlab';

/**
 * Checks a personal access token against the instance the user typed (and only there)
 * and, when it names an account, stores the instance, the token and that account, then
 * opens the dashboard from the login page or reloads any other page. False when the
 * check failed; nothing is stored then.
 */
export async function signInWithPat(
  typedUrl: string,
  pat: string,
  currentPath: string,
  actions: PageActions,
): Promise<boolean> {
  const url = instanceBase(typedUrl);
  let account;
  try {
    account = await fetchGitlabAccount(url, pat);
  } catch {
    return false;
  }
  if (account === null) return false;
  storeArrival({ provider: 'gitlab', kind: 'pat', url, pat }, account);
  if (currentPath === '/login') await actions.navigate('/dashboard');
  else actions.reload();
  return true;
}
