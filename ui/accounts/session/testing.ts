// Helpers shared by the account flows' unit tests.
import { vi } from 'vitest';
import { storage } from '$engine/storage';
import type { PageActions } from './pageActions';

export function fakePageActions() {
  return {
    reload: vi.fn<PageActions['reload']>(),
    navigate: vi.fn<PageActions['navigate']>(async () => {}),
    replaceAddress: vi.fn<PageActions['replaceAddress']>(),
  };
}

export function storeAll(values: Record<string, unknown>): void {
  for (const [key, value] of Object.entries(values)) storage.set(key, value);
}

export const ada = { name: 'Ada', login: 'ada', avatar: 'https://avatars.test/ada' };
export const grace = { name: 'Grace', login: 'grace', avatar: 'https://gitlab.test/grace.png' };
