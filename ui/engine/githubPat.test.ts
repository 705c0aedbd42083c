import { expect, test } from 'vitest';
import { patForRepository } from './githubPat';

const pats = [
  { owner: 'acme', token: 'acme-pat' },
  { owner: 'ada', token: 'ada-pat' },
];

test.each([
  ['private repository of a configured owner', true, 'acme', pats, 'acme-pat'],
  ['private repository of an owner without entry', true, 'other', pats, undefined],
  ['public repository of a configured owner', false, 'acme', pats, undefined],
  ['private repository with no PATs at all', true, 'acme', [], undefined],
])('%s', (_name, isPrivate, login, entries, expected) => {
  expect(patForRepository({ private: isPrivate, owner: { login } }, entries)).toBe(expected);
});
