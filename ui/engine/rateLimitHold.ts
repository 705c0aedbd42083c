// After a rate-limit answer no request goes to that provider until its limit resets: more
// requests would only be refused and may prolong the block.
import { readonly, writable } from 'svelte/store';
import { ProviderError } from './providerRequest';

export type LimitedProvider = 'github' | 'gitlab';

// A rate-limit answer that names no reset holds requests back this long.
const defaultHoldMs = 60_000;
// A reset further away than this is not believed; the hold ends there.
const longestHoldMs = 2 * 3600_000;

const holds = new Map<LimitedProvider, number>();
const untilState = writable<number | null>(null);

/** The end of the longest current hold, in milliseconds since the epoch; null when none. */
export const rateLimitedUntil = readonly(untilState);

function publish(now: number): void {
  const ends = [...holds.values()].filter((end) => end > now);
  untilState.set(ends.length === 0 ? null : Math.max(...ends));
}

function seconds(text: string | null): number | undefined {
  if (text === null || !/^\d{1,10}$/.test(text.trim())) return undefined;
  return Number(text.trim());
}

/**
 * When a refused answer's rate limit resets, or undefined when the answer is no rate-limit
 * answer: a 403 or 429 with `Retry-After` (seconds or a date) or with no requests remaining
 * (GitHub's `X-RateLimit-*`, GitLab's `RateLimit-*`, reset in epoch seconds).
 */
export function rateLimitReset(status: number, headers: Headers, now: number): number | undefined {
  if (status !== 403 && status !== 429) return undefined;
  const retryAfter = headers.get('retry-after');
  const remaining = headers.get('x-ratelimit-remaining') ?? headers.get('ratelimit-remaining');
  if (retryAfter === null && remaining?.trim() !== '0' && status !== 429) return undefined;
  let reset: number | undefined;
  const delay = seconds(retryAfter);
  if (delay !== undefined) reset = now + delay * 1000;
  else if (retryAfter !== null && !Number.isNaN(Date.parse(retryAfter))) {
    reset = Date.parse(retryAfter);
  } else {
    const epoch = seconds(headers.get('x-ratelimit-reset') ?? headers.get('ratelimit-reset'));
    if (epoch !== undefined) reset = epoch * 1000;
  }
  if (reset === undefined || reset <= now) return now + defaultHoldMs;
  return Math.min(reset, now + longestHoldMs);
}

/** Holds `provider`'s requests when `response` is a rate-limit answer. */
export function noteRateLimit(provider: LimitedProvider, response: Response): void {
  const now = Date.now();
  const reset = rateLimitReset(response.status, response.headers, now);
  if (reset === undefined) return;
  holds.set(provider, Math.max(reset, holds.get(provider) ?? 0));
  publish(now);
}

/** The error a request fails with, unsent, while `provider` is held; undefined otherwise. */
export function heldError(provider: LimitedProvider): ProviderError | undefined {
  const end = holds.get(provider);
  if (end === undefined) return undefined;
  const now = Date.now();
  if (end <= now) {
    holds.delete(provider);
    publish(now);
    return undefined;
  }
  return new ProviderError('held', { rateLimited: true });
}

/** Ends the holds whose reset has passed (each sync starts with it). */
export function releaseExpiredHolds(): void {
  const now = Date.now();
  for (const [provider, end] of holds) if (end <= now) holds.delete(provider);
  publish(now);
}

/** No holds (tests, a new sign-in). */
export function clearRateLimitHolds(): void {
  holds.clear();
  untilState.set(null);
}
