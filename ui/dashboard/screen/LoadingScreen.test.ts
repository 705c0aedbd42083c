// @vitest-environment happy-dom
import { render, screen } from '@testing-library/svelte';
import { tick } from 'svelte';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { loading, resetStores } from '$engine/stores';
import LoadingScreen from './LoadingScreen.svelte';

const stopLogo = vi.fn();
vi.mock('../widgets/logoPlayer', () => ({ playLogo: () => stopLogo }));

describe('LoadingScreen', () => {
  afterEach(() => {
    resetStores();
    stopLogo.mockClear();
  });

  it('covers the window with the logo and texts while loading, and goes when it ends', async () => {
    const { container } = render(LoadingScreen);
    expect(screen.getByText('Loading your data...')).toBeTruthy();
    expect(screen.getByText('This can take a bit of time.')).toBeTruthy();
    expect(container.querySelector('canvas')).toBeTruthy();
    expect(container.querySelector('[data-drag-region]')).toBeTruthy();

    loading.set(false);
    await tick();

    expect(screen.queryByText('Loading your data...')).toBeNull();
    expect(container.querySelector('[data-drag-region]')).toBeNull();
    expect(stopLogo).toHaveBeenCalledOnce();
  });

  it('shows nothing when the first sync has already ended', () => {
    loading.set(false);
    const { container } = render(LoadingScreen);
    expect(container.querySelector('[data-loading-screen]')).toBeNull();
  });
});
