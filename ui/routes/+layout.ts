import { browserPageActions } from '$accounts/session/browserPageActions';
import { loadSession } from '$accounts/session/loadSession';
import { prepareCredentialStorage } from '$engine/credentialStorage';
import type { LayoutLoad } from './$types';

// Every route is a pre-rendered document; sessions live in the browser's storage, so
// pages render only in the browser, after the session load has decided.
export const prerender = true;
export const ssr = false;
export const trailingSlash = 'never';

export const load: LayoutLoad = async ({ url }) => {
  await prepareCredentialStorage();
  return loadSession(url, browserPageActions);
};
