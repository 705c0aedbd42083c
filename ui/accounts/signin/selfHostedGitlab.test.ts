import { expect, test } from 'vitest';
import { instanceBase, isInstanceUrl, saasLabel, tokenPageAddress } from './selfHostedGitlab';

test.each([
  ['https://git.example.org', true],
  ['http://10.0.0.2:8080/gitlab/', true],
  ['https://x', true],
  ['', false],
  ['https://', false],
  ['https:// git.example.org', false],
  ['ftp://git.example.org', false],
  ['git.example.org', false],
  ['javascript://x', false],
  ['HTTPS://git.example.org', false],
])('isInstanceUrl(%j) is %s', (value, valid) => {
  expect(isInstanceUrl(value)).toBe(valid);
});

test('one trailing "/" is dropped, so the token page has no double "/"', () => {
  expect(instanceBase('https://git.example.org/')).toBe('https://git.example.org');
  expect(instanceBase('https://git.example.org')).toBe('https://git.example.org');
  expect(tokenPageAddress('https://git.example.org/gitlab/')).toBe(
    'https://git.example.org/gitlab/-/user_settings/personal_access_tokens',
  );
});

test('the SaaS choice names the default instance by its host', () => {
  expect(saasLabel('https://gitlab.com')).toBe('gitlab.com (SaaS)');
  expect(saasLabel('http://127.0.0.1:4000/')).toBe('127.0.0.1 (SaaS)');
});
