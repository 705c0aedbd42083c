import { describe, expect, test } from 'vitest';
import { addPat, patFieldsMissing, patOwnerExists, removePat } from './patEntries';

const acme = { owner: 'acme-labs', token: 'github_pat_acme' };

describe('addPat', () => {
  test.each<[string, string, string, string]>([
    ['an empty owner', '', 'github_pat_x', patFieldsMissing],
    ['an empty token', 'orbit-tools', '', patFieldsMissing],
    ['blanks only', '  ', ' \n', patFieldsMissing],
    ['an owner already present', 'acme-labs', 'github_pat_other', patOwnerExists],
    ['an owner present once blanks are dropped', ' acme-labs ', 'github_pat_other', patOwnerExists],
  ])('refuses %s and keeps the list', (_case, owner, token, message) => {
    const pats = [acme];
    expect(addPat(pats, owner, token)).toEqual({ error: message });
    expect(pats).toEqual([acme]);
  });

  test('appends a new owner with its blanks dropped', () => {
    expect(addPat([acme], ' orbit-tools', 'github_pat_orbit\n')).toEqual({
      pats: [acme, { owner: 'orbit-tools', token: 'github_pat_orbit' }],
    });
  });
});

test('removePat drops every entry of the owner only', () => {
  const orbit = { owner: 'orbit-tools', token: 't2' };
  expect(removePat([acme, orbit, { ...acme, token: 't3' }], 'acme-labs')).toEqual([orbit]);
});
