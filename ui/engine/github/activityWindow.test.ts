import { describe, expect, it } from 'vitest';
import { insideWindow, nearestActivity } from './activityWindow';
import type { Activity } from './githubTypes';

const threadTime = '2024-05-01T10:30:00Z';
const before = (ms: number) => new Date(Date.parse(threadTime) - ms).toISOString();

describe('insideWindow', () => {
  it.each([
    ['10 s before', before(10_000), true],
    ['29.999 s before', before(29_999), true],
    ['exactly 30 s before', before(30_000), false],
    ['40 s before', before(40_000), false],
    ['at the update', threadTime, true],
    ['an hour later', before(-3_600_000), true],
    ['no time at all', null, false],
  ])('counts an event %s: %s', (_case, eventTime, expected) => {
    expect(insideWindow(threadTime, eventTime)).toBe(expected);
  });
});

describe('nearestActivity', () => {
  const at = (description: string, time: string): Activity => ({ description, time });

  it('picks the activity nearest to the update, before or after it', () => {
    const picked = nearestActivity(
      [
        at('old', before(120_000)),
        undefined,
        at('later', before(-4_000)),
        at('near', before(5_000)),
      ],
      threadTime,
    );
    expect(picked?.description).toBe('later');
  });

  it('keeps the earlier activity of the list on a tie', () => {
    const picked = nearestActivity(
      [at('first', before(3_000)), at('second', before(-3_000))],
      threadTime,
    );
    expect(picked?.description).toBe('first');
  });

  it('ignores activities without a time and gives nothing for none', () => {
    expect(nearestActivity([at('pending', ''), undefined], threadTime)).toBeUndefined();
  });
});
