// @vitest-environment happy-dom
import { fireEvent, render, screen } from '@testing-library/svelte';
import { describe, expect, it, vi } from 'vitest';
import InlineSelect from './InlineSelect.svelte';

describe('InlineSelect', () => {
  it('emits change for another option and nothing for the chosen one', async () => {
    const onchange = vi.fn();
    render(InlineSelect, {
      label: 'Notification number',
      options: [25, 50, 75, 100],
      value: 50,
      onchange,
    });
    await fireEvent.click(screen.getByRole('radio', { name: '50' }));
    expect(onchange).not.toHaveBeenCalled();
    await fireEvent.click(screen.getByRole('radio', { name: '100' }));
    expect(onchange).toHaveBeenCalledExactlyOnceWith(100);
    expect(screen.getByRole('radio', { name: '100' }).getAttribute('aria-checked')).toBe('true');
  });
});
