import { describe, expect, it } from 'vitest';
import { typeFiltersFromStored } from './typeFilters';
import type { PersonFilter, RepoFilter } from '../types';
import {
  botSwitches,
  clickEntry,
  clickOwner,
  deselectAllDisabled,
  isExclusiveClick,
  muteEntry,
  muteOwner,
  selectAllDisabled,
  setAllActive,
  setBotsActive,
  setBotsMuted,
} from './filterOperations';
import { ownerGroups } from './repoList';
import { visibleEntries } from './visibleEntries';

const person = (login: string, patch: Partial<PersonFilter> = {}): PersonFilter => ({
  login,
  avatar: '',
  number: 1,
  active: true,
  muted: false,
  from: 'github',
  ...patch,
});

const repo = (id: number, ownerName: string, patch: Partial<RepoFilter> = {}): RepoFilter => ({
  id,
  name: `r${id}`,
  ownerName,
  number: 1,
  active: true,
  muted: false,
  from: 'github',
  ...patch,
});

const active = (list: { active: boolean }[]) => list.map((entry) => entry.active);

describe('entry clicks', () => {
  it.each([
    [{ altKey: true, ctrlKey: false, shiftKey: false, metaKey: false }, true],
    [{ altKey: false, ctrlKey: false, shiftKey: false, metaKey: true }, true],
    [{ altKey: false, ctrlKey: false, shiftKey: false, metaKey: false }, false],
  ])('modifiers %o make an exclusive click: %s', (modifiers, exclusive) => {
    expect(isExclusiveClick(modifiers)).toBe(exclusive);
  });

  it('Ctrl-click on "Issues" leaves only issues; a plain click then shows nothing', () => {
    const isIssues = (filter: { type: string }) => filter.type === 'issue';
    const only = clickEntry(typeFiltersFromStored(null), isIssues, true);
    expect(active(only)).toEqual([false, true, false, false, false, false]);
    expect(active(clickEntry(only, isIssues, false))).toEqual([
      false,
      false,
      false,
      false,
      false,
      false,
    ]);
  });

  it('a plain click flips one entry and leaves the input alone', () => {
    const persons = [person('ada'), person('bob', { active: false })];
    expect(active(clickEntry(persons, (p) => p.login === 'bob', false))).toEqual([true, true]);
    expect(active(persons)).toEqual([true, false]);
  });

  it('mute flips the muted flag only', () => {
    const [muted] = muteEntry([person('ada')], () => true);
    expect(muted).toEqual(person('ada', { muted: true }));
  });
});

describe('owner clicks', () => {
  const repos = [
    repo(1, 'acme'),
    repo(2, 'acme', { active: false, muted: true }),
    repo(3, 'other', { active: false }),
  ];
  const acme = ownerGroups(repos).find((group) => group.name === 'acme')!;

  it.each<[string, boolean, boolean[]]>([
    ['a plain click turns an active owner off', false, [false, false, false]],
    ['a modifier click turns on exactly its repositories', true, [true, true, false]],
  ])('%s', (_case, exclusive, expected) => {
    expect(active(clickOwner(repos, acme, exclusive))).toEqual(expected);
  });

  it('a plain click turns an inactive owner on', () => {
    const other = ownerGroups(repos).find((group) => group.name === 'other')!;
    expect(active(clickOwner(repos, other, false))).toEqual([true, false, true]);
  });

  it('muting an owner that is not fully muted mutes all its repositories', () => {
    expect(muteOwner(repos, acme).map((entry) => entry.muted)).toEqual([true, true, false]);
  });
});

describe('whole-list switches', () => {
  const persons = [person('ada'), person('gl', { from: 'gitlab', active: false })];

  it('"Select all" with GitHub in view also activates GitLab persons', () => {
    expect(visibleEntries(persons, 'github').map((p) => p.login)).toEqual(['ada']);
    expect(active(setAllActive(persons, true))).toEqual([true, true]);
    expect(active(setAllActive(persons, false))).toEqual([false, false]);
  });

  it.each<[string, boolean[], boolean, boolean]>([
    ['all active', [true, true], true, false],
    ['none active', [false, false], false, true],
    ['some active', [true, false], false, false],
  ])(
    '%s: select all disabled %s, deselect all disabled %s',
    (_case, flags, selectOff, deselectOff) => {
      const list = flags.map((flag, index) => person(`p${index}`, { active: flag }));
      expect(selectAllDisabled(list)).toBe(selectOff);
      expect(deselectAllDisabled(list)).toBe(deselectOff);
    },
  );

  it('bot switches read the visible bots and act on every bot', () => {
    const list = [
      person('ada'),
      person('dependabot', { bot: true, active: false, muted: true }),
      person('renovate', { bot: true, from: 'gitlab' }),
    ];
    expect(botSwitches(visibleEntries(list, 'github'))).toEqual({
      showBots: false,
      muteBots: true,
      disabled: false,
    });
    expect(botSwitches([person('ada')]).disabled).toBe(true);
    expect(active(setBotsActive(list, true))).toEqual([true, true, true]);
    expect(setBotsMuted(list, false).map((p) => p.muted)).toEqual([false, false, false]);
  });
});
