import { describe, expect, it } from 'vitest';
import { rateLimitReset } from './rateLimitHold';

const now = Date.parse('2024-05-01T10:00:00Z');
const at = (time: string) => Date.parse(time);

describe('rateLimitReset', () => {
  it.each<[string, number, Record<string, string>, number | undefined]>([
    [
      'GitHub primary limit: its reset',
      403,
      {
        'X-RateLimit-Remaining': '0',
        'X-RateLimit-Reset': String(at('2024-05-01T10:42:00Z') / 1000),
      },
      at('2024-05-01T10:42:00Z'),
    ],
    ['GitHub secondary limit: Retry-After seconds', 403, { 'Retry-After': '90' }, now + 90_000],
    [
      'GitLab: Retry-After beside RateLimit-Reset',
      429,
      { 'Retry-After': '30', 'RateLimit-Remaining': '0', 'RateLimit-Reset': '1' },
      now + 30_000,
    ],
    [
      'Retry-After as a date',
      429,
      { 'Retry-After': 'Wed, 01 May 2024 10:05:00 GMT' },
      at('2024-05-01T10:05:00Z'),
    ],
    ['a 429 that names no reset: a minute', 429, {}, now + 60_000],
    [
      'a reset already past: a minute',
      403,
      { 'X-RateLimit-Remaining': '0', 'X-RateLimit-Reset': '5' },
      now + 60_000,
    ],
    ['an unreadable Retry-After: a minute', 429, { 'Retry-After': 'soon' }, now + 60_000],
    ['a reset days away is cut to two hours', 429, { 'Retry-After': '900000' }, now + 7_200_000],
    ['a 403 with requests left is a refusal', 403, { 'X-RateLimit-Remaining': '12' }, undefined],
    ['a plain 403 is a refusal', 403, {}, undefined],
    ['other statuses never', 503, { 'Retry-After': '10' }, undefined],
  ])('%s', (_name, status, headers, expected) => {
    expect(rateLimitReset(status, new Headers(headers), now)).toBe(expected);
  });
});
