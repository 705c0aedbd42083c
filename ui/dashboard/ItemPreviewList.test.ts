// @vitest-environment happy-dom
import { render, screen } from '@testing-library/svelte';
import { tick } from 'svelte';
import { afterEach, expect, test, vi } from 'vitest';
import { storage, storageFullMessage, useStorageBackend } from '$engine/storage';
import { memoryBackend, webStorageBackend } from '$engine/storageBackend';
import ItemPreviewList from './ItemPreviewList.svelte';

afterEach(() => {
  useStorageBackend(webStorageBackend);
  vi.restoreAllMocks();
});

test('shows a failed write as an alert until a write succeeds', async () => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
  const texts = memoryBackend();
  let full = true;
  useStorageBackend({
    ...texts,
    write: (key, text) => {
      if (full) throw new DOMException('full', 'QuotaExceededError');
      texts.write(key, text);
    },
  });
  render(ItemPreviewList);

  storage.set('settings', { theme: 'Dark' });
  await tick();
  expect(screen.getByRole('alert').textContent).toBe(storageFullMessage);

  full = false;
  storage.set('settings', { theme: 'Dark' });
  await tick();
  expect(screen.queryByRole('alert')).toBeNull();
});
