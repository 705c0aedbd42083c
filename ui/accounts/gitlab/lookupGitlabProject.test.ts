import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { storage, useStorageBackend } from '$engine/storage';
import { memoryBackend, webStorageBackend } from '$engine/storageBackend';
import { installConfig, installFakeFetch, type FakeAnswer } from '$engine/testing/fakeFetch';
import { lookupGitlabProject } from './lookupGitlabProject';

describe('lookupGitlabProject', () => {
  beforeEach(() => {
    installConfig();
    useStorageBackend(memoryBackend());
    storage.set('gitlab-url', 'https://gitlab.example.org');
    storage.set('gitlab-pat', 'pat');
  });
  afterEach(() => {
    vi.unstubAllGlobals();
    useStorageBackend(webStorageBackend);
  });

  it('asks the signed-in instance for the encoded path and gives the project id', async () => {
    const { requests } = installFakeFetch(() => ({ status: 200, body: { id: 4022, name: 'app' } }));
    await expect(lookupGitlabProject('group%2Fsub%2Fapp')).resolves.toBe(4022);
    expect(requests.map((request) => request.url)).toEqual([
      'https://gitlab.example.org/api/v4/projects/group%2Fsub%2Fapp',
    ]);
  });

  it.each<[string, FakeAnswer]>([
    ['a missing project', { status: 404, body: { message: '404 Project Not Found' } }],
    ['a list instead of a project', { status: 200, body: [{ id: 1 }] }],
    ['an id that is not a number', { status: 200, body: { id: '4022' } }],
    ['an id of 0', { status: 200, body: { id: 0 } }],
    ['a failed request', new TypeError('network down')],
  ])('rejects %s', async (_case, answer) => {
    installFakeFetch(() => answer);
    await expect(lookupGitlabProject('group%2Fapp')).rejects.toThrow();
  });
});
