// @vitest-environment happy-dom
import { fireEvent, render, screen } from '@testing-library/svelte';
import { describe, expect, it, vi } from 'vitest';
import Switch from './Switch.svelte';

describe('Switch', () => {
  it('toggles on a plain click and reports the new state', async () => {
    const onchange = vi.fn();
    const onmetaclick = vi.fn();
    render(Switch, { label: 'Activate push notifications', onchange, onmetaclick });
    const control = screen.getByRole('switch', { name: 'Activate push notifications' });
    await fireEvent.click(control);
    expect(control.getAttribute('aria-checked')).toBe('true');
    await fireEvent.click(control);
    expect(control.getAttribute('aria-checked')).toBe('false');
    expect(onchange.mock.calls).toEqual([[true], [false]]);
    expect(onmetaclick).not.toHaveBeenCalled();
  });

  it.each(['altKey', 'ctrlKey', 'shiftKey', 'metaKey'])(
    'stays as it was on a click with %s and emits meta-click',
    async (modifier) => {
      const onchange = vi.fn();
      const onmetaclick = vi.fn();
      render(Switch, { label: 'Issues', active: true, onchange, onmetaclick });
      const control = screen.getByRole('switch');
      await fireEvent.click(control, { [modifier]: true });
      expect(control.getAttribute('aria-checked')).toBe('true');
      expect(onchange).not.toHaveBeenCalled();
      expect(onmetaclick).toHaveBeenCalledOnce();
    },
  );
});
