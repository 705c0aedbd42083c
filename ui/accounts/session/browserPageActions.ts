import { goto } from '$app/navigation';
import { resolve } from '$app/paths';
import type { PageActions } from './pageActions';

let pendingAddress: string | null = null;

/**
 * The router writes the address it navigated to into the history once a navigation is
 * done, which would bring back an address replaced during the load. The root layout calls
 * this after every navigation to replace it once more.
 */
export function applyPendingAddress(): void {
  if (pendingAddress === null) return;
  history.replaceState(history.state, '', pendingAddress);
  pendingAddress = null;
}

export const browserPageActions: PageActions = {
  reload: () => location.reload(),
  navigate: (path) => goto(resolve(path), { invalidateAll: true }),
  replaceAddress(path) {
    history.replaceState(history.state, '', path);
    pendingAddress = path;
  },
};
