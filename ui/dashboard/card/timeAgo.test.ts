import { describe, expect, it } from 'vitest';
import { timeAgo } from './timeAgo';

const now = Date.parse('2026-03-01T12:00:00Z');
const second = 1000;
const minute = 60 * second;
const hour = 60 * minute;
const day = 24 * hour;

describe('timeAgo', () => {
  it.each([
    [0, '0s'],
    [59 * second + 999, '59s'],
    [60 * second, '1m'],
    [59 * minute + 59 * second, '59m'],
    [hour, '1h'],
    [23 * hour + 59 * minute, '23h'],
    [day, '1d'],
    [29 * day, '29d'],
    [30 * day, '1mo'],
    [59 * day, '1mo'],
    [365 * day, '12mo'],
  ])('%i ms ago reads %s', (elapsed, text) => {
    expect(timeAgo(new Date(now - elapsed).toISOString(), now)).toBe(text);
  });

  it('shows nothing for an unreadable time and 0s for one from a clock running ahead', () => {
    expect(timeAgo('yesterday', now)).toBe('');
    expect(timeAgo(new Date(now + 5 * second).toISOString(), now)).toBe('0s');
  });
});
