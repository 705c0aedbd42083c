// @vitest-environment happy-dom
import { fireEvent, render, screen } from '@testing-library/svelte';
import { describe, expect, it, vi } from 'vitest';
import Button from './Button.svelte';

describe('Button', () => {
  it('emits click with the pointer event', async () => {
    const onclick = vi.fn();
    render(Button, { label: 'Save', onclick });
    await fireEvent.click(screen.getByRole('button', { name: 'Save' }));
    expect(onclick).toHaveBeenCalledExactlyOnceWith(expect.any(MouseEvent));
  });

  it.each([
    ['disabled', { disabled: true }],
    ['loading', { loading: true }],
  ])('emits no click while %s', async (_state, props) => {
    const onclick = vi.fn();
    render(Button, { label: 'Save', onclick, ...props });
    await fireEvent.click(screen.getByRole('button', { name: 'Save' }));
    expect(onclick).not.toHaveBeenCalled();
  });

  it('does not navigate as a disabled link, and points nowhere', async () => {
    const onclick = vi.fn();
    render(Button, {
      label: 'Sign in',
      href: 'https://example.test/login',
      disabled: true,
      onclick,
    });
    const link = screen.getByRole('link', { name: 'Sign in' });
    const click = new MouseEvent('click', { bubbles: true, cancelable: true });
    link.dispatchEvent(click);
    expect(click.defaultPrevented).toBe(true);
    expect(link.getAttribute('href')).toBe('#');
    expect(onclick).not.toHaveBeenCalled();
  });

  it('opens an external link in a new browsing context without referrer', () => {
    render(Button, { label: 'Download', href: 'https://example.test/dl', external: true });
    const link = screen.getByRole('link', { name: 'Download' });
    expect(link.getAttribute('href')).toBe('https://example.test/dl');
    expect(link.getAttribute('target')).toBe('_blank');
    expect(link.getAttribute('rel')).toContain('noreferrer');
  });

  it('shows a spinner in place of its content while loading', () => {
    const { container } = render(Button, { label: 'Save', loading: true });
    expect(container.querySelector('.spinner')).not.toBeNull();
    expect(screen.getByRole('button').getAttribute('aria-busy')).toBe('true');
  });
});
