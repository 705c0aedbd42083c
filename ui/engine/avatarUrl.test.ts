import { describe, expect, it } from 'vitest';
import { avatarAtDrawnSize } from './avatarUrl';

describe('avatarAtDrawnSize', () => {
  it.each([
    [
      'https://avatars.githubusercontent.com/u/583231?v=4',
      'https://avatars.githubusercontent.com/u/583231?v=4&s=64',
    ],
    [
      'https://avatars.githubusercontent.com/in/15368?v=4&s=460',
      'https://avatars.githubusercontent.com/in/15368?v=4&s=64',
    ],
    [
      'https://github.example.com/avatars/u/3?size=460',
      'https://github.example.com/avatars/u/3?s=64',
    ],
    ['http://127.0.0.1:8123/avatars/u/12?v=4', 'http://127.0.0.1:8123/avatars/u/12?v=4&s=64'],
  ])('asks GitHub for the drawn size: %s', (avatar, sized) => {
    expect(avatarAtDrawnSize(avatar)).toBe(sized);
  });

  it.each([
    'https://secure.gravatar.com/avatar/abc?s=80&d=identicon',
    'https://gitlab.example.com/uploads/-/system/user/avatar/7/avatar.png',
    'https://example.com/avatars/u/12/../../x',
    'javascript:alert(1)//avatars.githubusercontent.com',
    'not a url',
    '',
  ])('leaves any other address as it is: %s', (avatar) => {
    expect(avatarAtDrawnSize(avatar)).toBe(avatar);
  });
});
