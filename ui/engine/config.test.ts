import { afterEach, describe, expect, it } from 'vitest';
import { allConfig, config, MissingConfigError } from './config';

const holder = globalThis as { __NOTEWELL_CONFIG__?: unknown };

describe('config', () => {
  afterEach(() => {
    delete holder.__NOTEWELL_CONFIG__;
  });

  it('reads the values set by /config.js at call time', () => {
    holder.__NOTEWELL_CONFIG__ = {
      PUBLIC_SITE_URL: 'http://127.0.0.1:9000',
      GITHUB_API_URL: 'http://127.0.0.1:9001/api',
      GITHUB_WEB_URL: 'http://127.0.0.1:9001',
      GITLAB_DEFAULT_URL: 'http://127.0.0.1:9002',
    };
    expect(config('GITHUB_API_URL')).toBe('http://127.0.0.1:9001/api');
    holder.__NOTEWELL_CONFIG__ = { ...(holder.__NOTEWELL_CONFIG__ as object), GITHUB_API_URL: 'x' };
    expect(allConfig().GITHUB_API_URL).toBe('x');
  });

  it.each([
    ['no script ran', undefined],
    ['a value is missing', { PUBLIC_SITE_URL: 'https://a' }],
    ['a value is empty', { GITLAB_DEFAULT_URL: '' }],
    ['a value is not text', { GITLAB_DEFAULT_URL: 42 }],
  ])('names the missing value when %s', (_case, value) => {
    holder.__NOTEWELL_CONFIG__ = value;
    expect(() => config('GITLAB_DEFAULT_URL')).toThrow(MissingConfigError);
    expect(() => config('GITLAB_DEFAULT_URL')).toThrow(/GITLAB_DEFAULT_URL/);
  });
});
