import type { OptionalConfigKey } from '$engine/config';

export interface HeaderLink {
  kind: 'maker' | 'repository';
  href: string;
  label: string;
}

const links: readonly { kind: HeaderLink['kind']; key: OptionalConfigKey; label: string }[] = [
  { kind: 'maker', key: 'MAKER_PROFILE_URL', label: "Notewell's maker on X" },
  { kind: 'repository', key: 'SOURCE_REPOSITORY_URL', label: 'Notewell GitHub repository' },
];

function webAddress(value: string | null): string | null {
  if (value === null) return null;
  try {
    const url = new URL(value);
    return url.protocol === 'https:' || url.protocol === 'http:' ? url.href : null;
  } catch {
    return null;
  }
}

/** The landing page's header links whose address the host configured as a web address. */
export function headerLinks(read: (key: OptionalConfigKey) => string | null): HeaderLink[] {
  return links.flatMap(({ kind, key, label }) => {
    const href = webAddress(read(key));
    return href === null ? [] : [{ kind, href, label }];
  });
}
