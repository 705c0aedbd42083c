import { isDesktop } from '$engine/bridge';
import { config } from '$engine/config';

export type SignInProvider = 'github' | 'gitlab';

/**
 * Where a provider's sign-in starts. The website runs it: in the desktop shell in the
 * default browser (it ends in a deep link back to the app), in a browser in this window.
 */
export function signInAddress(
  provider: SignInProvider,
  desktop: boolean = isDesktop(),
): { href: string; external: boolean } {
  const path = `/auth/${provider}/login`;
  if (!desktop) return { href: path, external: false };
  const site = config('PUBLIC_SITE_URL').replace(/\/+$/, '');
  return { href: `${site}${path}?from_app=true`, external: true };
}
