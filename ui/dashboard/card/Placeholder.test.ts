// @vitest-environment happy-dom
import { render, screen } from '@testing-library/svelte';
import { describe, expect, it } from 'vitest';
import Placeholder from './Placeholder.svelte';

describe('Placeholder', () => {
  it('shows the picture, the fixed title and the optional text', () => {
    const { container } = render(Placeholder, { icon: 'check', text: 'Well done!' });
    expect(container.querySelector('[data-picture="check"]')).not.toBeNull();
    expect(screen.getByText('No notifications to display')).toBeTruthy();
    expect(screen.getByText('Well done!')).toBeTruthy();
  });

  it('leaves the text out when there is none', () => {
    const { container } = render(Placeholder, { icon: 'check' });
    expect(container.querySelectorAll('p')).toHaveLength(1);
  });
});
