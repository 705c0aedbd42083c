import { describe, expect, it } from 'vitest';
import type { PersonFilter, RepoFilter } from '../types';
import { readPersonFilters, readRepoFilters } from './storedFilterLists';

const ada: PersonFilter = {
  login: 'ada',
  avatar: 'https://avatars.test/ada',
  number: 3,
  bot: false,
  active: false,
  muted: true,
  from: 'github',
};
const helloWorld: RepoFilter = {
  id: 1296269,
  name: 'Hello-World',
  ownerName: 'octo-org',
  ownerAvatar: 'https://avatars.test/octo-org',
  number: 2,
  active: false,
  muted: true,
  from: 'github',
};

describe('readPersonFilters', () => {
  it.each([null, 'ada', { login: 'ada' }, 42])('reads %j as an empty list', (stored) => {
    expect(readPersonFilters(stored)).toEqual([]);
  });

  it('keeps well-formed entries as they are', () => {
    expect(readPersonFilters([ada, { ...ada, login: 'bob', from: 'gitlab' }])).toEqual([
      ada,
      { ...ada, login: 'bob', from: 'gitlab' },
    ]);
  });

  it.each<[string, unknown]>([
    ['null', null],
    ['a list', [ada]],
    ['a text', 'ada'],
    ['no login', { ...ada, login: undefined }],
    ['an empty login', { ...ada, login: '' }],
    ['a numeric login', { ...ada, login: 7 }],
    ['no provider', { ...ada, from: undefined }],
    ['an unknown provider', { ...ada, from: 'bitbucket' }],
  ])('drops an entry with %s', (_case, bad) => {
    expect(readPersonFilters([bad, ada])).toEqual([ada]);
  });

  it('gives fields of the wrong type the values of a new entry and keeps the rest', () => {
    const stored = { login: 'ada', from: 'gitlab', muted: true, active: 'no', number: '3' };
    expect(readPersonFilters([{ ...stored, avatar: null, bot: 'yes', extra: { x: 1 } }])).toEqual([
      { login: 'ada', avatar: '', number: 0, active: true, muted: true, from: 'gitlab' },
    ]);
  });

  it('keeps the first entry of a login', () => {
    expect(readPersonFilters([ada, { ...ada, muted: false }])).toEqual([ada]);
  });
});

describe('readRepoFilters', () => {
  it('keeps well-formed entries as they are', () => {
    expect(readRepoFilters([helloWorld])).toEqual([helloWorld]);
  });

  it.each<[string, unknown]>([
    ['null', null],
    ['no id', { ...helloWorld, id: undefined }],
    ['an id as text', { ...helloWorld, id: '1296269' }],
    ['an id that is not finite', { ...helloWorld, id: Number.POSITIVE_INFINITY }],
    ['an unknown provider', { ...helloWorld, from: null }],
  ])('drops an entry with %s', (_case, bad) => {
    expect(readRepoFilters([bad, helloWorld])).toEqual([helloWorld]);
  });

  it('gives fields of the wrong type the values of a new entry and keeps the rest', () => {
    const stored = { id: 5, from: 'gitlab', active: false, name: ['x'], ownerAvatar: 3 };
    expect(readRepoFilters([stored])).toEqual([
      { id: 5, name: '', ownerName: '', number: 0, active: false, muted: false, from: 'gitlab' },
    ]);
  });

  it('keeps the first entry of a repository id', () => {
    expect(readRepoFilters([helloWorld, { ...helloWorld, name: 'other' }])).toEqual([helloWorld]);
  });
});
