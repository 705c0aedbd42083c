import { describe, expect, it } from 'vitest';
import type { PersonFilter } from '../types';
import { gitlabItem, item, someone } from './fixtures/items';
import { buildPersonList } from './personList';

const stored = (login: string, patch: Partial<PersonFilter> = {}): PersonFilter => ({
  login,
  avatar: '',
  number: 7,
  active: true,
  muted: false,
  from: 'github',
  ...patch,
});

const summary = (list: PersonFilter[]) => list.map((person) => [person.login, person.number]);

describe('buildPersonList', () => {
  it('counts the opener of a pull request and lists a different commenter with 0', () => {
    const list = buildPersonList([item({ creator: someone('ada'), author: someone('bob') })], []);
    expect(list).toEqual([
      {
        login: 'ada',
        avatar: 'https://avatars.test/ada',
        number: 1,
        active: true,
        muted: false,
        from: 'github',
      },
      {
        login: 'bob',
        avatar: 'https://avatars.test/bob',
        number: 0,
        active: true,
        muted: false,
        from: 'github',
      },
    ]);
  });

  it('counts the author of an item without creator, and nobody for an item without either', () => {
    const list = buildPersonList([item({ author: someone('cy') }), item()], []);
    expect(summary(list)).toEqual([['cy', 1]]);
  });

  it('moves a counted person to the end, then sorts by number keeping the order of equals', () => {
    const list = buildPersonList(
      [
        item({ creator: someone('ada') }),
        item({ creator: someone('bob') }),
        item({ creator: someone('cy'), author: someone('ada') }),
        item({ creator: someone('dee') }),
        item({ creator: someone('dee') }),
      ],
      [],
    );
    expect(summary(list)).toEqual([
      ['dee', 2],
      ['bob', 1],
      ['cy', 1],
      ['ada', 1],
    ]);
  });

  it('skips done items', () => {
    expect(buildPersonList([item({ creator: someone('ada'), status: 'done' })], [])).toEqual([]);
  });

  it('takes flags from the stored entry and keeps the first provider and the bot mark', () => {
    const list = buildPersonList(
      [
        gitlabItem({ author: someone('renovate', { bot: true }) }),
        item({ author: someone('renovate', { bot: true }) }),
      ],
      [stored('renovate', { active: false, muted: true, from: 'github' })],
    );
    expect(list).toEqual([
      expect.objectContaining({
        login: 'renovate',
        number: 2,
        bot: true,
        active: false,
        muted: true,
        from: 'gitlab',
      }),
    ]);
  });

  it('remembers muted and inactive persons without items with 0, and drops active ones', () => {
    const list = buildPersonList(
      [item({ creator: someone('ada') })],
      [stored('muted', { muted: true }), stored('hidden', { active: false }), stored('gone')],
    );
    expect(summary(list)).toEqual([
      ['ada', 1],
      ['muted', 0],
      ['hidden', 0],
    ]);
  });

  it('writes an empty avatar for a person without one', () => {
    expect(buildPersonList([item({ author: { login: 'anon' } })], [])[0]?.avatar).toBe('');
  });
});
