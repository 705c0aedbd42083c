import { describe, expect, it } from 'vitest';
import type { NotificationItem } from '../types';
import { helloWorld, item, someone, spoonKnife } from './fixtures/items';
import { sameListInputs } from './listInputs';

describe('sameListInputs', () => {
  const ada = item({ creator: someone('ada'), author: someone('bob') });
  const other = item({ creator: someone('cyd'), repository: spoonKnife });
  const before = [ada, other];
  const changed = (patch: Partial<NotificationItem>) => [{ ...ada, ...patch }, other];

  it.each([
    ['the same list', before, true],
    ['read', changed({ status: 'read' }), true],
    ['pinned', changed({ status: 'pinned' }), true],
    ['muted', changed({ muted: true }), true],
    ['done', changed({ status: 'done' }), false],
    ['another creator', changed({ creator: someone('ada') }), false],
    ['another author', changed({ author: undefined }), false],
    ['another repository', changed({ repository: { ...helloWorld } }), false],
    ['another owner picture', changed({ ownerAvatar: 'https://avatars.test/o' }), false],
    ['another provider', changed({ from: 'gitlab' }), false],
    ['a new order', [other, ada], false],
    ['one more item', [...before, item()], false],
  ])('%s: %s', (_, after, same) => {
    expect(sameListInputs(before, after)).toBe(same);
  });

  it('sees a done item coming back as a change', () => {
    const done = [{ ...ada, status: 'done' as const }, other];
    expect(sameListInputs(done, changed({ status: 'read' }))).toBe(false);
  });
});
