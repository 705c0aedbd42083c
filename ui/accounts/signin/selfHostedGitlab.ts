import { config } from '$engine/config';

/** A scheme "http" or "https", "://" and at least one non-space character. */
export function isInstanceUrl(value: string): boolean {
  return /^https?:\/\/\S/.test(value);
}

/** The instance address as stored and used: without one trailing "/". */
export function instanceBase(value: string): string {
  return value.endsWith('/') ? value.slice(0, -1) : value;
}

/** The instance's page where a personal access token is created. */
export function tokenPageAddress(value: string): string {
  return `${instanceBase(value)}/-/user_settings/personal_access_tokens`;
}

/** Label of the SaaS choice: the default instance's host name and " (SaaS)". */
export function saasLabel(defaultUrl: string = config('GITLAB_DEFAULT_URL')): string {
  let host = defaultUrl;
  try {
    host = new URL(defaultUrl).hostname;
  } catch {
    // Shown as configured.
  }
  return `${host} (SaaS)`;
}

export const invalidPatMessage = 'Invalid URL or Personal Access Token.';
