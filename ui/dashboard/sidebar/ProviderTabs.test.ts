// @vitest-environment happy-dom
import { render, screen } from '@testing-library/svelte';
import { flushSync } from 'svelte';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { resetStores, settings } from '$engine/stores';
import ProviderTabs from './ProviderTabs.svelte';

/** Stands in for the browser's observer: the test decides when layout has happened. */
class FakeResizeObserver {
  static live: FakeResizeObserver[] = [];
  constructor(private readonly callback: () => void) {}
  observe() {
    FakeResizeObserver.live.push(this);
  }
  disconnect() {
    FakeResizeObserver.live = FakeResizeObserver.live.filter((o) => o !== this);
  }
  static layout() {
    for (const observer of FakeResizeObserver.live) observer.callback();
    flushSync();
  }
}

describe('ProviderTabs', () => {
  let boxReads = 0;
  let frames: FrameRequestCallback[] = [];

  beforeEach(() => {
    resetStores();
    boxReads = 0;
    frames = [];
    FakeResizeObserver.live = [];
    vi.stubGlobal('ResizeObserver', FakeResizeObserver);
    vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) =>
      frames.push(callback),
    );
    vi.spyOn(HTMLElement.prototype, 'offsetLeft', 'get').mockImplementation(function (
      this: HTMLElement,
    ) {
      boxReads++;
      return this.id === 'gitlab-tab' ? 100 : 0;
    });
    vi.spyOn(HTMLElement.prototype, 'offsetWidth', 'get').mockReturnValue(100);
  });

  afterEach(() => {
    vi.unstubAllGlobals();
    vi.restoreAllMocks();
  });

  const line = (container: HTMLElement) => container.querySelector('.line') as HTMLElement;

  it('reads no tab box while mounting, places the line after layout and slides it only later', () => {
    settings.update((s) => ({ ...s, providerView: 'gitlab' }));
    const { container } = render(ProviderTabs);
    expect(boxReads).toBe(0);

    FakeResizeObserver.layout();
    expect(line(container).style.left).toBe('calc(100px + 1rem)');
    expect(line(container).classList.contains('placed')).toBe(false);

    for (const frame of frames.splice(0)) frame(0);
    flushSync();
    expect(line(container).classList.contains('placed')).toBe(true);
  });

  it('moves the line under the tab the user chooses', () => {
    const { container } = render(ProviderTabs);
    FakeResizeObserver.layout();
    screen.getByRole('tab', { name: /GitLab/ }).click();
    flushSync();
    FakeResizeObserver.layout();
    expect(line(container).style.left).toBe('calc(100px + 1rem)');
    expect(FakeResizeObserver.live).toHaveLength(1);
  });
});
