import { describe, expect, it } from 'vitest';
import { ProviderError } from '../providerRequest';
import { failureMessage, isPrivateRepositoryRefusal, syncErrorMessage } from './syncErrors';

const again = 'Notewell will try again at the next sync.';

describe('failureMessage', () => {
  it.each([
    [
      new ProviderError('network'),
      `GitHub could not be reached. Please check your connection; ${again}`,
    ],
    [new ProviderError('timeout'), `GitHub did not answer within 30 seconds. ${again}`],
    [new ProviderError('malformed'), `GitHub sent an answer that could not be read. ${again}`],
    [
      new ProviderError('status', { status: 503 }),
      `GitHub is having trouble (error 503). ${again}`,
    ],
    [
      new ProviderError('status', { status: 403, rateLimited: true }),
      `GitHub's rate limit is used up for now. ${again}`,
    ],
    [
      new ProviderError('status', { status: 401 }),
      'GitHub refused the sign-in (error 401). Please log out and log in again.',
    ],
    [
      new ProviderError('status', { status: 422 }),
      `GitHub refused a request (error 422). ${again}`,
    ],
    [new Error('Invalid state'), syncErrorMessage],
    [Object.assign(new Error('x'), { userMessage: 'Sign in again.' }), 'Sign in again.'],
    [null, syncErrorMessage],
  ])('tells %s', (error, message) => {
    expect(failureMessage('GitHub', error)).toBe(message);
  });
});

describe('isPrivateRepositoryRefusal', () => {
  it.each([
    [new ProviderError('status', { status: 404 }), true],
    [new ProviderError('status', { status: 403 }), true],
    [new ProviderError('status', { status: 403, rateLimited: true }), false],
    [new ProviderError('status', { status: 500 }), false],
    [new ProviderError('network'), false],
  ])('%s: %s', (error, expected) => {
    expect(isPrivateRepositoryRefusal(error)).toBe(expected);
  });
});
