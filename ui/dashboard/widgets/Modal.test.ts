// @vitest-environment happy-dom
import { fireEvent, render, screen } from '@testing-library/svelte';
import { get } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { anyModalOpen } from './anyModalOpen';
import { modalSizeCss, modalSizePx } from './modalSize';
import ModalHarness from './testing/ModalHarness.svelte';

// The closing animation ends on the web view's animation clock, which a busy machine may run
// late even under fake timers: wait for the dialog to go instead of assuming 200 ms suffice.
async function closed() {
  await vi.advanceTimersByTimeAsync(200);
  await vi.waitFor(() => expect(screen.queryByRole('dialog')).toBeNull(), { timeout: 3000 });
}

describe('modal size', () => {
  it.each([
    ['a 600x500 window', false, { width: 600, height: 500 }, { width: 540, height: 440 }],
    ['a large window', false, { width: 1920, height: 1080 }, { width: 750, height: 630 }],
    [
      'a small dialog, large window',
      true,
      { width: 1920, height: 1080 },
      { width: 480, height: 480 },
    ],
    [
      'a small dialog, 600x500 window',
      true,
      { width: 600, height: 500 },
      { width: 480, height: 440 },
    ],
  ])('on %s with the 15px root', (_case, small, window, expected) => {
    expect(modalSizePx(small, window, 15)).toEqual(expected);
  });

  it('gives the same rule to CSS', () => {
    expect(modalSizeCss(false)).toEqual({
      width: 'min(50rem, 100vw - 4rem)',
      height: 'min(42rem, 100vh - 4rem)',
    });
    expect(modalSizeCss(true).width).toBe('min(32rem, 100vw - 4rem)');
  });
});

describe('Modal', () => {
  beforeEach(() => {
    vi.useFakeTimers();
    anyModalOpen.set(false);
  });

  afterEach(() => {
    vi.useRealTimers();
  });

  it('opens from its trigger on top of the page and closes from the backdrop', async () => {
    const onopen = vi.fn();
    const onclose = vi.fn();
    render(ModalHarness, { onopen, onclose });

    await fireEvent.click(screen.getByText('Open'));
    const dialog = screen.getByRole('dialog', { name: 'Settings' });
    expect(dialog.closest('.modal-layer')?.parentElement).toBe(document.body);
    expect(onopen).toHaveBeenCalledOnce();
    expect(get(anyModalOpen)).toBe(true);

    await fireEvent.click(document.querySelector('[data-backdrop]')!);
    await closed();
    expect(onclose).toHaveBeenCalledOnce();
    expect(get(anyModalOpen)).toBe(false);
  });

  it('closes from its cross and from close()', async () => {
    const onclose = vi.fn();
    const { component } = render(ModalHarness, { onclose });
    await fireEvent.click(screen.getByText('Open'));
    await fireEvent.click(screen.getByRole('button', { name: 'Close' }));
    await closed();

    await fireEvent.click(screen.getByText('Open'));
    component.close();
    await closed();
    expect(onclose).toHaveBeenCalledTimes(2);
  });

  it('takes its layer away when destroyed while open', async () => {
    const { unmount } = render(ModalHarness, { open: true });
    expect(document.querySelector('.modal-layer')).not.toBeNull();
    unmount();
    await vi.advanceTimersByTimeAsync(200);
    expect(document.querySelector('.modal-layer')).toBeNull();
    expect(document.body.textContent).not.toContain('Dialog body');
  });
});
