import { describe, expect, it } from 'vitest';
import { readAccountUser } from './accountUser';
import { ada } from './testing';

describe('readAccountUser', () => {
  it('keeps a well-formed record, also one without a display name', () => {
    expect(readAccountUser(ada)).toEqual(ada);
    expect(readAccountUser({ ...ada, name: null })).toEqual({ ...ada, name: null });
  });

  it.each<[string, unknown]>([
    ['null', null],
    ['a text', 'ada'],
    ['a list', [ada]],
    ['no login', { ...ada, login: undefined }],
    ['an empty login', { ...ada, login: '' }],
    ['a numeric login', { ...ada, login: 7 }],
  ])('reads %s as nobody', (_case, stored) => {
    expect(readAccountUser(stored)).toBeNull();
  });

  it('reads a malformed name or avatar as none and leaves out other fields', () => {
    expect(readAccountUser({ login: 'ada', name: 3, avatar: { url: 'x' }, token: 't' })).toEqual({
      name: null,
      login: 'ada',
      avatar: '',
    });
  });
});
