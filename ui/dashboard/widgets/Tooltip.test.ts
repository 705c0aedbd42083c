// @vitest-environment happy-dom
import { fireEvent, render, screen } from '@testing-library/svelte';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { MenuEntry } from './popover';
import TooltipHarness from './testing/TooltipHarness.svelte';

describe('Tooltip', () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });

  afterEach(() => {
    vi.useRealTimers();
  });

  async function settle() {
    await vi.advanceTimersByTimeAsync(200); // past the 150 ms fade
  }

  it('opens a hover tooltip 500 ms after the pointer enters', async () => {
    render(TooltipHarness, { content: 'Mark as read', hover: true });
    await fireEvent.mouseEnter(screen.getByText('Trigger').parentElement!);
    await vi.advanceTimersByTimeAsync(499);
    expect(screen.queryByText('Mark as read')).toBeNull();
    await vi.advanceTimersByTimeAsync(1);
    expect(screen.getByText('Mark as read')).toBeTruthy();
  });

  it('never opens a hover tooltip left within 500 ms', async () => {
    render(TooltipHarness, { content: 'Mark as read', hover: true });
    const trigger = screen.getByText('Trigger').parentElement!;
    await fireEvent.mouseEnter(trigger);
    await vi.advanceTimersByTimeAsync(400);
    await fireEvent.mouseLeave(trigger);
    await vi.advanceTimersByTimeAsync(1000);
    expect(screen.queryByText('Mark as read')).toBeNull();
  });

  it('toggles a click-mode menu from its trigger', async () => {
    render(TooltipHarness, { content: [{ text: 'Plain' }] });
    await fireEvent.click(screen.getByText('Trigger'));
    expect(screen.getByText('Plain')).toBeTruthy();
    await fireEvent.click(screen.getByText('Trigger'));
    await settle();
    expect(screen.queryByText('Plain')).toBeNull();
  });

  it('runs a chosen entry, then closes', async () => {
    const onClick = vi.fn();
    render(TooltipHarness, { content: [{ text: 'Mark all as read', onClick }] });
    await fireEvent.click(screen.getByText('Trigger'));
    await fireEvent.click(screen.getByRole('menuitem', { name: 'Mark all as read' }));
    await settle();
    expect(onClick).toHaveBeenCalledOnce();
    expect(screen.queryByText('Mark all as read')).toBeNull();
  });

  it('closes on a release outside without running anything, and stops listening', async () => {
    const onClick = vi.fn();
    const removed = vi.spyOn(document, 'removeEventListener');
    render(TooltipHarness, { content: [{ text: 'Entry', onClick }] });
    await fireEvent.click(screen.getByText('Trigger'));
    await fireEvent.mouseUp(screen.getByText('Entry'));
    expect(screen.getByText('Entry')).toBeTruthy();

    await fireEvent.mouseUp(screen.getByText('Outside'));
    await settle();

    expect(screen.queryByText('Entry')).toBeNull();
    expect(onClick).not.toHaveBeenCalled();
    expect(removed).toHaveBeenCalledWith('mouseup', expect.any(Function), true);
  });

  it('flips a toggle entry and leaves disabled entries alone', async () => {
    const onToggle = vi.fn();
    const onClick = vi.fn();
    const entries: MenuEntry[] = [
      { text: 'Show bots', active: false, onToggle },
      { text: 'Mute bots', disabled: true, onClick },
    ];
    render(TooltipHarness, { content: entries });
    await fireEvent.click(screen.getByText('Trigger'));
    expect(screen.getByRole('menuitem', { name: 'Mute bots' }).hasAttribute('disabled')).toBe(true);
    await fireEvent.click(screen.getByRole('menuitemcheckbox', { name: 'Show bots' }));
    expect(onToggle).toHaveBeenCalledExactlyOnceWith(true);
    expect(entries[0]?.active).toBe(true);
    expect(onClick).not.toHaveBeenCalled();
  });
});
