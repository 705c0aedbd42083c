// @vitest-environment happy-dom
import { fireEvent, render, screen } from '@testing-library/svelte';
import { describe, expect, it, vi } from 'vitest';
import Input from './Input.svelte';

describe('Input', () => {
  it('offers the clear cross only while it holds text, and the cross empties it', async () => {
    const oninput = vi.fn();
    render(Input, { placeholder: 'Search', clearable: true, oninput });
    const field = screen.getByPlaceholderText<HTMLInputElement>('Search');
    expect(screen.queryByRole('button', { name: 'Clear' })).toBeNull();

    await fireEvent.input(field, { target: { value: 'fix' } });
    expect(oninput).toHaveBeenLastCalledWith('fix');
    await fireEvent.click(screen.getByRole('button', { name: 'Clear' }));

    expect(field.value).toBe('');
    expect(oninput).toHaveBeenLastCalledWith('');
    expect(screen.queryByRole('button', { name: 'Clear' })).toBeNull();
  });

  it('never offers the cross unless clearable', () => {
    render(Input, { value: 'text' });
    expect(screen.queryByRole('button', { name: 'Clear' })).toBeNull();
  });

  it('takes focus when shown with autofocus, and on focus()', () => {
    render(Input, { placeholder: 'Owner', autofocus: true });
    expect(document.activeElement).toBe(screen.getByPlaceholderText('Owner'));

    const { component } = render(Input, { placeholder: 'Token' });
    component.focus();
    expect(document.activeElement).toBe(screen.getByPlaceholderText('Token'));
  });

  it('marks an error and keeps the field free of autocorrection', () => {
    render(Input, { placeholder: 'Token', error: true });
    const field = screen.getByPlaceholderText('Token');
    expect(field.getAttribute('aria-invalid')).toBe('true');
    expect(field.getAttribute('spellcheck')).toBe('false');
    expect(field.getAttribute('autocorrect')).toBe('off');
  });
});
