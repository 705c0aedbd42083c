export interface NotewellConfig {
  /** Companion website, base of the sign-in, token refresh and download addresses. */
  PUBLIC_SITE_URL: string;
  /** GitHub REST API base. */
  GITHUB_API_URL: string;
  /** GitHub web site, for links and item domains. */
  GITHUB_WEB_URL: string;
  /** GitLab instance used when no self-hosted instance is stored. */
  GITLAB_DEFAULT_URL: string;
}

export type ConfigKey = keyof NotewellConfig;

const configKeys: readonly ConfigKey[] = [
  'PUBLIC_SITE_URL',
  'GITHUB_API_URL',
  'GITHUB_WEB_URL',
  'GITLAB_DEFAULT_URL',
];

export class MissingConfigError extends Error {
  constructor(key: ConfigKey) {
    super(`Configuration value ${key} is missing: /config.js did not set it`);
    this.name = 'MissingConfigError';
  }
}

/**
 * Reads the values that /config.js put on the global object. The host (shell, companion
 * website or a test server) decides them, so they are read at call time, never cached.
 */
export function config(key: ConfigKey): string {
  const source = (globalThis as { __NOTEWELL_CONFIG__?: Partial<Record<string, unknown>> })
    .__NOTEWELL_CONFIG__;
  const value = source?.[key];
  if (typeof value !== 'string' || value === '') throw new MissingConfigError(key);
  return value;
}

export function allConfig(): NotewellConfig {
  return Object.fromEntries(
    configKeys.map((key) => [key, config(key)]),
  ) as unknown as NotewellConfig;
}

/**
 * Values a host may add to /config.js; what would use them is left out or falls back without
 * them. GITHUB_CLIENT_ID is the website's GitHub OAuth application; GITLAB_PRESET_PROJECTS a
 * JSON list of the projects a profile that watches none starts with (a prepared profile).
 */
export type OptionalConfigKey =
  'MAKER_PROFILE_URL' | 'SOURCE_REPOSITORY_URL' | 'GITHUB_CLIENT_ID' | 'GITLAB_PRESET_PROJECTS';

export function optionalConfig(key: OptionalConfigKey): string | null {
  const source = (globalThis as { __NOTEWELL_CONFIG__?: Partial<Record<string, unknown>> })
    .__NOTEWELL_CONFIG__;
  const value = source?.[key];
  return typeof value === 'string' && value !== '' ? value : null;
}
