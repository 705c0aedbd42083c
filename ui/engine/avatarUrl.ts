// GitHub sends an avatar at its full size (hundreds of pixels a side) unless the address asks
// for less, and a page keeps every image it draws decoded at the size it came in: a few dozen
// people cost tens of megabytes. Avatars are drawn at 2rem at most, so twice that is enough
// for a dense screen; one size for every place keeps one copy per person.

/** Pixels a side asked for a GitHub avatar. */
export const avatarPixels = 64;

/** Where GitHub serves avatars: its avatar host, or "/avatars/" on an Enterprise server. */
function isGithubAvatar(url: URL): boolean {
  return (
    url.hostname === 'avatars.githubusercontent.com' ||
    /^\/avatars\/(u|in)\/\d+$/.test(url.pathname)
  );
}

/** The address of `avatar` at the size drawn; anything not a GitHub avatar stays as it is. */
export function avatarAtDrawnSize(avatar: string): string {
  let url: URL;
  try {
    url = new URL(avatar);
  } catch {
    return avatar;
  }
  if ((url.protocol !== 'https:' && url.protocol !== 'http:') || !isGithubAvatar(url)) {
    return avatar;
  }
  url.searchParams.delete('size');
  url.searchParams.set('s', String(avatarPixels));
  return url.href;
}
