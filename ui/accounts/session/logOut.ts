import { storage } from '$engine/storage';
import type { Provider } from '$engine/types';
import { accountKeys } from './accountKeys';
import type { PageActions } from './pageActions';

const keysOf: Record<Provider, readonly string[]> = {
  github: [accountKeys.githubUser, accountKeys.githubAccessToken],
  gitlab: [
    accountKeys.gitlabUser,
    accountKeys.gitlabAccessToken,
    accountKeys.gitlabRefreshToken,
    accountKeys.gitlabExpiresIn,
    accountKeys.gitlabUrl,
    accountKeys.gitlabPat,
  ],
};

const userKeyOf: Record<Provider, string> = {
  github: accountKeys.githubUser,
  gitlab: accountKeys.gitlabUser,
};

/**
 * Forgets one provider's account; items, settings, filters and rules stay. With the other
 * provider still signed in the document reloads, otherwise the login page opens.
 */
export async function logOut(provider: Provider, actions: PageActions): Promise<void> {
  for (const key of keysOf[provider]) storage.remove(key);
  const other: Provider = provider === 'github' ? 'gitlab' : 'github';
  if (storage.has(userKeyOf[other])) actions.reload();
  else await actions.navigate('/login');
}
